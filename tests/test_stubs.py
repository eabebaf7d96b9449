"""The .pyi stubs agree with the runtime module: names, parameters, defaults."""

import os
import pathlib
import subprocess
import sys

import pytest

import quorvane

pytest.importorskip("mypy")

CHECK = pathlib.Path(__file__).resolve().parents[1] / "tools" / "check_stubs.py"


def test_stubs_match_the_runtime(tmp_path):
    # The check imports, and mypy reads stubs from, the package this test
    # imported (a build tree or site-packages); mypy's cache goes to tmp_path.
    # mypy finds an installed package by itself and refuses site-packages on
    # its search path; a build tree has to be named.
    root = pathlib.Path(quorvane.__file__).parents[1]
    env = dict(os.environ, PYTHONPATH=str(root))
    if root.name != "site-packages":
        env["MYPYPATH"] = str(root)
    done = subprocess.run([sys.executable, str(CHECK)], cwd=tmp_path, env=env,
                          capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stdout + done.stderr
