"""The self-contained wheel (`make wheel`) installs into a fresh virtual
environment, with no build tools and no system libraries of ours, and runs the
README example there. Skipped when no wheel has been built."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[1]
WHEELS = sorted((ROOT / "dist").glob("quorvane-*manylinux*.whl"))


def readme_example():
    text = (ROOT / "README.md").read_text()
    return re.search(r"```python\n(.*?)```", text, re.S).group(1)


@pytest.mark.skipif(not WHEELS, reason="no wheel in dist/: `make wheel` builds it")
def test_wheel_installs_and_runs_the_readme_example(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", str(venv)], check=True, timeout=300)
    python = venv / "bin" / "python"
    env = {key: value for key, value in os.environ.items()
           if key not in ("PYTHONPATH", "PYTHONHOME", "VIRTUAL_ENV")}
    install = subprocess.run([str(python), "-m", "pip", "install", "-q", str(WHEELS[-1])],
                             capture_output=True, text=True, env=env, timeout=600)
    assert install.returncode == 0, install.stderr
    script = tmp_path / "readme_example.py"
    script.write_text(readme_example())
    done = subprocess.run([str(python), str(script)], capture_output=True, text=True,
                          env=env, cwd=tmp_path, timeout=300)
    assert done.returncode == 0, done.stderr
    assert len(done.stdout.splitlines()) == 3
    where = subprocess.run(
        [str(python), "-c", "import quorvane, importlib.util as u; print(quorvane.__file__); "
         "print(all(u.find_spec(m) is None for m in ('nanobind', 'cmake', 'skbuild', "
         "'scikit_build_core')))"],
        capture_output=True, text=True, env=env, cwd=tmp_path, timeout=300)
    location, no_build_tools = where.stdout.split()
    assert location.startswith(str(venv)) and no_build_tools == "True"
    # oneTBB and ERFA come from the copies inside the wheel, not the system.
    module = next(pathlib.Path(location).parent.glob("_quorvane*.so"))
    libraries = subprocess.run(["ldd", str(module)], capture_output=True, text=True).stdout
    for name in ("libtbb", "liberfa"):
        line = next(line for line in libraries.splitlines() if name in line)
        assert "quorvane.libs" in line, line
