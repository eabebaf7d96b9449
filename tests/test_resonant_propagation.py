"""Resonant orbits far from their epoch.

The resonance integration advances in fixed 720-minute steps from epoch, so
going on from where the previous time left it gives the bits of starting
afresh: times in order (one batch, or successive calls) and the same times
in reverse (each integration from the start) agree exactly. The `sgp4`
package (Vallado's SGP4, WGS-72, mode 'a') is the black-box reference: its
resonance integration rounds differently, a difference that grows with the
steps taken, 1e-5 km after a few days, up to 2e-4 km (2e-7 km/s near the
perigee of the 12-hour orbit) after a few hundred days and beyond. Beyond
1e5 days from epoch a resonant set fails at once instead of integrating for
ever: code 7, unless its drag terms fail first.
"""

import subprocess
import sys
import textwrap

import numpy as np
import pytest
from sgp4.api import WGS72, Satrec

from quorvane import propagate
from quorvane._quorvane.bodies import Satellite
from quorvane._quorvane.elements import TLE
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch

# Verification sets of the `sgp4` package: 24-hour and 12-hour resonance.
SYNCHRONOUS = ("1 26900U 01039A   06106.74503247  .00000045  00000-0  10000-3 0  8290",
               "2 26900   0.0164 266.5378 0003319  86.1794 182.2590  1.00273847 16981")
HALF_DAY = ("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
            "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656")
GEO_WITHOUT_DRAG = ("1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
                    "2 90004   0.0500  80.0000 0002000 200.0000 100.0000  1.00270000    03")
JD_OF_DAY_0 = 2433281.5  # Julian date of day 0.0 (1949-12-31 00:00 UTC)
BOUND_DAYS = 1e5


def epoch_day(lines):
    parsed = Satrec.twoline2rv(*lines, WGS72)
    return parsed.jdsatepoch - JD_OF_DAY_0 + parsed.jdsatepochF, parsed


def sgp4_states(lines, days):
    epoch, parsed = epoch_day(lines)
    ref = Satrec()
    ref.sgp4init(WGS72, "a", parsed.satnum, epoch, parsed.bstar, parsed.ndot, parsed.nddot,
                 parsed.ecco, parsed.argpo, parsed.inclo, parsed.mo, parsed.no_kozai,
                 parsed.nodeo)
    return np.array([list(r) + list(v) for _, r, v in
                     (ref.sgp4_tsince((d - epoch) * 1440.0) for d in days)])


@pytest.mark.parametrize("lines", [SYNCHRONOUS, HALF_DAY], ids=["24-hour", "12-hour"])
@pytest.mark.parametrize("sign", [1.0, -1.0], ids=["after epoch", "before epoch"])
def test_times_in_order_give_the_bits_of_each_time_alone(lines, sign):
    epoch, _ = epoch_day(lines)
    days = epoch + sign * np.concatenate([np.linspace(10.0, 200.0, 397), [3000.0, 3000.25]])
    tle = TLE.from_lines(*lines)
    sat = Satellite.from_tle(TLE.from_lines(*lines))
    at = [Epoch.from_days_since_1950(d, TimeSystem.UTC) for d in days[::4]]

    in_order, errors = propagate([tle], days)
    reversed_states, _ = propagate([tle], days[::-1].copy())
    calls_in_order = [sat.get_state_at_epoch(e) for e in at]
    calls_reversed = [sat.get_state_at_epoch(e) for e in reversed(at)][::-1]

    assert not errors.any()
    np.testing.assert_array_equal(in_order[0], reversed_states[0][::-1])
    assert [repr(s.position) + repr(s.velocity) for s in calls_in_order] == [
        repr(s.position) + repr(s.velocity) for s in calls_reversed]
    expected = sgp4_states(lines, days)
    np.testing.assert_allclose(in_order[0, :, :3], expected[:, :3], rtol=0, atol=3e-4)
    np.testing.assert_allclose(in_order[0, :, 3:], expected[:, 3:], rtol=0, atol=3e-7)
    positions = [[s.position.x, s.position.y, s.position.z] for s in calls_in_order]
    np.testing.assert_allclose(positions, in_order[0, ::4, :3], rtol=1e-10)


@pytest.mark.parametrize("lines", [SYNCHRONOUS, HALF_DAY], ids=["24-hour", "12-hour"])
def test_beyond_the_bound_a_resonant_set_fails(lines):
    epoch, _ = epoch_day(lines)
    days = epoch + np.array([-1.001, 1.001, 1e7, -1e7]) * BOUND_DAYS
    states, errors = propagate([TLE.from_lines(*lines)], days)
    sat = Satellite.from_tle(TLE.from_lines(*lines))

    assert errors[0].all() and np.isnan(states[0]).all()
    assert sat.get_state_at_epoch(Epoch.from_days_since_1950(days[1], TimeSystem.UTC)) is None


def test_a_drag_free_set_beyond_the_bound_fails_as_not_finite():
    inside, beyond = 0.999 * BOUND_DAYS, 1.001 * BOUND_DAYS
    days = 27029.5 + np.array([-beyond, -inside, inside, beyond])
    _, errors = propagate([TLE.from_lines(*GEO_WITHOUT_DRAG)], days)

    assert errors[0, 0] == errors[0, 3] == 7 and 7 not in errors[0, 1:3]


def test_a_time_1e15_days_out_fails_promptly():
    code = textwrap.dedent(f"""
        import numpy as np
        from quorvane import propagate
        from quorvane._quorvane.elements import TLE
        states, errors = propagate([TLE.from_lines(*{GEO_WITHOUT_DRAG!r})], np.array([27029.5 + 1e15]))
        print(int(errors[0, 0]))
    """)
    # Before the bound, this integrated for ever.
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() not in ("", "0")
