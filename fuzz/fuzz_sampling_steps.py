"""Sampling steps and windows set by the caller: ephemerides, plot series
and horizon access either answer or refuse with ValueError, within the
memory and time libFuzzer allows (-rss_limit_mb, -timeout), for any step
from nanoseconds to years."""

import atheris

from common import run

from quorvane._quorvane.bodies import Constellation, Observatory, Satellite
from quorvane._quorvane.elements import TLE
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch, TimeSpan

LINES = ("1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
         "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07")
START = Epoch.from_days_since_1950(27029.5, TimeSystem.UTC)
SITE = Observatory(40.0, -105.0, 1.6)


def span(provider):
    """A time span from -1e4 to 1e4 days, spread over its magnitudes."""
    magnitude = 10.0 ** provider.ConsumeFloatInRange(-14.0, 4.0)
    return TimeSpan.from_days(magnitude if provider.ConsumeBool() else -magnitude)


def test_one_input(data: bytes) -> None:
    provider = atheris.FuzzedDataProvider(data)
    sat = Satellite.from_tle(TLE.from_lines(*LINES))
    end = START + span(provider)
    step = span(provider)
    which = provider.ConsumeIntInRange(0, 3)
    try:
        if which == 0:
            sat.get_ephemeris(START, end, step)
        elif which == 1:
            sat.get_plot_data(START, end, step)
        elif which == 2:
            c = Constellation()
            c.add("one", sat)
            c.get_horizon_access_report(SITE, START, end, 10.0, step)
        else:
            sat.get_observatory_access_report([SITE], START, end, 10.0, step)
    except ValueError:
        pass


if __name__ == "__main__":
    run(test_one_input)
