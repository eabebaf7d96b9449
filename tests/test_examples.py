"""The examples run headless and write their pictures; the README example runs."""

import math
import os
import pathlib
import re
import subprocess
import sys

import pytest
from sgp4.api import WGS72, Satrec

ROOT = pathlib.Path(__file__).resolve().parents[1]


def run(*args, cwd=None):
    done = subprocess.run([sys.executable, *map(str, args)], capture_output=True, text=True,
                          timeout=600, cwd=cwd, env={**os.environ, "MPLBACKEND": "Agg"})
    assert done.returncode == 0, done.stderr
    return done.stdout


def readme_example():
    text = (ROOT / "README.md").read_text()
    return re.search(r"```python\n(.*?)```", text, re.S).group(1)


@pytest.mark.parametrize("script, args", [
    ("plot_orbit.py", []),
    ("plot_screening.py", [ROOT / "examples" / "data" / "catalog_2000.tle"]),
])
def test_plot_examples_write_png_files(script, args, tmp_path):
    pytest.importorskip("matplotlib")
    output = tmp_path / "figure.png"
    run(ROOT / "examples" / script, *args, output)
    with output.open("rb") as png:
        header = png.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n"
    width, height = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
    assert width >= 800 and height >= 400


def test_readme_example_runs(tmp_path):
    script = tmp_path / "readme_example.py"
    script.write_text(readme_example())
    lines = run(script).splitlines()
    assert len(lines) == 3
    assert all(re.fullmatch(r"2024-01-02T0[024]:00:00\.000 \d+\.\d+", line) for line in lines)
    # The radius is the same in TEME and J2000 (a rotation): the `sgp4` package's
    # on the example's set (epoch 2024-01-01 12:00) 12, 14 and 16 hours later,
    # printed to the metre.
    reference = Satrec.twoline2rv(*re.findall(r'"([12] 25544[^"]*)"', readme_example()), WGS72)
    for line, minutes in zip(lines, (720.0, 840.0, 960.0)):
        error, r, _ = reference.sgp4_tsince(minutes)
        assert error == 0 and float(line.split()[1]) == pytest.approx(math.hypot(*r), abs=1e-3)
