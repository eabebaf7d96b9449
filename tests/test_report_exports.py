"""Array and table exports of close-approach and horizon-access reports: the
records a person reads (numbers, names, UTC times), in an order that does not
depend on the search's."""

import pathlib

import numpy as np
import pytest

from quorvane._quorvane.bodies import Constellation, Observatory, Satellite
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import TLE, Ephemeris
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.events import CloseApproachReport
from quorvane._quorvane.time import Epoch, TimeSpan
from test_satellite import DAY0, ORBITS

CATALOG = pathlib.Path(__file__).resolve().parent.parent / "examples" / "data" / "catalog_2000.tle"
START = 28103.0  # 2026-12-10T00:00 UTC, the screening day of the example file (1950-01-01 is day 1)


@pytest.fixture(scope="module")
def constellation(tmp_path_factory):
    # The first 400 objects of the example file (its dense shells come first).
    lines = CATALOG.read_text().splitlines()[:1200]
    path = tmp_path_factory.mktemp("catalog") / "part.tle"
    path.write_text("\n".join(lines) + "\n")
    return Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(path)))


@pytest.fixture(scope="module")
def report(constellation):
    # Six hours, 25 km.
    return constellation.get_ca_report_vs_many(Epoch.from_days_since_1950(START, TimeSystem.UTC),
                                               Epoch.from_days_since_1950(START + 0.25,
                                                                          TimeSystem.UTC), 25.0)


def test_to_numpy_reads_as_a_table_a_person_can_use(report):
    records = report.to_numpy()
    approaches = report.close_approaches

    assert len(approaches) > 3 and len(records) == len(approaches)
    assert records.dtype.names == (
        "tca", "primary_norad_id", "primary_name", "secondary_norad_id", "secondary_name",
        "distance", "relative_speed", "miss_radial", "miss_in_track", "miss_cross_track",
        "primary_id", "secondary_id")
    assert records["tca"].dtype == np.dtype("datetime64[ns]")
    # Rows by time, then numbers, whatever the screening's order.
    order = sorted(approaches, key=lambda c: (c.epoch.days_since_1950, c.primary_norad_id,
                                              c.secondary_norad_id))
    assert records["primary_id"].tolist() == [c.primary_id for c in order]
    assert records["secondary_norad_id"].tolist() == [c.secondary_norad_id for c in order]
    assert records["primary_name"].tolist() == [c.primary_name for c in order]
    assert records["distance"].tolist() == [c.distance for c in order]
    assert records["relative_speed"].tolist() == [c.relative_speed for c in order]
    assert [tuple(r) for r in records[["miss_radial", "miss_in_track", "miss_cross_track"]]
            .tolist()] == [c.miss_rtn for c in order]
    # The UTC reading of the day count (day 1.0 is 1950-01-01), to the nanosecond.
    day = order[0].epoch.days_since_1950
    expected = np.datetime64("1950-01-01", "ns") + np.timedelta64(
        round((day - 1.0) * 86400e9), "ns")
    assert abs(records["tca"][0] - expected) <= np.timedelta64(1, "us")
    assert str(records["tca"][0])[:16] == order[0].epoch.to_iso()[:16]


def test_to_pandas_has_the_rows_of_to_numpy_with_a_utc_time(report):
    pd = pytest.importorskip("pandas")
    frame = report.to_pandas()
    records = report.to_numpy()

    assert list(frame.columns) == list(records.dtype.names)
    assert str(frame["tca"].dt.tz) == "UTC"
    assert frame["tca"].dt.tz_localize(None).to_numpy().tolist() == records["tca"].tolist()
    assert frame["secondary_name"].tolist() == records["secondary_name"].tolist()
    np.testing.assert_array_equal(frame["distance"].to_numpy(), records["distance"])
    assert isinstance(frame["tca"].iloc[0], pd.Timestamp)


@pytest.fixture(scope="module")
def nearest_pair(report, constellation):
    nearest = min(report.close_approaches, key=lambda c: c.distance)
    pair = Constellation()
    for key in (nearest.primary_id, nearest.secondary_id):
        pair[key] = constellation[key]
    return pair


def test_times_read_in_utc_whatever_the_window_system(nearest_pair):
    tai = Epoch.from_days_since_1950(START, TimeSystem.TAI)
    moved = nearest_pair.get_ca_report_vs_many(tai, tai + TimeSpan.from_hours(6), 25.0)
    (approach,) = moved.close_approaches
    assert approach.epoch.time_system == TimeSystem.TAI
    utc_day = approach.epoch.to_system(TimeSystem.UTC).days_since_1950
    expected = np.datetime64("1950-01-01", "ns") + np.timedelta64(
        round((utc_day - 1.0) * 86400e9), "ns")
    assert abs(moved.to_numpy()["tca"][0] - expected) <= np.timedelta64(1, "us")

    tt = Epoch.from_days_since_1950(START, TimeSystem.TT)
    in_tt = nearest_pair.get_ca_report_vs_many(tt, tt + TimeSpan.from_hours(6), 25.0)
    assert in_tt.close_approaches
    with pytest.raises(RuntimeError, match="TT to UTC conversion not supported"):
        in_tt.to_numpy()


