"""Progress callbacks of constellation-wide work: called on the calling
thread, a bounded number of times, counting up to (total, total); an
exception raised in one ends the work and reaches the caller."""

import pathlib
import threading

import pytest

from quorvane import (CartesianVector, Constellation, Observation, Observatory, Sensor,
                      TLECatalog, TimeSpan, TopocentricElements)

CATALOG = pathlib.Path(__file__).resolve().parents[1] / "examples" / "data" / "catalog_2000.tle"


@pytest.fixture(scope="module")
def constellation():
    return Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(CATALOG)))


@pytest.fixture(scope="module")
def start(constellation):
    return constellation[constellation.keys()[0]].keplerian_state.epoch


OPERATIONS = {
    "ephemeris": lambda c, t0, progress: c.get_ephemeris(
        t0, t0 + TimeSpan.from_hours(1), TimeSpan.from_minutes(10), progress=progress),
    "horizon access": lambda c, t0, progress: c.get_horizon_access_report(
        Observatory(38.8, -104.5, 1.9), t0, t0 + TimeSpan.from_hours(2), 10.0,
        TimeSpan.from_minutes(1), progress=progress),
    "screening": lambda c, t0, progress: c.get_ca_report_vs_many(
        t0, t0 + TimeSpan.from_hours(1), 5.0, progress=progress),
    "association": lambda c, t0, progress: Observation(
        Sensor(0.001), t0, TopocentricElements(30.0, 10.0),
        CartesianVector(6378.0, 0.0, 0.0)).get_associations(c, progress=progress),
}


@pytest.mark.parametrize("name", OPERATIONS)
def test_progress_counts_up_on_the_calling_thread(name, constellation, start):
    calls, threads = [], set()

    def progress(done, total):
        calls.append((done, total))
        threads.add(threading.get_ident())

    OPERATIONS[name](constellation, start, progress)
    assert threads == {threading.get_ident()}
    assert 1 <= len(calls) <= 400
    total = calls[-1][1]
    # Ephemerides, access and association count members; screening counts
    # its time grid.
    if name == "screening":
        assert total > 0
    else:
        assert total == len(constellation.keys())
    assert calls[-1] == (total, total)
    assert all(t == total for _, t in calls)
    assert [d for d, _ in calls] == sorted(d for d, _ in calls)


@pytest.mark.parametrize("name", OPERATIONS)
def test_an_exception_in_the_callback_ends_the_work(name, constellation, start):
    def stop(done, total):
        raise KeyboardInterrupt("stopped by the user")

    with pytest.raises(KeyboardInterrupt, match="stopped by the user"):
        OPERATIONS[name](constellation, start, stop)
    with pytest.raises(TypeError, match="argument 'progress'"):
        OPERATIONS[name](constellation, start, 5)
