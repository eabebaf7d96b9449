"""Close approaches against a brute-force reference (the `sgp4` package
sampled every second, minima refined to 0.1 us; tests/encounters.py), and the
record, order, id and failure rules of the searches."""

import math

import numpy as np
import pytest

from encounters import ENCOUNTERS, reference_closest_approaches, relative_states, satrec
from quorvane._quorvane.bodies import Constellation, Satellite
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import TLE
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.events import CloseApproach, CloseApproachReport
from quorvane._quorvane.time import Epoch, TimeSpan

SECONDS_PER_DAY = 86400.0
JD_OF_DAY0 = 2433281.5  # Julian date of day count 0


def utc(iso):
    return Epoch.from_iso(iso.rstrip("Z"), TimeSystem.UTC)


def satellites(enc):
    return (Satellite.from_tle(TLE.from_lines(*enc.lines_a)),
            Satellite.from_tle(TLE.from_lines(*enc.lines_b)))


def nearest_interior(enc):
    """The reference's answer under the searches' rule: the nearest local
    minimum inside the window. A pair already moving apart at the start (the
    reference's boundary record) has no minimum inside it."""
    inside = [a for a in enc.expected if not a.at_boundary]
    return min(inside, key=lambda a: a.distance_km, default=None)


def check(found, want, start):
    if want is None:
        assert found is None
        return
    assert found is not None
    seconds = (found.epoch.days_since_1950 - start.days_since_1950) * SECONDS_PER_DAY
    # Day counts near 28 000 resolve 0.3 us; the goal is 1 ms and 1 m.
    assert seconds == pytest.approx(want.seconds, abs=1e-3)
    assert found.distance == pytest.approx(want.distance_km, abs=1e-3)


@pytest.mark.parametrize("enc", ENCOUNTERS, ids=lambda e: e.name)
def test_satellite_search_matches_the_reference(enc):
    a, b = satellites(enc)
    start, end = utc(enc.start), utc(enc.end)
    found = a.get_close_approach(b, start, end, enc.threshold_km)
    check(found, nearest_interior(enc), start)
    if found is not None:
        assert (found.primary_id, found.secondary_id) == (a.id, b.id)


@pytest.mark.worker_pool
@pytest.mark.parametrize("enc", ENCOUNTERS, ids=lambda e: e.name)
def test_reports_match_the_reference(enc):
    a, b = satellites(enc)
    start, end = utc(enc.start), utc(enc.end)
    c = Constellation()
    c.add(b.id, b)
    vs_one = c.get_ca_report_vs_one(a, start, end, enc.threshold_km).close_approaches
    c.add(a.id, a)
    vs_many = c.get_ca_report_vs_many(start, end, enc.threshold_km).close_approaches
    want = nearest_interior(enc)
    assert len(vs_one) == len(vs_many) == (want is not None)
    for record in vs_one + vs_many:
        check(record, want, start)
    assert [r.primary_id for r in vs_one] == [a.id] * len(vs_one)
    if vs_many:
        first = c.keys()[0]
        assert vs_many[0].primary_id == first and vs_many[0].secondary_id != first


def test_the_table_search_sweeps_ten_minute_tables():
    enc = ENCOUNTERS[0]  # head-on LEO pass, 2 km at 15 km/s
    a, b = satellites(enc)
    start, end = utc(enc.start), utc(enc.end)
    step = TimeSpan.from_minutes(10)
    ea, eb = a.get_ephemeris(start, end, step), b.get_ephemeris(start, end, step)
    # Straight-line predictions over ten-minute steps miss the 2 km pass:
    # the table search finds only the nearer of the reference's two far minima.
    minima = reference_closest_approaches(enc.lines_a, enc.lines_b, *enc.window(), math.inf)
    far = min((m for m in minima if m.distance_km > 50.0 and not m.at_boundary),
              key=lambda m: m.distance_km)
    assert ea.get_close_approach(eb, 50.0) is None
    found = ea.get_close_approach(eb, 1e5)
    assert found.primary_id == a.id and found.secondary_id == b.id
    seconds = (found.epoch.days_since_1950 - start.days_since_1950) * SECONDS_PER_DAY
    # Limited by interpolating 10-minute tables (measured 0.02 s, 0.14 km).
    assert seconds == pytest.approx(far.seconds, abs=0.5)
    assert found.distance == pytest.approx(far.distance_km, abs=0.5)
    assert ea.get_close_approach(eb, found.distance) is None
    later = b.get_ephemeris(start + TimeSpan.from_minutes(30), end, step)
    assert ea.get_close_approach(later, 1e5) is None
    for threshold in (math.nan, math.inf, 0.0, -1.0):
        with pytest.raises(ValueError, match="positive finite"):
            ea.get_close_approach(eb, threshold)


