"""Objects a call works on are borrowed while Python code can run inside it.

A progress callback (and another thread, which runs while the callback does)
that changes the constellation, the satellite or the site a call holds is
refused with RuntimeError "Already borrowed" (a read of an object held for
modification with "Already mutably borrowed"); the call then ends with the
result it gives undisturbed.
"""

import math
import threading

import numpy as np
import pytest

import quorvane
from quorvane._quorvane.bodies import Constellation, Observatory, Satellite, Sensor
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import CartesianVector, TopocentricElements
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.estimation import Observation
from quorvane._quorvane.time import Epoch, TimeSpan

# Two low orbits that pass close to each other, a GEO and a 12-hour orbit.
ORBITS = [
    ("1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
     "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07"),
    ("1 90006U          24001.50000000  .00000000  00000-0  10000-3 0    04",
     "2 90006  51.6000 247.0100 0005000 130.0000 325.0200 15.50000000    02"),
    ("1 90002U          24001.50000000  .00000000  00000-0  20000-4 0    02",
     "2 90002  99.5000  30.0000 0012000  90.0000  10.0000 13.70000000    03"),
    ("1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
     "2 90004   0.0500  80.0000 0002000 200.0000 100.0000  1.00270000    03"),
    ("1 90005U          24001.50000000  .00000000  00000-0  00000+0 0    08",
     "2 90005  63.4000 300.0000 7400000 270.0000  10.0000  2.00620000    03"),
]
DAY0 = 27029.5
START = Epoch.from_days_since_1950(DAY0, TimeSystem.UTC)
END = START + TimeSpan.from_days(1.0)


@pytest.fixture
def world(tmp_path):
    path = tmp_path / "five.tle"
    path.write_text("".join(f"{a}\n{b}\n" for a, b in ORBITS))
    catalog = TLECatalog.from_tle_file(str(path))
    constellation = Constellation.from_tle_catalog(catalog)
    sat = constellation[constellation.keys()[0]]
    site = Observatory(40.0, -105.0, 1.6)
    # An observation along the line of sight to the first member.
    r = sat.get_state_at_epoch(START).position
    ra = math.degrees(math.atan2(r.y, r.x - 6378.0)) % 360.0
    dec = math.degrees(math.asin(r.z / math.dist((r.x, r.y, r.z), (6378.0, 0.0, 0.0))))
    obs = Observation(Sensor(0.001), START, TopocentricElements(ra, dec),
                      CartesianVector(6378.0, 0.0, 0.0))
    return {"c": constellation, "sat": sat, "site": site, "obs": obs, "catalog": catalog,
            "key": constellation.keys()[0], "state": sat.keplerian_state}


def ephemeris_summary(ephemerides):
    return {k: None if e is None else repr(e) for k, e in ephemerides.items()}


# name: (call with a progress callback, what the result is compared by,
#        changes refused while it runs, reads refused while it runs)
OPERATIONS = {
    "get_ephemeris": (
        lambda w, p: w["c"].get_ephemeris(START, END, TimeSpan.from_minutes(10), progress=p),
        ephemeris_summary,
        [lambda w: w["c"].clear(), lambda w: w["c"].add("new", Satellite()),
         lambda w: setattr(w["c"], "name", "renamed")],
        [lambda w: w["c"].count, lambda w: w["c"].keys()]),
    "get_horizon_access_report": (
        lambda w, p: w["c"].get_horizon_access_report(w["site"], START, END, 10.0,
                                                      TimeSpan.from_minutes(1), progress=p),
        lambda r: [repr(a) for a in r.accesses],
        [lambda w: w["c"].clear(), lambda w: w["c"].remove(w["key"])],
        [lambda w: w["c"].get(w["sat"].id)]),
    "get_ca_report_vs_many": (
        lambda w, p: w["c"].get_ca_report_vs_many(START, END, 50.0, progress=p),
        lambda r: [repr(a) for a in r.close_approaches],
        [lambda w: w["c"].clear()],
        []),
    "get_ca_report_vs_one": (
        lambda w, p: w["c"].get_ca_report_vs_one(w["sat"], START, END, 50.0, progress=p),
        lambda r: [repr(a) for a in r.close_approaches],
        [lambda w: w["c"].clear(), lambda w: setattr(w["sat"], "name", "renamed"),
         lambda w: setattr(w["sat"], "keplerian_state", w["state"])],
        [lambda w: w["sat"].keplerian_state]),
    "get_associations": (
        lambda w, p: w["obs"].get_associations(w["c"], progress=p),
        lambda found: [repr(a) for a in found],
        [lambda w: w["c"].clear(), lambda w: w["c"].add("new", Satellite()),
         lambda w: setattr(w["obs"], "declination", 0.0)],
        [lambda w: w["c"].keys()]),
}


