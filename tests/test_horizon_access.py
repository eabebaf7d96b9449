import math
import pathlib

import numpy as np
import pytest

from quorvane._quorvane.bodies import Observatory, Satellite
from quorvane._quorvane.elements import Ephemeris, TLE
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.events import HorizonAccess, HorizonAccessReport
from quorvane._quorvane.time import TimeSpan
from test_satellite import DAY0, ORBITS, utc
from test_site_views import skyfield_view

JD_OF_DAY0 = 2433281.5  # Julian date of day count 0


def minutes(m):
    return TimeSpan.from_minutes(m)


def sat(orbit="LEO400"):
    return Satellite.from_tle(TLE.from_lines(*ORBITS[orbit]))


def test_report_fields_and_time_order():
    site, leo = Observatory(40.0, -100.0, 0.3), sat()
    report = leo.get_observatory_access_report([site], utc(DAY0), utc(DAY0 + 1), 10.0,
                                               minutes(2))
    assert isinstance(report, HorizonAccessReport)
    assert report.elevation_threshold == 10.0 and report.duration_threshold.in_days() == minutes(2).in_days()
    assert report.start.days_since_1950 == DAY0 and report.end.days_since_1950 == DAY0 + 1
    accesses = report.accesses
    assert len(accesses) >= 2
    days = [(a.start.epoch.days_since_1950, a.end.epoch.days_since_1950) for a in accesses]
    assert days == sorted(days)
    for a in accesses:
        assert isinstance(a, HorizonAccess)
        assert (a.satellite_id, a.observatory_id) == (leo.id, site.id)
        assert a.start.elevation == pytest.approx(10.0, abs=1e-6) and a.start.elevation_rate > 0
        assert a.end.elevation == pytest.approx(10.0, abs=1e-6) and a.end.elevation_rate <= 0
        for view in (a.start, a.end):
            # skyfield's view of the satellite's state at that epoch (rounding only).
            theta = site.get_theta(view.epoch) - math.radians(site.longitude)
            want = skyfield_view(leo.get_state_at_epoch(view.epoch), theta, (40.0, -100.0, 0.3))
            got = (view.elevation, view.azimuth, view.range, view.elevation_rate, view.azimuth_rate,
                   view.range_rate)
            assert got == pytest.approx(want, abs=1e-9)
        assert a.end.epoch.days_since_1950 - a.start.epoch.days_since_1950 >= minutes(2).in_days() - 1e-12
    first = accesses[0]
    first.start = first.end
    assert first.start.epoch.days_since_1950 == first.end.epoch.days_since_1950
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del first.end


def test_several_observatories_keep_their_order():
    sites = [Observatory(40.0, -100.0, 0.3), Observatory(-30.0, 20.0, 0.0)]
    report = sat().get_observatory_access_report(sites, utc(DAY0), utc(DAY0 + 1), 5.0,
                                                 minutes(1))
    ids = [a.observatory_id for a in report.accesses]
    assert set(ids) == {s.id for s in sites}
    assert ids == sorted(ids, key=[s.id for s in sites].index)


def test_empty_observatory_list_and_no_orbit():
    report = sat().get_observatory_access_report([], utc(DAY0), utc(DAY0 + 1), 10.0, minutes(1))
    assert report.accesses == [] and report.elevation_threshold == 10.0
    assert Satellite().get_observatory_access_report([Observatory(0.0, 0.0, 0.0)], utc(DAY0),
                                                     utc(DAY0 + 1), 10.0, minutes(1)) is None


def test_visible_throughout_gives_one_access_over_the_span():
    # A GEO seen high from below it, over a span just longer than min_duration.
    geo, site = sat("GEO"), Observatory(0.0, 99.4, 0.0)
    report = geo.get_observatory_access_report([site], utc(DAY0), utc(DAY0 + 0.05), 10.0,
                                               minutes(60))
    (only,) = report.accesses
    assert only.start.epoch.days_since_1950 == DAY0
    assert only.end.epoch.days_since_1950 == pytest.approx(DAY0 + 0.05, abs=1e-10)
    top = only.culmination
    assert DAY0 <= top.epoch.days_since_1950 <= DAY0 + 0.05
    assert top.elevation >= max(only.start.elevation, only.end.elevation)


def starts(access):
    return access.start.epoch.days_since_1950