def test_report_record_list_is_copied_in_and_out():
    start = utc("2026-12-10T00:00:00")
    report = CloseApproachReport(start, start + TimeSpan.from_days(1.0), 5.0)
    assert report.close_approaches == [] and report.distance_threshold == 5.0
    enc = ENCOUNTERS[0]
    a, b = satellites(enc)
    record = a.get_close_approach(b, utc(enc.start), utc(enc.end), enc.threshold_km)
    report.close_approaches = [record, record]
    copies = report.close_approaches
    assert len(copies) == 2 and copies[0].distance == record.distance
    with pytest.raises(TypeError):
        CloseApproach()
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del report.close_approaches


@pytest.mark.parametrize("threshold, end_hours, message", [
    (0.0, 2, "positive"),
    (-1.0, 2, "positive"),
    (math.nan, 2, "positive"),
    (math.inf, 2, "positive"),
    (5.0, 0, "end must be after start"),
    (5.0, -1, "end must be after start"),
    (5.0, 200 * 8766, "limit"),  # 200 years of 10-minute ephemerides
])
def test_bad_windows_and_thresholds_raise(threshold, end_hours, message):
    enc = ENCOUNTERS[0]
    a, b = satellites(enc)
    start = utc(enc.start)
    end = start + TimeSpan.from_hours(end_hours)
    c = Constellation()
    c.add(b.id, b)
    calls = [lambda: a.get_close_approach(b, start, end, threshold),
             lambda: c.get_ca_report_vs_one(a, start, end, threshold),
             lambda: c.get_ca_report_vs_many(start, end, threshold)]
    for call in calls:
        with pytest.raises(ValueError, match=message):
            call()


def test_a_satellite_against_itself_is_already_borrowed():
    a, _ = satellites(ENCOUNTERS[0])
    start = utc(ENCOUNTERS[0].start)
    with pytest.raises(RuntimeError, match="Already borrowed"):
        a.get_close_approach(a, start, start + TimeSpan.from_hours(1), 5.0)


def test_shells_apart_and_missing_orbits_give_nothing():
    start = utc("2024-01-01T12:00:00")
    end = start + TimeSpan.from_hours(6)
    low = Satellite.from_tle(TLE.from_lines(
        "1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
        "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07"))
    geo = Satellite.from_tle(TLE.from_lines(
        "1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
        "2 90004   0.0500  80.0000 0002000 200.0000 100.0000  1.00270000    03"))
    assert low.get_close_approach(geo, start, end, 100.0) is None
    assert low.get_ephemeris(start, end, TimeSpan.from_minutes(10)) is not None
    assert Satellite().get_close_approach(low, start, end, 5.0) is None
    c = Constellation()
    c.add(low.id, low)
    report = c.get_ca_report_vs_one(Satellite(), start, end, 5.0)
    assert report.close_approaches == [] and report.distance_threshold == 5.0
    assert c.get_ca_report_vs_many(start, end, 5.0).close_approaches == []


@pytest.mark.worker_pool
def test_catalog_screening_order_ids_progress_and_reruns():
    catalog = TLECatalog.from_tle_file("examples/data/catalog_2000.tle")
    c = Constellation.from_tle_catalog(catalog)
    start = utc("2026-12-10T00:00:00")
    end = start + TimeSpan.from_hours(3)
    seen = []
    report = c.get_ca_report_vs_many(start, end, 5.0, progress=lambda done, total: seen.append(
        (done, total)))
    records = report.close_approaches
    assert records, "the example catalog has approaches under 5 km in three hours"
    assert seen[-1][0] == seen[-1][1] and [d for d, _ in seen] == sorted(d for d, _ in seen)
    order = {key: i for i, key in enumerate(c.keys())}
    pairs = [(order[r.primary_id], order[r.secondary_id]) for r in records]
    assert all(i < j for i, j in pairs) and pairs == sorted(pairs)
    assert all(r.distance < 5.0 and start.days_since_1950 <= r.epoch.days_since_1950
               < end.days_since_1950 for r in records)
    # Each record is a minimum of the sgp4 package's distance: the distance at
    # its epoch (measured within 2 mm) and a range rate that vanishes there.
    for r in records:
        seconds = (r.epoch.days_since_1950 - start.days_since_1950) * SECONDS_PER_DAY
        (dr,), (dv,) = relative_states(satrec(catalog[r.primary_id].lines[-2:]),
                                       satrec(catalog[r.secondary_id].lines[-2:]),
                                       JD_OF_DAY0 + start.days_since_1950, 0.0, seconds)
        assert r.distance == pytest.approx(np.linalg.norm(dr), abs=1e-3)
        assert abs(dr @ dv) / (dv @ dv) < 1e-3  # seconds from the true minimum
    again = c.get_ca_report_vs_many(start, end, 5.0).close_approaches
    assert [(r.primary_id, r.secondary_id, r.epoch.days_since_1950, r.distance)
            for r in again] == \
        [(r.primary_id, r.secondary_id, r.epoch.days_since_1950, r.distance) for r in records]

    def stop(done, total):
        raise KeyboardInterrupt("stop")
    with pytest.raises(KeyboardInterrupt):
        c.get_ca_report_vs_many(start, end, 5.0, progress=stop)


