"""The catalog screenings against a brute-force `sgp4` reference
(catalog_reference.py) on a small catalog built to break their filters:
pairs from the example catalog whose mean-element shells lie 12 to 13.5 km
apart yet meet under 10 km (the SGP4 radius leaves the mean shell by tens
of km), the designed encounters (head-on LEO, co-orbital drift, a GEO near
miss, passes just under and over 5 km, an eccentric orbit crossing LEO),
GEO neighbours a few km apart, a copy of a LEO set with fifty times the
drag, and a duplicate record under another number. Over one day at 5 and
10 km: no pair or minimum missed, none added, every minimum within 1 m and
1 ms of the reference (the time only where the relative speed exceeds
10 m/s; slower minima are flat in time)."""

import pathlib

import pytest

from catalog_reference import catalog_approaches
from encounters import ENCOUNTERS
from quorvane._quorvane.bodies import Constellation
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch, TimeSpan

EXAMPLE = pathlib.Path(__file__).resolve().parent.parent / "examples" / "data" / "catalog_2000.tle"
START = "2026-12-10T00:00:00Z"
# Meet under 10 km with shells over 11.8 km apart; the first two pairs
# were the ones missed at 5 km.
BROKEN_SHELLS = [(13112, 33093), (21150, 55255), (24089, 12380), (45507, 25708),
                 (19188, 78955), (45507, 2891), (45430, 79905), (7266, 31582),
                 (35947, 69944), (2540, 45507), (69944, 6228), (39231, 6292)]


def checksum(line):
    total = sum(int(c) if c.isdigit() else (1 if c == "-" else 0) for c in line[:68])
    return line[:68] + str(total % 10)


def edited(lines, satnum, bstar=None, mean_anomaly_step=0.0, eccentricity_step=0.0):
    """The set under another number, optionally with another B* field and
    mean anomaly (deg) and eccentricity nudged."""
    one, two = lines
    one = one[:2] + f"{satnum:05d}" + one[7:]
    two = two[:2] + f"{satnum:05d}" + two[7:]
    if bstar is not None:
        one = one[:53] + bstar + one[61:]
    eccentricity = int(two[26:33]) + round(eccentricity_step * 1e7)
    anomaly = (float(two[43:51]) + mean_anomaly_step) % 360.0
    two = two[:26] + f"{eccentricity:07d}" + two[33:43] + f"{anomaly:8.4f}" + two[51:]
    return checksum(one), checksum(two)


def example_sets():
    lines = EXAMPLE.read_text().splitlines()
    return {int(lines[k][2:7]): (lines[k], lines[k + 1])
            for k in range(len(lines) - 1) if lines[k].startswith("1 ")}


@pytest.fixture(scope="module")
def designed():
    example = example_sets()
    sets = {}
    for pair in BROKEN_SHELLS:
        for number in pair:
            sets[number] = example[number]
    for enc in ENCOUNTERS:
        sets[int(enc.lines_a[0][2:7])] = enc.lines_a
        sets[int(enc.lines_b[0][2:7])] = enc.lines_b
    geo = sets[91005]
    sets[92001] = edited(geo, 92001, mean_anomaly_step=0.004, eccentricity_step=1e-5)
    sets[92002] = edited(geo, 92002, mean_anomaly_step=-0.006, eccentricity_step=2e-5)
    sets[92003] = edited(example[45507], 92003, bstar=" 55065-3")
    sets[92004] = edited(example[24089], 92004)
    element_sets = list(sets.values())
    reference = catalog_approaches(element_sets, START, 1.0, 10.0)
    return element_sets, reference


def constellation_of(element_sets, folder):
    path = folder / "designed.tle"
    path.write_text("".join(f"{one}\n{two}\n" for one, two in element_sets))
    return Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(path)))


def check_minimum(record, want, start):
    seconds = (record.epoch.days_since_1950 - start.days_since_1950) * 86400.0
    assert record.distance == pytest.approx(want.distance_km, abs=1e-3)
    if want.relative_speed_km_s > 0.01:
        assert seconds == pytest.approx(want.seconds, abs=1e-3)


@pytest.mark.worker_pool
@pytest.mark.parametrize("threshold", [5.0, 10.0])
def test_no_approach_missed_and_none_added(designed, threshold, tmp_path):
    element_sets, reference = designed
    c = constellation_of(element_sets, tmp_path)
    number_of = {key: c[key].to_tle().norad_id for key in c.keys()}
    index = {int(one[2:7]): k for k, (one, _) in enumerate(element_sets)}
    start = Epoch.from_iso(START.rstrip("Z"), TimeSystem.UTC)
    end = start + TimeSpan.from_days(1.0)
    want = {}
    for (i, j), minima in reference.items():
        kept = [m for m in minima if m.distance_km < threshold]
        if kept:
            want[frozenset((i, j))] = kept
    assert len(want) >= 10
    every = c.get_ca_report_vs_many(start, end, threshold, every_approach=True)
    got = {}
    for record in every.close_approaches:
        pair = frozenset((index[number_of[record.primary_id]], index[number_of[record.secondary_id]]))
        got.setdefault(pair, []).append(record)
    assert sorted(map(sorted, got)) == sorted(map(sorted, want))
    for pair, minima in want.items():
        assert len(got[pair]) == len(minima)
        for record, minimum in zip(got[pair], minima):
            check_minimum(record, minimum, start)
    # The duplicate record, and the primaries of the two threshold-edge
    # encounters (one orbit under two numbers).
    assert every.screening_counts["identical_pairs"] == 2
    # The nearest per pair, by both reports.
    nearest = c.get_ca_report_vs_many(start, end, threshold).close_approaches
    assert len(nearest) == len(want)
    for record in nearest:
        pair = frozenset((index[number_of[record.primary_id]], index[number_of[record.secondary_id]]))
        check_minimum(record, min(want[pair], key=lambda m: m.distance_km), start)
    for number in (45507, 91013, 92003):
        primary = c[next(k for k, n in number_of.items() if n == number)]
        found = c.get_ca_report_vs_one(primary, start, end, threshold,
                                       every_approach=True).close_approaches
        mine = {pair: minima for pair, minima in want.items() if index[number] in pair}
        assert sum(map(len, mine.values())) == len(found)
        for record in found:
            (other,) = {index[number_of[record.secondary_id]]}
            pair = frozenset((index[number], other))
            assert any(abs(record.distance - m.distance_km) < 1e-3 for m in mine[pair])
