"""The generated catalog: the committed 2 000-object file is what the seeded
generator writes, and every record is a valid element set for the `sgp4`
package over the screening day."""

import pathlib
import sys

import numpy as np
import pytest
from sgp4.api import WGS72, Satrec, SatrecArray

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "bench"))

import make_catalog  # noqa: E402

CATALOG = ROOT / "examples" / "data" / "catalog_2000.tle"


@pytest.fixture(scope="module")
def records():
    return make_catalog.make_catalog(2000, 1)


def test_committed_file_is_the_generated_one(records):
    lines = CATALOG.read_text(encoding="ascii").splitlines()
    assert lines == [line for name, l1, l2 in records for line in (f"0 {name}", l1, l2)]


def test_records_are_well_formed(records):
    assert len({l1[2:7] for _, l1, _ in records}) == len(records)
    for name, line_1, line_2 in records:
        assert 0 < len(name) <= 24
        for number, line in enumerate((line_1, line_2), start=1):
            assert len(line) == 69 and line.isascii() and line.isprintable()
            assert line[0] == str(number) and int(line[68]) == make_catalog.checksum(line[:68])
        assert line_1[7] == "U" and line_1[62] == "0"
        assert abs(float(line_1[33:43])) < 1.0


def test_records_propagate_over_the_screening_day(records):
    sats = [Satrec.twoline2rv(l1, l2, WGS72) for _, l1, l2 in records]
    assert all(s.error == 0 for s in sats)
    epochs = np.array([s.jdsatepoch + s.jdsatepochF for s in sats])
    start = make_catalog.SCREENING_START_JD
    assert np.all((epochs >= start - 3.0) & (epochs < start))
    assert max(s.no_kozai for s in sats) * 1440.0 / (2.0 * np.pi) < 100.0
    fractions = np.linspace(0.0, 1.0, 97)
    errors, positions, _ = SatrecArray(sats).sgp4(np.full(fractions.size, start), fractions)
    assert not errors.any()
    assert np.linalg.norm(positions, axis=2).min() > 6378.135 + 150.0