@pytest.mark.worker_pool
def test_members_under_other_keys_are_screened_as_held():
    enc = ENCOUNTERS[0]
    a, b = satellites(enc)
    c = Constellation()
    c.add("not-its-id", a)
    c.add("nor-this", b)
    (record,) = c.get_ca_report_vs_many(utc(enc.start), utc(enc.end), 5.0).close_approaches
    assert {record.primary_id, record.secondary_id} == {a.id, b.id}
    check(record, nearest_interior(enc), utc(enc.start))


@pytest.mark.worker_pool
@pytest.mark.parametrize("enc", ENCOUNTERS, ids=lambda e: e.name)
def test_every_approach_gives_every_interior_minimum(enc):
    # A threshold far above the designed pass: every local minimum of the
    # window counts, as the reference finds them.
    threshold = 3000.0
    want = [m for m in reference_closest_approaches(enc.lines_a, enc.lines_b, *enc.window(),
                                                    threshold) if not m.at_boundary]
    a, b = satellites(enc)
    start, end = utc(enc.start), utc(enc.end)
    c = Constellation()
    c.add(b.id, b)
    vs_one = c.get_ca_report_vs_one(a, start, end, threshold, every_approach=True)
    c.add(a.id, a)
    vs_many = c.get_ca_report_vs_many(start, end, threshold, every_approach=True)
    assert want
    for report in (vs_one, vs_many):
        found = report.close_approaches
        assert len(found) == len(want)
        for record, minimum in zip(found, want):
            check(record, minimum, start)
    # The default keeps each pair's nearest.
    (nearest,) = c.get_ca_report_vs_many(start, end, threshold).close_approaches
    check(nearest, min(want, key=lambda m: m.distance_km), start)


@pytest.mark.worker_pool
def test_one_trajectory_is_never_a_pair():
    # A duplicate record under another id and the screened satellite among
    # the members: identical samples have a range rate of exactly zero,
    # once read as a sign change at a different minute each run.
    enc = ENCOUNTERS[0]
    a, b = satellites(enc)
    twin = Satellite.from_tle(TLE.from_lines(*enc.lines_a))
    start, end = utc(enc.start), utc(enc.end)
    c = Constellation()
    for s in (a, b, twin):
        c.add(s.id, s)
    want = nearest_interior(enc)
    for _ in range(50):
        many = c.get_ca_report_vs_many(start, end, 5.0)
        one = c.get_ca_report_vs_one(a, start, end, 5.0)
        assert many.screening_counts["identical_pairs"] == 1
        # a against its own copy in the constellation and against the twin.
        assert one.screening_counts["identical_pairs"] == 2
        records = many.close_approaches + one.close_approaches
        # a and the twin each meet b, and nothing else meets anything.
        assert len(records) == 3
        for record in records:
            assert b.id in (record.primary_id, record.secondary_id)
            check(record, want, start)


def test_reports_are_the_same_bits_on_one_and_two_threads(fresh_python):
    # The batch kernel gives a satellite the same state in any lane next to
    # any neighbours, and the candidates are merged in one order: thread
    # count and scheduling change nothing.
    snippet = """
import hashlib
import quorvane
quorvane.set_thread_count({threads})
from quorvane._quorvane.bodies import Constellation
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch, TimeSpan
c = Constellation.from_tle_catalog(TLECatalog.from_tle_file("examples/data/catalog_2000.tle"))
start = Epoch.from_iso("2026-12-10T00:00:00", TimeSystem.UTC)
end = start + TimeSpan.from_hours(3)
number = {{key: c[key].to_tle().norad_id for key in c.keys()}}
records = c.get_ca_report_vs_many(start, end, 10.0, every_approach=True).close_approaches
# Ids are drawn afresh each run: the catalogue numbers name the pairs.
primary = c[min((x for r in records for x in (r.primary_id, r.secondary_id)), key=number.get)]
records += c.get_ca_report_vs_one(primary, start, end, 10.0).close_approaches
text = repr(sorted((sorted((number[r.primary_id], number[r.secondary_id])),
                    r.epoch.days_since_1950.hex(), r.distance.hex()) for r in records))
print(len(records), hashlib.sha256(text.encode()).hexdigest())
"""
    one = fresh_python(snippet.format(threads=1))
    two = fresh_python(snippet.format(threads=2))
    assert int(one.split()[0]) > 20 and one == two
