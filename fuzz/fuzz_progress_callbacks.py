"""Progress callbacks that change, read or reuse what the call works on: the
call ends with its result or the callback's own exception, every change or
read of a held object is refused with RuntimeError ("Already borrowed",
"Already mutably borrowed"), and the objects are usable again afterwards."""

import os
import tempfile

import atheris

from common import run

from quorvane._quorvane.bodies import Constellation, Observatory, Satellite
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import TLE
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch, TimeSpan

ORBITS = [
    ("1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
     "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07"),
    ("1 90006U          24001.50000000  .00000000  00000-0  10000-3 0    04",
     "2 90006  51.6000 247.0100 0005000 130.0000 325.0200 15.50000000    02"),
    ("1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
     "2 90004   0.0500  80.0000 0002000 200.0000 100.0000  1.00270000    03"),
]
START = Epoch.from_days_since_1950(27029.5, TimeSystem.UTC)
END = START + TimeSpan.from_hours(2.0)
SITE = Observatory(40.0, -105.0, 1.6)
REFUSALS = ("Already borrowed", "Already mutably borrowed")


class Stop(Exception):
    """Raised by a callback to end the call."""


PATH = os.path.join(tempfile.mkdtemp(prefix="progress-fuzz-"), "three.tle")
with open(PATH, "w") as stream:
    stream.write("".join(f"{a}\n{b}\n" for a, b in ORBITS))


def constellation():
    return Constellation.from_tle_catalog(TLECatalog.from_tle_file(PATH))


def operations(c, sat):
    return [
        lambda p: c.get_ephemeris(START, END, TimeSpan.from_minutes(10), progress=p),
        lambda p: c.get_horizon_access_report(SITE, START, END, 5.0, TimeSpan.from_minutes(1),
                                              progress=p),
        lambda p: c.get_ca_report_vs_many(START, END, 100.0, progress=p),
        lambda p: c.get_ca_report_vs_one(sat, START, END, 100.0, progress=p),
    ]


def actions(c, sat, other):
    return [
        c.clear,
        lambda: c.add("new", Satellite()),
        lambda: c.remove(c.keys()[0]),
        lambda: setattr(c, "name", "renamed"),
        lambda: c.count,
        lambda: c.get_states_at_epoch(START),
        lambda: setattr(sat, "name", "renamed"),
        lambda: sat.get_state_at_epoch(START),
        lambda: setattr(SITE, "latitude", 41.0),
        lambda: SITE.latitude,
        lambda: other.get_ephemeris(START, END, TimeSpan.from_minutes(30)),
        lambda: c.get_ephemeris(START, END, TimeSpan.from_minutes(30)),
    ]


def test_one_input(data: bytes) -> None:
    provider = atheris.FuzzedDataProvider(data)
    c, other = constellation(), constellation()
    sat = Satellite.from_tle(TLE.from_lines(*ORBITS[0]))
    call = provider.PickValueInList(operations(c, sat))
    plan = [provider.ConsumeIntInRange(0, 13) for _ in range(provider.ConsumeIntInRange(0, 6))]
    todo = actions(c, sat, other)

    def progress(done, total):
        if not 0 <= done <= total:
            raise AssertionError(f"progress({done}, {total})")
        if not plan:
            return
        step = plan.pop(0)
        if step == 12:
            raise Stop()
        if step == 13:
            return
        try:
            todo[step]()
        except RuntimeError as error:
            if str(error) not in REFUSALS:
                raise

    try:
        call(progress)
    except Stop:
        pass
    # Nothing stays held.
    c.clear()
    sat.name = "after"
    SITE.latitude = 40.0


if __name__ == "__main__":
    run(test_one_input)