def refusals(world, actions):
    """What each action raised (None if it ran)."""
    out = []
    for action in actions:
        try:
            action(world)
            out.append(None)
        except RuntimeError as error:
            out.append(str(error))
    return out


def from_another_thread(world, actions):
    out = []
    worker = threading.Thread(target=lambda: out.extend(refusals(world, actions)))
    worker.start()
    worker.join()
    return out


@pytest.mark.parametrize("disturb", [refusals, from_another_thread],
                         ids=["callback", "other thread"])
@pytest.mark.parametrize("name", OPERATIONS)
def test_changes_while_the_call_runs_are_refused_and_lose_nothing(world, name, disturb):
    run, summary, changes, reads = OPERATIONS[name]
    undisturbed = summary(run(world, None))
    seen = []

    def progress(done, total):
        if not seen:
            seen.append((disturb(world, changes), disturb(world, reads)))

    result = summary(run(world, progress))

    assert seen, "progress was never called"
    changed, read = seen[0]
    assert changed == ["Already borrowed"] * len(changes)
    assert read == ["Already mutably borrowed"] * len(reads)
    assert result == undisturbed
    assert refusals(world, reads) == [None] * len(reads)  # released after the call


@pytest.mark.parametrize("name", OPERATIONS)
def test_a_callback_that_raises_ends_the_call_and_releases_what_it_held(world, name):
    run, _, changes, _ = OPERATIONS[name]

    def progress(done, total):
        raise KeyboardInterrupt

    with pytest.raises(KeyboardInterrupt):
        run(world, progress)

    assert refusals(world, changes) == [None] * len(changes)


def test_an_observatory_read_by_a_call_may_be_read_but_not_changed(world):
    site = world["site"]
    seen = []

    def progress(done, total):
        if not seen:
            seen.append(refusals(world, [lambda w: w["site"].latitude,
                                         lambda w: setattr(w["site"], "latitude", 0.0)]))

    world["c"].get_horizon_access_report(site, START, END, 10.0, TimeSpan.from_minutes(1),
                                         progress=progress)

    assert seen == [[None, "Already borrowed"]]


class HookedDays:
    """Days since 1950 whose reading runs `hook` first: Python code running
    in the middle of the call, as another thread does while it has let go of
    the interpreter lock."""

    def __init__(self, days, hook):
        self.days, self.hook = list(days), hook

    def __len__(self):
        return len(self.days)

    def __getitem__(self, i):
        if i == 0 and self.hook:
            hook, self.hook = self.hook, None
            hook()
        return self.days[i]


@pytest.mark.parametrize("collection", ["c", "catalog", "members"])
def test_bulk_propagation_holds_what_it_propagates(world, collection):
    given = world[collection] if collection != "members" else [world["sat"]]
    target = given[0] if collection == "members" else given
    change = {"c": lambda: target.clear(), "catalog": lambda: target.clear(),
              "members": lambda: setattr(target, "name", "renamed")}[collection]
    days = DAY0 + np.linspace(0.0, 1.0, 5)
    undisturbed, _ = quorvane.propagate(given, days)
    seen = []

    states, errors = quorvane.propagate(
        given, HookedDays(days, lambda: seen.extend(from_another_thread(world, [lambda w: change()]))))

    assert seen == ["Already borrowed"]
    np.testing.assert_array_equal(states, undisturbed)
    assert not errors.any()