def test_open_at_end_and_short_passes_are_not_reported():
    site = Observatory(40.0, -100.0, 0.3)
    full = sat().get_observatory_access_report([site], utc(DAY0), utc(DAY0 + 1), 10.0, minutes(1))
    a = full.accesses[1]
    mid = (a.start.epoch.days_since_1950 + a.end.epoch.days_since_1950) / 2
    cut = sat().get_observatory_access_report([site], utc(DAY0), utc(mid), 10.0, minutes(1))
    assert [starts(x) for x in cut.accesses] == pytest.approx([starts(full.accesses[0])], abs=1e-9)
    length = (a.end.epoch.days_since_1950 - a.start.epoch.days_since_1950) * 1440
    longer = sat().get_observatory_access_report([site], utc(DAY0), utc(DAY0 + 1), 10.0,
                                                 minutes(length + 0.5))
    kept = [starts(x) for x in full.accesses
            if (x.end.epoch.days_since_1950 - x.start.epoch.days_since_1950) * 1440 >= length + 0.5]
    assert [starts(x) for x in longer.accesses] == pytest.approx(kept, abs=1e-9)


def satellite_report(site, start, end, min_el, min_duration):
    return sat().get_observatory_access_report([site], start, end, min_el, min_duration)


def constellation_report(site, start, end, min_el, min_duration):
    return constellation({"leo": sat()}).get_horizon_access_report(site, start, end, min_el,
                                                                  min_duration)


REPORTS = pytest.mark.parametrize("report", [satellite_report, constellation_report])


@REPORTS
@pytest.mark.parametrize("min_el, span, end, message", [
    (float("nan"), minutes(1), 1, "min_el must be a finite number of degrees from -90 to 90"),
    (float("inf"), minutes(1), 1, "min_el must be a finite number"),
    (180.0, minutes(1), 1, r"from -90 to 90 \(got 180\)"),
    (-90.5, minutes(1), 1, "from -90 to 90"),
    (1e300, minutes(1), 1, "from -90 to 90"),
    (10.0, minutes(0), 1, "min_duration must be a positive"),
    (10.0, minutes(-1), 1, "min_duration must be a positive"),
    (10.0, minutes(1), 0, "end must be after start"),
    (10.0, minutes(1), -1, "end must be after start"),
    (10.0, minutes(61), 1 / 24, r"min_duration \(61 minutes\) is longer than the window "
                                r"from start to end \(60 minutes\)"),
])
def test_bad_thresholds_and_windows(report, min_el, span, end, message):
    with pytest.raises(ValueError, match=message):
        report(Observatory(0.0, 0.0, 0.0), utc(DAY0), utc(DAY0 + end), min_el, span)


def test_thresholds_at_their_limits_are_accepted():
    site = Observatory(40.0, -100.0, 0.3)
    assert constellation_report(site, utc(DAY0), utc(DAY0 + 1), 90.0, minutes(1)).accesses == []
    # Always above -90: one window over the span, which may equal min_duration.
    (only,) = satellite_report(site, utc(DAY0), utc(DAY0 + 1 / 24), -90.0, minutes(60)).accesses
    assert only.end.epoch.days_since_1950 == pytest.approx(DAY0 + 1 / 24, abs=1e-10)


@REPORTS
def test_end_is_read_in_the_start_time_system(report):
    # End 20 s before a set: that window is still open at the end. The same
    # instant given in TAI (37 s ahead in day count) must not stretch the span.
    site = Observatory(40.0, -100.0, 0.3)
    full = report(site, utc(DAY0), utc(DAY0 + 1), 10.0, minutes(1)).accesses
    cut = full[1].end.epoch.days_since_1950 - 20 / 86400
    in_utc = report(site, utc(DAY0), utc(cut), 10.0, minutes(1))
    in_tai = report(site, utc(DAY0), utc(cut).to_system(TimeSystem.TAI), 10.0, minutes(1))
    assert len(in_utc.accesses) == 1
    assert [(a.start.epoch.days_since_1950, a.end.epoch.days_since_1950)
            for a in in_tai.accesses] == [(a.start.epoch.days_since_1950,
                                           a.end.epoch.days_since_1950)
                                          for a in in_utc.accesses]
    assert in_tai.end.time_system == TimeSystem.TAI  # the report keeps the end as given


