"""The command line: screen a file, print the closest approaches, write CSV
and conjunction messages; bad arguments give exit status 2 and a reason."""

import csv
import json
import pathlib
import subprocess
import sys

import pytest
from sgp4 import exporter
from sgp4.api import Satrec

from quorvane.cli import main
from quorvane.conjunction import read_cdm

CATALOG = pathlib.Path(__file__).resolve().parents[1] / "examples" / "data" / "catalog_2000.tle"
WINDOW = ["--start", "2026-12-10T00:00", "--days", "0.25", "--threshold", "5"]


def test_python_m_screens_with_probabilities_csv_and_messages(tmp_path):
    out_csv, cdm_dir = tmp_path / "approaches.csv", tmp_path / "cdms"
    done = subprocess.run(
        [sys.executable, "-m", "quorvane", "screen", str(CATALOG), *WINDOW, "--csv", str(out_csv),
         "--cdm-dir", str(cdm_dir), "--sigma", "100", "500", "100", "--hbr", "15",
         "--every-approach"],
        capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    assert "screening [" in done.stderr and "100%" in done.stderr
    lines = done.stdout.splitlines()
    count = int(lines[0].split(": ")[1].split()[0])
    assert count >= 1 and lines[1].split()[:3] == ["TCA", "(UTC)", "primary"]
    assert "Pc" in lines[1]
    rows = list(csv.DictReader(out_csv.open()))
    assert len(rows) == count
    # Every approach: some pair meets more than once in six hours.
    pairs = [(row["primary_id"], row["secondary_id"]) for row in rows]
    assert len(set(pairs)) < len(pairs)
    misses = [float(row["miss_distance_km"]) for row in rows]
    assert max(misses) < 5.0
    # The table lists the nearest first.
    assert float(lines[2].split()[-3]) == pytest.approx(min(misses), abs=5e-4)
    messages = sorted(cdm_dir.iterdir())
    assert len(messages) == count
    message = read_cdm(str(messages[0]))[0]
    assert message.hard_body_radius == 0.015
    reported = message.reported_collision_probability
    assert any(abs(float(row["collision_probability"]) - reported) <= 1e-6 * reported
               for row in rows)


def test_omm_input_gives_the_element_set_screening(tmp_path, capsys):
    records = []
    lines = CATALOG.read_text().splitlines()
    for k in range(0, len(lines), 3):
        satrec = Satrec.twoline2rv(lines[k + 1], lines[k + 2])
        records.append(exporter.export_omm(satrec, lines[k][2:].strip() or "UNKNOWN"))
    omm = tmp_path / "catalog.json"
    omm.write_text(json.dumps(records))
    assert main(["screen", str(CATALOG), *WINDOW, "--top", "5"]) == 0
    from_tle = capsys.readouterr().out
    assert main(["screen", str(omm), *WINDOW, "--top", "5"]) == 0
    from_omm = capsys.readouterr().out
    assert from_omm.splitlines()[0] == from_tle.splitlines()[0]
    assert [line.split()[-2:] for line in from_omm.splitlines()[2:7]] == [
        line.split()[-2:] for line in from_tle.splitlines()[2:7]]


@pytest.mark.parametrize("arguments, reason", [
    (["--cdm-dir", "x"], "--cdm-dir needs --sigma"),
    (["--hbr", "-1"], "--hbr"),
    (["--sigma", "1", "nan", "1"], "--sigma"),
])
def test_bad_arguments_exit_with_status_two(arguments, reason, capsys):
    assert main(["screen", str(CATALOG), *WINDOW, *arguments]) == 2
    assert reason in capsys.readouterr().err


@pytest.mark.parametrize("change, reason", [
    (("--start", "tomorrow"), "not an ISO"),
    (("--days", "0"), "--days"),
])
def test_bad_window_exits_with_status_two(change, reason, capsys):
    arguments = list(WINDOW)
    arguments[arguments.index(change[0]) + 1] = change[1]
    assert main(["screen", str(CATALOG), *arguments]) == 2
    assert reason in capsys.readouterr().err


def test_missing_file_exits_with_status_two(tmp_path, capsys):
    assert main(["screen", str(tmp_path / "none.tle"), *WINDOW]) == 2
    assert "no such file" in capsys.readouterr().err
