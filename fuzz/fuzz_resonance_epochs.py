"""Resonant orbits (24-hour and 12-hour) at any distance from their epoch:
the propagation returns promptly (the harness runs under libFuzzer's
-timeout), every state is finite or carries a failure code, and times in
order give the very bits of the same times in reverse order (the resonance
integration carried forward against the one started afresh)."""

import math

import atheris
import numpy as np

from common import run

from quorvane import propagate
from quorvane._quorvane.elements import TLE

EPOCH_DAY = 27029.5
# 24-hour: near-circular, about one revolution a day; 12-hour: eccentric.
LINES = {
    "sync": ("1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
             "2 90004 {inc:8.4f}  80.0000 {ecc:07d} 200.0000 100.0000 {mm:11.8f}    03"),
    "half": ("1 90005U          24001.50000000  .00000000  00000-0  00000+0 0    08",
             "2 90005 {inc:8.4f} 300.0000 {ecc:07d} 270.0000  10.0000 {mm:11.8f}    03"),
}


def element_set(provider):
    kind = provider.PickValueInList(["sync", "half"])
    if kind == "sync":
        mm = provider.ConsumeFloatInRange(0.8, 1.2)
        ecc = provider.ConsumeIntInRange(0, 100000)
    else:
        mm = provider.ConsumeFloatInRange(1.9, 2.1)
        ecc = provider.ConsumeIntInRange(500000, 800000)
    line1, line2 = LINES[kind]
    line2 = line2.format(inc=provider.ConsumeFloatInRange(0.0, 120.0), ecc=ecc, mm=mm)
    try:
        return TLE.from_lines(line1, line2)
    except ValueError:
        return None


def test_one_input(data: bytes) -> None:
    provider = atheris.FuzzedDataProvider(data)
    tle = element_set(provider)
    if tle is None:
        return
    scale = 10.0 ** provider.ConsumeIntInRange(-1, 16)
    offsets = [provider.ConsumeFloatInRange(-1.0, 1.0) * scale
               for _ in range(provider.ConsumeIntInRange(1, 8))]
    days = np.sort(EPOCH_DAY + np.array(offsets))
    if not np.isfinite(days).all():
        return
    states, errors = propagate([tle], days)
    back, back_errors = propagate([tle], days[::-1].copy())
    if not np.array_equal(errors[0], back_errors[0][::-1]) or not np.array_equal(
            states[0], back[0][::-1], equal_nan=True):
        raise AssertionError("times in order and in reverse differ")
    for state, code in zip(states[0], errors[0]):
        if code == 0 and not all(math.isfinite(v) for v in state):
            raise AssertionError(f"code 0 with state {state}")
        if code not in (0, 1, 2, 3, 4, 6, 7):
            raise AssertionError(f"code {code}")


if __name__ == "__main__":
    run(test_one_input)