SAMPLING_CHILD = """
import resource, sys
sys.path.insert(0, {tests!r})
{cap}from quorvane._quorvane.bodies import Observatory
from quorvane._quorvane.time import TimeSpan
from test_horizon_access import DAY0, constellation, sat, utc
site = Observatory(40.0, -100.0, 0.3)
span = TimeSpan.from_seconds({seconds!r})
for call in (lambda: constellation({{"leo": sat()}}).get_horizon_access_report(
                 site, utc(DAY0), utc(DAY0 + 1), 10.0, span),
             lambda: sat().get_observatory_access_report([site], utc(DAY0), utc(DAY0 + 1), 10.0,
                                                         span),
             lambda: sat().get_ephemeris(utc(DAY0), utc(DAY0 + 1), TimeSpan.from_minutes(1))
                 .get_horizon_accesses(sat().get_ephemeris(utc(DAY0), utc(DAY0 + 1),
                                                           TimeSpan.from_minutes(1)), 10.0, span)):
    try:
        call()
    except ValueError as e:
        print(e)
    else:
        print("no error")
"""


@pytest.mark.parametrize("seconds", [5e-3, 1e-3, 1e-9])
def test_tiny_min_duration_is_refused_before_allocating(seconds):
    # A child with 3 GB of address space and a minute: a sweep sized by the
    # step alone would exhaust one or the other (a day on 5 ms is 17 million
    # samples; 1e-9 s does not move a day count). A sanitizer's own
    # reservations do not fit under such a cap, so none is set there.
    import os
    import subprocess
    import sys
    tests = os.path.dirname(os.path.abspath(__file__))
    cap = "" if "san.so" in os.environ.get("LD_PRELOAD", "") else (
        "resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))\n")
    child = SAMPLING_CHILD.format(tests=tests, seconds=seconds, cap=cap)
    done = subprocess.run([sys.executable, "-c", child],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert len(lines) == 3
    for line in lines:
        assert "more than 10000000 states (the limit per call)" in line or (
            "cannot advance day count" in line), line


def test_observatory_list_must_be_a_list_of_observatories():
    with pytest.raises(TypeError, match="argument 'observatories'"):
        sat().get_observatory_access_report("abc", utc(DAY0), utc(DAY0 + 1), 10.0, minutes(1))


def test_ephemeris_search_on_two_tables():
    # A one-state site table holds the site where it stood at the start, fixed
    # in inertial space: a GEO overhead then sets within the day.
    geo = sat("GEO")
    eph = geo.get_ephemeris(utc(DAY0), utc(DAY0 + 1), minutes(10))
    site = Observatory(0.0, 99.4, 0.0)
    fixed = Ephemeris(site.id, None, site.get_state_at_epoch(utc(DAY0)))
    (only,) = eph.get_horizon_accesses(fixed, 10.0, minutes(10))
    assert (only.satellite_id, only.observatory_id) == (geo.id, site.id)
    # Reference: the sgp4 package's GEO seen from that fixed point, whose
    # vertical on the equator is its radial direction; the set by bisection.
    from sgp4.api import WGS72, Satrec
    rec = Satrec.twoline2rv(*ORBITS["GEO"], WGS72)
    p = site.get_state_at_epoch(utc(DAY0)).position
    point = np.array([p.x, p.y, p.z])

    def elevation(day):
        _, r, _ = rec.sgp4(JD_OF_DAY0, day)
        rho = np.array(r) - point
        return math.degrees(math.asin(rho @ point / np.linalg.norm(rho) / np.linalg.norm(point)))

    low, high = DAY0, DAY0 + 0.5
    while high - low > 1e-11:
        mid = 0.5 * (low + high)
        low, high = (mid, high) if elevation(mid) > 10.0 else (low, mid)
    assert only.start.epoch.days_since_1950 == DAY0
    assert only.start.elevation == pytest.approx(elevation(DAY0), abs=1e-6)
    assert only.end.elevation == pytest.approx(10.0, abs=1e-6)
    # Limited by interpolating 10-minute tables: measured 6e-5 s.
    assert (only.end.epoch.days_since_1950 - low) * 86400 == pytest.approx(0.0, abs=1e-3)
    with pytest.raises(ValueError, match="min_duration"):
        eph.get_horizon_accesses(fixed, 10.0, minutes(0))
    with pytest.raises(ValueError, match="from -90 to 90"):
        eph.get_horizon_accesses(fixed, 180.0, minutes(10))
    # One table on both sides: no view (zero range), a fault rather than a hang.
    with pytest.raises(BaseException, match="zero range") as info:
        eph.get_horizon_accesses(eph, 10.0, minutes(10))
    assert not isinstance(info.value, Exception)


# ---- accuracy against direct SGP4 at 1 s -----------------------------------

def reference_windows(orbit, site, start, days, min_el):
    """Windows above min_el from the sgp4 package sampled every second, each
    crossing refined by bisection to 1e-7 s. Elevation from the WGS-84
    vertical; Earth orientation is the module's Greenwich angle (shared)."""
    from sgp4.api import WGS72, Satrec

    rec = Satrec.twoline2rv(*ORBITS[orbit], WGS72)
    obs = Observatory(*site)
    # Greenwich angle every minute, linear in between (its UT1 is too).
    knots = np.arange(0, days * 86400 + 60, 60.0)
    angles = np.unwrap([obs.get_theta(utc(start + k / 86400)) - math.radians(site[1])
                        for k in knots])
    lat, lon, h = math.radians(site[0]), math.radians(site[1]), site[2]
    a, f = 6378.137, 1 / 298.257223563
    e2 = f * (2 - f)
    n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
    site_efg = np.array([(n + h) * math.cos(lat) * math.cos(lon),
                         (n + h) * math.cos(lat) * math.sin(lon), (n * (1 - e2) + h) * math.sin(lat)])
    up = np.array([math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat)])

    def elevation(seconds):
        seconds = np.atleast_1d(np.asarray(seconds, dtype=float))
        jd = np.full_like(seconds, JD_OF_DAY0 + start)
        err, r, _ = rec.sgp4_array(jd, seconds / 86400)
        assert not err.any()
        th = np.interp(seconds, knots, angles)
        c, s = np.cos(th), np.sin(th)
        efg = np.stack([c * r[:, 0] + s * r[:, 1], -s * r[:, 0] + c * r[:, 1], r[:, 2]], axis=1)
        rho = efg - site_efg
        return np.degrees(np.arcsin(rho @ up / np.linalg.norm(rho, axis=1))) - min_el

    grid = np.arange(0, int(days * 86400) + 1, dtype=float)
    f_grid = elevation(grid)
    crossings = [(0.0, True)] if f_grid[0] >= 0 else []  # a window open at the start
    for k in np.nonzero(np.signbit(f_grid[:-1]) != np.signbit(f_grid[1:]))[0]:
        lo, hi = grid[k], grid[k + 1]
        rising = f_grid[k] < 0
        while hi - lo > 1e-7:
            mid = 0.5 * (lo + hi)
            if (elevation(mid)[0] < 0) == rising:
                lo = mid
            else:
                hi = mid
        crossings.append((0.5 * (lo + hi), rising))
    windows = []
    for (t0, r0), (t1, r1) in zip(crossings, crossings[1:]):
        if r0 and not r1:
            windows.append((t0, t1) + culmination(elevation, grid, f_grid, t0, t1))
    return windows