def test_empty_report_gives_empty_exports():
    empty = CloseApproachReport(Epoch.from_days_since_1950(START, TimeSystem.UTC),
                                Epoch.from_days_since_1950(START + 1.0, TimeSystem.UTC), 5.0)
    records = empty.to_numpy()
    assert records.shape == (0,) and "tca" in records.dtype.names


def ns_of(epoch):
    """UTC nanoseconds since 1970 of a UTC epoch (day 1.0 is 1950-01-01)."""
    return np.datetime64("1950-01-01", "ns") + np.timedelta64(
        round((epoch.days_since_1950 - 1.0) * 86400e9), "ns")


@pytest.fixture(scope="module")
def access_report(constellation):
    # Two sites, so rows of both interleave by rise time. The satellite is
    # chosen by number, not by its random key: a low orbit, seen from both.
    start = Epoch.from_days_since_1950(START, TimeSystem.UTC)
    satellite = constellation.get_by_norad_id(1021)
    assert satellite.name == "QSHELL-A 0089"
    sites = [Observatory(40.0, -100.0, 0.3), Observatory(-30.0, 20.0, 1.0)]
    return satellite.get_observatory_access_report(
        sites, start, start + TimeSpan.from_hours(12), 10.0, TimeSpan.from_minutes(2)), satellite


def test_horizon_access_table_reads_rise_culmination_and_set(access_report):
    report, satellite = access_report
    records = report.to_numpy()
    assert records.dtype.names == (
        "rise", "culmination", "set", "max_elevation", "rise_azimuth", "culmination_azimuth",
        "set_azimuth", "culmination_range", "satellite_norad_id", "satellite_name",
        "satellite_id", "observatory_id")
    order = sorted(report.accesses, key=lambda a: (a.start.epoch.days_since_1950,
                                                   a.satellite_id, a.observatory_id))
    assert len(order) >= 2 and len(records) == len(order)
    assert len({a.observatory_id for a in order}) == 2
    assert records["observatory_id"].tolist() == [a.observatory_id for a in order]
    for field, view in (("rise", "start"), ("culmination", "culmination"), ("set", "end")):
        assert records[field].dtype == np.dtype("datetime64[ns]")
        assert all(abs(got - ns_of(getattr(a, view).epoch)) <= np.timedelta64(1, "us")
                   for got, a in zip(records[field], order))
    assert records["max_elevation"].tolist() == [a.culmination.elevation for a in order]
    assert records["set_azimuth"].tolist() == [a.end.azimuth for a in order]
    assert (records["rise"] <= records["culmination"]).all()
    assert (records["culmination"] <= records["set"]).all()
    assert set(records["satellite_norad_id"].tolist()) == {satellite.norad_id}
    assert set(records["satellite_name"].tolist()) == {satellite.name}
    assert all(a.satellite_name == satellite.name for a in report.accesses)


def test_horizon_access_frame_has_utc_times(access_report):
    pytest.importorskip("pandas")
    report, _ = access_report
    frame = report.to_pandas()
    records = report.to_numpy()
    assert list(frame.columns) == list(records.dtype.names)
    for field in ("rise", "culmination", "set"):
        assert str(frame[field].dt.tz) == "UTC"
        assert frame[field].dt.tz_localize(None).to_numpy().tolist() == records[field].tolist()


def test_table_search_accesses_know_the_number_not_the_name():
    # A one-state site table holds the site fixed in inertial space: a GEO
    # overhead at the start sets within the day.
    geo = Satellite.from_tle(TLE.from_lines(*ORBITS["GEO"]))
    start = Epoch.from_days_since_1950(DAY0, TimeSystem.UTC)
    table = geo.get_ephemeris(start, Epoch.from_days_since_1950(DAY0 + 1, TimeSystem.UTC),
                              TimeSpan.from_minutes(10))
    site = Observatory(0.0, 99.4, 0.0)
    fixed = Ephemeris(site.id, None, site.get_state_at_epoch(start))
    (only,) = table.get_horizon_accesses(fixed, 10.0, TimeSpan.from_minutes(10))
    assert (only.satellite_norad_id, only.satellite_name) == (geo.norad_id, None)
