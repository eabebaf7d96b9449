"""What each close-approach record says about the encounter besides time and
distance (relative speed, miss vector in the primary's radial / in-track /
cross-track axes, both catalogue numbers and names), on every path that
makes records, against the `sgp4` package's states at the time of closest
approach."""

import math
import pathlib

import numpy as np
import pytest
from sgp4.api import WGS72, Satrec

from quorvane._quorvane.bodies import Constellation
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch, TimeSpan

CATALOG = pathlib.Path(__file__).resolve().parent.parent / "examples" / "data" / "catalog_2000.tle"
START = 28103.0  # 2026-12-10T00:00 UTC, the screening day of the example file
JD_OF_DAY_0 = 2433281.5  # day 1.0 is 1950-01-01 00:00 UTC, JD 2433282.5


def utc(day):
    return Epoch.from_days_since_1950(day, TimeSystem.UTC)


@pytest.fixture(scope="module")
def catalog(tmp_path_factory):
    # The first 300 objects of the example file, its dense shells.
    path = tmp_path_factory.mktemp("catalog") / "part.tle"
    path.write_text("\n".join(CATALOG.read_text().splitlines()[:900]) + "\n")
    return TLECatalog.from_tle_file(str(path))


@pytest.fixture(scope="module")
def constellation(catalog):
    return Constellation.from_tle_catalog(catalog)


@pytest.fixture(scope="module")
def report(constellation):
    return constellation.get_ca_report_vs_many(utc(START), utc(START + 0.25), 25.0)


def reference_geometry(lines_1, lines_2, day):
    """(relative speed km/s, miss R, I, C km) from the sgp4 package's TEME
    states: the secondary minus the primary in the primary's axes."""
    states = []
    for lines in (lines_1, lines_2):
        satrec = Satrec.twoline2rv(*lines, WGS72)
        # Minutes since the set's epoch from day counts since 1950, as our
        # SGP4 takes them (a split Julian date rounds the time differently,
        # by up to 1e-7 s: 1e-6 km at 15 km/s).
        epoch_day = (satrec.jdsatepoch - JD_OF_DAY_0) + satrec.jdsatepochF
        error, r, v = satrec.sgp4_tsince((day - epoch_day) * 1440.0)
        assert error == 0
        states.append((np.array(r), np.array(v)))
    (r1, v1), (r2, v2) = states
    radial = r1 / np.linalg.norm(r1)
    cross = np.cross(r1, v1)
    cross /= np.linalg.norm(cross)
    in_track = np.cross(cross, radial)
    dr = r2 - r1
    return np.linalg.norm(v2 - v1), np.array([dr @ radial, dr @ in_track, dr @ cross])


def assert_matches_sgp4(approach, lines_of):
    speed, miss = reference_geometry(lines_of(approach.primary_id),
                                     lines_of(approach.secondary_id),
                                     approach.epoch.days_since_1950)
    # Our SGP4 agrees with the package to about 1e-9 km in LEO; the rest is
    # the rounding of the differences.
    assert approach.relative_speed == pytest.approx(speed, abs=1e-9)
    np.testing.assert_allclose(approach.miss_rtn, miss, rtol=0, atol=1e-7)
    assert math.hypot(*approach.miss_rtn) == pytest.approx(approach.distance, rel=1e-9)


def test_vs_many_records_carry_sgp4_geometry_and_identity(report, catalog):
    approaches = report.close_approaches
    assert len(approaches) >= 3
    lines_of = lambda key: catalog[key].lines  # noqa: E731
    for approach in approaches:
        assert_matches_sgp4(approach, lines_of)
        for side in ("primary", "secondary"):
            tle = catalog[getattr(approach, f"{side}_id")]
            assert getattr(approach, f"{side}_norad_id") == tle.norad_id
            assert getattr(approach, f"{side}_name") == tle.name


def test_vs_one_and_satellite_search_match_vs_many(report, constellation, catalog):
    lines_of = lambda key: catalog[key].lines  # noqa: E731
    nearest = min(report.close_approaches, key=lambda a: a.distance)
    primary = constellation[nearest.primary_id]
    secondary = constellation[nearest.secondary_id]
    one = constellation.get_ca_report_vs_one(primary, utc(START), utc(START + 0.25), 25.0)
    found = [a for a in one.close_approaches if a.secondary_id == nearest.secondary_id]
    pair = primary.get_close_approach(secondary, utc(START), utc(START + 0.25), 25.0)
    for approach in (found[0], pair):
        assert_matches_sgp4(approach, lines_of)
        assert approach.primary_name == nearest.primary_name
        assert approach.secondary_norad_id == nearest.secondary_norad_id
    # Swapping the sides turns the miss into the other satellite's axes.
    swapped = secondary.get_close_approach(primary, utc(START), utc(START + 0.25), 25.0)
    assert_matches_sgp4(swapped, lines_of)
    assert swapped.relative_speed == pytest.approx(pair.relative_speed, rel=1e-12)


def test_table_search_takes_the_geometry_of_its_interpolated_states(report, constellation):
    nearest = min(report.close_approaches, key=lambda a: a.distance)
    window = (utc(START), utc(START + 0.25), TimeSpan.from_minutes(1))
    first = constellation[nearest.primary_id].get_ephemeris(*window)
    second = constellation[nearest.secondary_id].get_ephemeris(*window)
    approach = first.get_close_approach(second, 50.0)

    a = first.get_state_at_epoch(approach.epoch)
    b = second.get_state_at_epoch(approach.epoch)
    relative = np.array([b.velocity.x - a.velocity.x, b.velocity.y - a.velocity.y,
                         b.velocity.z - a.velocity.z])
    assert approach.relative_speed == pytest.approx(np.linalg.norm(relative), rel=1e-12)
    assert math.hypot(*approach.miss_rtn) == pytest.approx(approach.distance, rel=1e-9)
    assert approach.primary_norad_id == nearest.primary_norad_id
    # A table knows its satellite's number, not its name.
    assert approach.primary_name is None