def culmination(elevation, grid, f_grid, t0, t1):
    """Time and elevation above min_el of the highest point in [t0, t1]: the
    best 1 s sample, then golden sections over the seconds around it."""
    inside = (grid > t0) & (grid < t1)
    best = grid[inside][np.argmax(f_grid[inside])]
    lo, hi = max(t0, best - 1.0), min(t1, best + 1.0)
    g = (math.sqrt(5) - 1) / 2
    while hi - lo > 1e-6:
        a, b = hi - g * (hi - lo), lo + g * (hi - lo)
        lo, hi = (lo, b) if elevation(a)[0] > elevation(b)[0] else (a, hi)
    return 0.5 * (lo + hi), elevation(0.5 * (lo + hi))[0]


CASES = {
    "LEO": ("LEO400", (40.0, -100.0, 0.3), 1.0, 10.0),
    "MEO": ("MEO", (-20.0, 140.0, 0.0), 2.0, 10.0),  # open at the start
    "GEO": ("GEO", (30.0, 60.0, 0.0), 2.0, None),  # threshold: the mean elevation
}


def geo_threshold(site):
    s = sat("GEO")
    obs = Observatory(*site)
    from quorvane._quorvane.elements import HorizonState
    els = [HorizonState.from_teme_states(obs.get_state_at_epoch(utc(DAY0 + k / 48)),
                                         s.get_state_at_epoch(utc(DAY0 + k / 48))).elevation
           for k in range(96)]
    return 0.5 * (max(els) + min(els))


