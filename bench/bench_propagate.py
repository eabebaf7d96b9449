"""Bulk propagation from Python into NumPy arrays: quorvane.propagate (grid,
zipped, J2000) on one and two pool threads, and Constellation.get_ephemeris,
against the `sgp4` package's vectorised SatrecArray on the same 1000 mixed
LEO/MEO/GEO element sets x 1441 one-minute times, measured in the same run.

The pool's size is fixed once per process, so each thread count is measured
in its own child process (this script run with --measure THREADS); the
reference is measured in the parent. Rates are the best of three runs.
"""

import json
import math
import pathlib
import subprocess
import sys
import tempfile
import time

import erfa
import numpy as np
from sgp4.api import WGS72, Satrec, SatrecArray

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from bench_sgp4 import mixed_sets  # noqa: E402

SETS = 1000
TIMES = 1441
REPEATS = 3
JD_OF_DAY_0 = 2433281.5  # Julian date of day 0.0 of the count since 1950


def best_rate(states, run):
    best = 0.0
    for _ in range(REPEATS):
        start = time.perf_counter()
        run()
        best = max(best, states / (time.perf_counter() - start))
    return best


def first_epoch_day(lines):
    first = Satrec.twoline2rv(lines[0], lines[1], WGS72)
    return first.jdsatepoch - JD_OF_DAY_0 + first.jdsatepochF


def measure(threads, path):
    """Rates of this process's runs with a pool of `threads` workers."""
    import quorvane
    from quorvane import Constellation, Epoch, ReferenceFrame, TimeSpan, TimeSystem, TLECatalog

    quorvane.set_thread_count(threads)
    catalog = TLECatalog.from_tle_file(str(path))
    lines = path.read_text().splitlines()
    tles = [catalog[k] for k in catalog.keys()]
    day0 = first_epoch_day(lines)
    days = day0 + np.arange(TIMES) / 1440.0
    grid_states = SETS * TIMES
    out = np.empty((SETS, TIMES, 6))
    errors = np.empty((SETS, TIMES), dtype=np.uint8)
    rates = {
        "grid": best_rate(grid_states, lambda: quorvane.propagate(tles, days)),
        "grid_out": best_rate(grid_states,
                              lambda: quorvane.propagate(tles, days, out=(out, errors))),
        "j2000": best_rate(grid_states,
                           lambda: quorvane.propagate(tles, days, frame=ReferenceFrame.J2000)),
    }
    # Zipped: satellite k % SETS at time k % TIMES, as many pairs as the grid.
    zipped_sats = [tles[k % SETS] for k in range(grid_states)]
    zipped_days = days[np.arange(grid_states) % TIMES]
    rates["zipped"] = best_rate(
        grid_states, lambda: quorvane.propagate(zipped_sats, zipped_days, zipped=True))
    if threads == 1:
        constellation = Constellation.from_tle_catalog(catalog)
        end = Epoch.from_days_since_1950(day0 + 1.0, TimeSystem.UTC)
        step = TimeSpan.from_minutes(1.0)
        runs = []

        def ephemerides():
            # A start a millisecond later each run (the cache key's resolution),
            # so no satellite's cached ephemeris answers.
            start = Epoch.from_days_since_1950(day0 + len(runs) * 1e-3 / 86400.0, TimeSystem.UTC)
            runs.append(constellation.get_ephemeris(start, end, step))

        rates["constellation_ephemeris"] = best_rate(grid_states, ephemerides)
    return rates


def satrec_array_rates(lines):
    sats = SatrecArray([Satrec.twoline2rv(lines[k], lines[k + 1], WGS72)
                        for k in range(0, len(lines), 2)])
    day0 = first_epoch_day(lines)
    days = day0 + np.arange(TIMES) / 1440.0
    jd = np.full(TIMES, JD_OF_DAY_0) + np.floor(days)
    fr = days - np.floor(days)
    result = {}

    def teme():
        result["teme"] = sats.sgp4(jd, fr)

    plain = best_rate(SETS * TIMES, teme)
    errors, _, _ = result["teme"]
    assert not errors.any()

    def j2000():
        _, r, v = sats.sgp4(jd, fr)
        # TEME -> J2000: equation of the equinoxes, then IAU-1976/1980
        # precession-nutation transposed, one matrix per time (TT ~ UTC + 69.184 s).
        tt1, tt2 = jd, fr + 69.184 / 86400.0
        npb = erfa.pnm80(tt1, tt2)
        ee = erfa.eqeq94(tt1, tt2)
        c, s = np.cos(ee), np.sin(ee)
        rz = np.zeros((TIMES, 3, 3))
        rz[:, 0, 0], rz[:, 0, 1], rz[:, 1, 0], rz[:, 1, 1], rz[:, 2, 2] = c, s, -s, c, 1.0
        teme_from_j2000 = rz @ npb
        m = np.transpose(teme_from_j2000, (0, 2, 1))
        np.einsum("tij,stj->sti", m, r)
        np.einsum("tij,stj->sti", m, v)

    with_erfa = best_rate(SETS * TIMES, j2000)
    return plain, with_erfa


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--measure":
        print(json.dumps(measure(int(sys.argv[2]), pathlib.Path(sys.argv[3]))))
        return
    lines = mixed_sets(SETS)
    with tempfile.TemporaryDirectory() as tmp:
        path = pathlib.Path(tmp) / "mixed.tle"
        path.write_text("\n".join(lines) + "\n")
        runs = {}
        for threads in (1, 2):
            done = subprocess.run([sys.executable, __file__, "--measure", str(threads), str(path)],
                                  check=True, capture_output=True, text=True)
            runs[threads] = json.loads(done.stdout)
    reference, reference_j2000 = satrec_array_rates(lines)

    one, two = runs[1], runs[2]
    print(f"Bulk propagation, {SETS} LEO/MEO/GEO sets x {TIMES} times (states/s):")
    rows = [
        ("propagate, TEME, 1 thread", one["grid"], reference, 15.0),
        ("propagate, TEME, 1 thread, out=", one["grid_out"], reference, None),
        ("propagate, TEME, 2 threads", two["grid"], reference, None),
        ("propagate, zipped, 1 thread", one["zipped"], reference, None),
        ("propagate, zipped, 2 threads", two["zipped"], reference, None),
        ("propagate, J2000, 1 thread", one["j2000"], reference, 10.0),
        ("propagate, J2000, 1 thread vs +pyerfa", one["j2000"], reference_j2000, None),
        ("propagate, J2000, 2 threads", two["j2000"], reference, None),
        ("Constellation.get_ephemeris, 1 thread", one["constellation_ephemeris"], reference,
         10.0),
        ("sgp4.api.SatrecArray.sgp4", reference, reference, None),
        ("SatrecArray + pyerfa J2000 rotation", reference_j2000, reference, None),
    ]
    for name, value, against, goal in rows:
        ratio = value / against
        mark = "" if goal is None else f"   goal >= {goal:g}x: {'met' if ratio >= goal else 'MISSED'}"
        print(f"  {name:42s} {value / 1e6:8.2f} M   {ratio:6.2f}x{mark}")
    for mode in ("grid", "zipped", "j2000"):
        scaling = two[mode] / one[mode]
        print(f"  2 threads / 1 thread, {mode:6s}: {scaling:5.2f}x   goal >= 1.8x: "
              f"{'met' if scaling >= 1.8 else 'MISSED'}")


if __name__ == "__main__":
    main()
