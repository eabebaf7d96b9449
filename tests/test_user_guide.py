"""The user guide's code runs: every ```python block of docs/guide.md, top to
bottom in one namespace from the repository's root, as a reader would."""

import os
import pathlib
import re

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent
GUIDE = ROOT / "docs" / "guide.md"


def blocks():
    return re.findall(r"^```python\n(.*?)^```$", GUIDE.read_text(), flags=re.S | re.M)


def test_the_guide_has_a_block_per_topic():
    text = "".join(blocks())
    for call in ("get_ca_report_vs_many", "get_horizon_access_report", "BatchLeastSquares",
                 "from_omm", "distributed"):
        assert call in text


def test_every_block_runs_in_order(capsys):
    pytest.importorskip("pandas")
    pytest.importorskip("dask.distributed")
    namespace = {"__name__": "guide"}
    cwd = os.getcwd()
    os.chdir(ROOT)
    try:
        for number, code in enumerate(blocks(), 1):
            try:
                exec(compile(code, f"{GUIDE.name} block {number}", "exec"), namespace)
            except Exception as error:
                raise AssertionError(f"guide block {number} failed:\n{code}") from error
    finally:
        os.chdir(cwd)
    assert "approaches from the cluster" in capsys.readouterr().out