@pytest.mark.parametrize("case", sorted(CASES))
@pytest.mark.parametrize("min_duration", [1, 2, 10])
def test_access_windows_against_direct_sgp4(case, min_duration):
    # Every reference window at least min_duration long is reported, and no
    # other. Rise and set errors measured: below 3e-7 s (LEO, MEO) and 2e-4 s
    # (GEO, whose elevation changes by a few thousandths of a degree per
    # minute, so the reference's interpolated Greenwich angle shows in time).
    pytest.importorskip("sgp4")
    orbit, site, days, min_el = CASES[case]
    if min_el is None:
        min_el = geo_threshold(site)
    ref = reference_windows(orbit, site, DAY0, days, min_el)
    assert ref
    report = sat(orbit).get_observatory_access_report([Observatory(*site)], utc(DAY0),
                                                      utc(DAY0 + days), min_el,
                                                      minutes(min_duration))
    got = [((a.start.epoch.days_since_1950 - DAY0) * 86400,
            (a.end.epoch.days_since_1950 - DAY0) * 86400) for a in report.accesses]
    want = [w for w in ref if w[1] - w[0] >= min_duration * 60]
    tolerance = 1e-3 if case == "GEO" else 1e-5
    assert len(got) == len(want)
    for g, w in zip(got, want):
        assert g == pytest.approx(w[:2], abs=tolerance)
    # The highest point: its elevation to rounding; its time to 10 ms, except
    # for the GEO, whose elevation changes by 1e-9 deg in a minute near the top.
    for a, w in zip(report.accesses, want):
        top = a.culmination
        assert top.elevation - min_el == pytest.approx(w[3], abs=1e-8)
        assert top.elevation >= max(a.start.elevation, a.end.elevation)
        if case != "GEO":
            assert (top.epoch.days_since_1950 - DAY0) * 86400 == pytest.approx(w[2], abs=0.01)


# ---- a whole constellation against one site --------------------------------

def constellation(members):
    from quorvane._quorvane.bodies import Constellation
    c = Constellation()
    for key, member in members.items():
        c.add(key, member)
    c.add("bare", Satellite())
    return c


@pytest.mark.parametrize("min_duration", [1, 10])
def test_constellation_report_matches_the_satellite_reports(min_duration):
    members = {orbit: sat(orbit) for orbit in ("LEO400", "LEO1000", "MEO", "GEO")}
    site = Observatory(40.0, -100.0, 0.3)
    span = (utc(DAY0), utc(DAY0 + 1))
    report = constellation(members).get_horizon_access_report(site, *span, 10.0,
                                                               minutes(min_duration))
    assert report.elevation_threshold == 10.0
    assert report.duration_threshold.in_minutes() == pytest.approx(min_duration)

    def key(a):
        return (a.satellite_id, round(a.start.epoch.days_since_1950, 9),
                round(a.end.epoch.days_since_1950, 9))

    expected = []
    for member in members.values():
        expected += member.get_observatory_access_report([site], *span, 10.0,
                                                         minutes(min_duration)).accesses
    assert sorted(map(key, report.accesses)) == sorted(map(key, expected))
    assert all(a.observatory_id == site.id for a in report.accesses)


def test_empty_constellation_and_bad_thresholds():
    from quorvane._quorvane.bodies import Constellation
    site = Observatory(0.0, 0.0, 0.0)
    report = Constellation().get_horizon_access_report(site, utc(DAY0), utc(DAY0 + 1), 5.0,
                                                       minutes(1))
    assert report.accesses == []
    with pytest.raises(ValueError, match="min_duration"):
        Constellation().get_horizon_access_report(site, utc(DAY0), utc(DAY0 + 1), 5.0, minutes(0))


# ---- the example catalog: both reports, every step -------------------------

CATALOG = pathlib.Path(__file__).resolve().parents[1] / "examples" / "data" / "catalog_2000.tle"
CATALOG_DAY = 28103.0  # 2026-12-10, near the element sets' epochs


@pytest.fixture(scope="module")
def catalog_members():
    from quorvane._quorvane.bodies import Constellation
    from quorvane._quorvane.catalogs import TLECatalog
    return Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(CATALOG)))


def window_key(a):
    return (a.satellite_id, a.start.epoch.days_since_1950, a.end.epoch.days_since_1950,
            a.culmination.epoch.days_since_1950)


def catalog_report(members, step):
    site = Observatory(40.0, -75.0, 0.1)
    return site, members.get_horizon_access_report(site, utc(CATALOG_DAY), utc(CATALOG_DAY + 1),
                                                   5.0, minutes(step))


@pytest.fixture(scope="module")
def windows_on_one_minute(catalog_members):
    found = {}
    for a in catalog_report(catalog_members, 1)[1].accesses:
        found.setdefault(a.satellite_id, []).append(
            (a.start.epoch.days_since_1950, a.end.epoch.days_since_1950))
    return found


@pytest.mark.parametrize("step", [1, 10, 60, 240])
def test_catalog_reports_agree_on_true_crossings(catalog_members, windows_on_one_minute, step):
    # Both reports sample SGP4 itself: the same windows to the last bit, every
    # rise and set at min_el on the model's own elevation, whatever the step.
    # A coarse step finds exactly the windows a 1-minute sweep finds that are
    # at least that long: passes of a low satellite several steps apart, or a
    # high one's dip below the threshold between samples, merge nothing.
    site, report = catalog_report(catalog_members, step)
    start, end = report.start, report.end
    singles = []
    for key in catalog_members.keys():
        one = catalog_members[key].get_observatory_access_report([site], start, end, 5.0,
                                                                 minutes(step))
        singles += one.accesses if one else []
    assert report.accesses
    assert sorted(map(window_key, report.accesses)) == sorted(map(window_key, singles))
    for a in report.accesses:
        if a.start.epoch.days_since_1950 > CATALOG_DAY:
            assert a.start.elevation == pytest.approx(5.0, abs=1e-6) and a.start.elevation_rate > 0
        if a.end.epoch.days_since_1950 < CATALOG_DAY + 1:
            assert a.end.elevation == pytest.approx(5.0, abs=1e-6) and a.end.elevation_rate <= 0
        assert a.culmination.elevation >= max(a.start.elevation, a.end.elevation)
    got = {}
    for a in report.accesses:
        got.setdefault(a.satellite_id, []).append(
            (a.start.epoch.days_since_1950, a.end.epoch.days_since_1950))
    want = {k: [w for w in v if (w[1] - w[0]) * 1440 >= step]
            for k, v in windows_on_one_minute.items()}
    want = {k: v for k, v in want.items() if v}
    assert got.keys() == want.keys()
    for k in got:  # crossings to 1e-6 s from different brackets
        assert np.array(got[k]) == pytest.approx(np.array(want[k]), abs=1e-3 / 86400)


@pytest.mark.parametrize("orbit", sorted(ORBITS))
def test_the_bounds_behind_the_dip_proof_hold_on_sgp4(orbit):
    # The proof that a window stays above the threshold between samples rests
    # on two bounds on m = sin(elevation): |m'| <= w + V / rho and |m''| <= K(rho)
    # (src/events/dip_search.h). Checked on SGP4 states every 5 s over a day,
    # derivatives by central differences, from a site under the orbit's track.
    w, v, a = 7.292115146706979e-5, 12.0, 0.011
    s, site = sat(orbit), Observatory(30.0, 99.4, 0.0)
    from quorvane._quorvane.elements import HorizonState
    h, times = 5.0, np.arange(0.0, 86400.0, 5.0)
    m, rho = [], []
    for t in times:
        e = utc(DAY0 + t / 86400)
        view = HorizonState.from_teme_states(site.get_state_at_epoch(e), s.get_state_at_epoch(e))
        m.append(math.sin(math.radians(view.elevation)))
        rho.append(view.range)
    m, rho = np.array(m), np.array(rho)[1:-1]
    first = (m[2:] - m[:-2]) / (2 * h)
    second = (m[2:] - 2 * m[1:-1] + m[:-2]) / h ** 2
    speed = v / rho
    assert np.all(np.abs(first) <= w + speed)
    assert np.all(np.abs(second) <= 2 * a / rho + 3 * speed ** 2 + 2 * w * speed + w ** 2)
    # Not vacuous: a low orbit comes within a few times of the first bound.
    if orbit.startswith("LEO"):
        assert np.max(np.abs(first) / (w + speed)) > 0.2
