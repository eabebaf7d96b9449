"""Bulk propagation from Python into NumPy arrays: quorvane.propagate (grid,
zipped, J2000) on one and two pool threads, and Constellation.get_ephemeris,
against the `sgp4` package's vectorised SatrecArray on the same 1000 mixed
LEO/MEO/GEO element sets x 1441 one-minute times, measured in the same run;
then quorvane.distributed.screen on a two-worker local Dask cluster against
the single-process screening of a generated 30 000-object catalog
(QUORVANE_BENCH_SCREENING_COUNT sets another size).

The pool's size is fixed once per process, so each thread count runs in its
own child process (this script with --measure THREADS). Each child times the
reference and our calls in turn, best of five. On one thread the clock is the
process's CPU time (the calling thread does all the work), which other load
on the machine hardly moves; on two threads it is the wall clock, which it
does: the scaling line means little on a busy machine.
"""

import json
import os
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
REPEATS = 5
JD_OF_DAY_0 = 2433281.5  # Julian date of day 0.0 of the count since 1950
STATES = SETS * TIMES


def first_epoch_day(lines):
    first = Satrec.twoline2rv(lines[0], lines[1], WGS72)
    return first.jdsatepoch - JD_OF_DAY_0 + first.jdsatepochF


def reference_calls(lines, days):
    """SatrecArray in TEME, and with the TEME -> J2000 rotation by pyerfa
    (equation of the equinoxes, then IAU-1976/1980 precession-nutation
    transposed, one matrix per time; TT ~ UTC + 69.184 s)."""
    sats = SatrecArray([Satrec.twoline2rv(lines[k], lines[k + 1], WGS72)
                        for k in range(0, len(lines), 2)])
    jd = np.full(TIMES, JD_OF_DAY_0) + np.floor(days)
    fr = days - np.floor(days)

    def teme():
        errors, _, _ = sats.sgp4(jd, fr)
        assert not errors.any()

    def j2000():
        _, r, v = sats.sgp4(jd, fr)
        tt1, tt2 = jd, fr + 69.184 / 86400.0
        ee = erfa.eqeq94(tt1, tt2)
        c, s = np.cos(ee), np.sin(ee)
        rz = np.zeros((TIMES, 3, 3))
        rz[:, 0, 0], rz[:, 0, 1], rz[:, 1, 0], rz[:, 1, 1], rz[:, 2, 2] = c, s, -s, c, 1.0
        m = np.transpose(rz @ erfa.pnm80(tt1, tt2), (0, 2, 1))
        np.einsum("tij,stj->sti", m, r)
        np.einsum("tij,stj->sti", m, v)

    return teme, j2000


def measure(threads, path):
    """Best rates (states/s) of each call, ours and the reference's in turn."""
    import quorvane
    from quorvane import Constellation, Epoch, ReferenceFrame, TimeSpan, TimeSystem, TLECatalog

    quorvane.set_thread_count(threads)
    clocks = {"cpu": time.process_time, "wall": time.perf_counter}
    lines = path.read_text().splitlines()
    catalog = TLECatalog.from_tle_file(str(path))
    constellation = Constellation.from_tle_catalog(catalog)
    tles = [catalog[k] for k in catalog.keys()]
    day0 = first_epoch_day(lines)
    days = day0 + np.arange(TIMES) / 1440.0
    out = (np.empty((SETS, TIMES, 6)), np.empty((SETS, TIMES), dtype=np.uint8))
    members = [constellation[k] for k in constellation.keys()]
    pairs = [members[k % SETS] for k in range(STATES)]
    pair_days = days[np.arange(STATES) % TIMES]
    end = Epoch.from_days_since_1950(day0 + 1.0, TimeSystem.UTC)
    minute = TimeSpan.from_minutes(1.0)
    builds = []

    def ephemerides():
        # A start a millisecond later each run (the cache key's resolution),
        # so no satellite's cached ephemeris answers.
        start = Epoch.from_days_since_1950(day0 + len(builds) * 1e-3 / 86400.0, TimeSystem.UTC)
        builds.append(constellation.get_ephemeris(start, end, minute))

    teme, j2000 = reference_calls(lines, days)
    calls = {
        "satrec_array": teme,
        "satrec_array_erfa": j2000,
        "grid": lambda: quorvane.propagate(constellation, days),
        "grid_tles": lambda: quorvane.propagate(tles, days),
        "grid_out": lambda: quorvane.propagate(constellation, days, out=out),
        "zipped": lambda: quorvane.propagate(pairs, pair_days, zipped=True),
        "j2000": lambda: quorvane.propagate(constellation, days, frame=ReferenceFrame.J2000),
    }
    if threads == 1:
        calls["constellation_ephemeris"] = ephemerides
    best = {clock: {name: 0.0 for name in calls} for clock in clocks}
    for _ in range(REPEATS):
        for name, call in calls.items():
            started = {clock: read() for clock, read in clocks.items()}
            call()
            for clock, read in clocks.items():
                best[clock][name] = max(best[clock][name], STATES / (read() - started[clock]))
    return best


def dask_screening(count):
    """Seconds of the single-process screening (pool of two) and of the
    distributed one on two one-thread workers, of a generated catalog of
    `count` objects over a day at 5 km, with the workers' peak memory."""
    import resource

    import quorvane
    from dask.distributed import Client, LocalCluster
    from make_catalog import make_catalog, write_catalog
    from quorvane import Constellation, Epoch, TimeSystem, TLECatalog
    from quorvane.distributed import screen

    quorvane.set_thread_count(2)
    with tempfile.TemporaryDirectory() as tmp:
        path = pathlib.Path(tmp) / "catalog.tle"
        write_catalog(make_catalog(count, 1), path)
        constellation = Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(path)))
    start = Epoch.from_days_since_1950(28103.0, TimeSystem.UTC)
    end = Epoch.from_days_since_1950(28104.0, TimeSystem.UTC)
    began = time.perf_counter()
    single = constellation.get_ca_report_vs_many(start, end, 5.0)
    single_seconds = time.perf_counter() - began
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        # Workers started and their pools sized on an hour's window first.
        screen(constellation, start, Epoch.from_days_since_1950(28103.04, TimeSystem.UTC), 5.0,
               client=client)
        began = time.perf_counter()
        spread = screen(constellation, start, end, 5.0, client=client)
        spread_seconds = time.perf_counter() - began
        peak_kb = client.run(lambda: resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
    assert len(spread.close_approaches) == len(single.close_approaches)
    return {"single": single_seconds, "dask": spread_seconds,
            "records": len(single.close_approaches), "count": count,
            "worker_peak_mb": max(peak_kb.values()) / 1024.0}


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--measure":
        print(json.dumps(measure(int(sys.argv[2]), pathlib.Path(sys.argv[3]))))
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--dask":
        print(json.dumps(dask_screening(int(sys.argv[2]))))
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

    print(f"Bulk propagation, {SETS} LEO/MEO/GEO sets x {TIMES} times (load average "
          f"{os.getloadavg()[0]:.1f}); ratios against SatrecArray in the same process:")
    for threads, clock in ((1, "cpu"), (2, "wall")):
        rates = runs[threads][clock]
        reference = rates["satrec_array"]
        goals = {"grid": 15.0, "j2000": 10.0, "constellation_ephemeris": 10.0} if threads == 1 else {}
        names = {
            "grid": "propagate(Constellation), TEME",
            "grid_tles": "propagate(list of TLE), TEME",
            "grid_out": "propagate(Constellation, out=), TEME",
            "zipped": "propagate(zipped=True), TEME",
            "j2000": "propagate(frame=J2000)",
            "constellation_ephemeris": "Constellation.get_ephemeris, 1-min step",
            "satrec_array": "sgp4.api.SatrecArray.sgp4",
            "satrec_array_erfa": "SatrecArray + pyerfa J2000 rotation",
        }
        print(f" {threads} thread{'s' if threads > 1 else ''} ({clock} clock):")
        for name, label in names.items():
            if name not in rates:
                continue
            ratio = rates[name] / reference
            goal = goals.get(name)
            mark = "" if goal is None else f"   goal >= {goal:g}x: {'met' if ratio >= goal else 'MISSED'}"
            print(f"  {label:42s} {rates[name] / 1e6:7.2f} M/s {ratio:6.2f}x{mark}")
        if threads == 1:
            print(f"  {'J2000 against SatrecArray + pyerfa':42s} {'':11s}"
                  f"{rates['j2000'] / rates['satrec_array_erfa']:6.2f}x")
    for mode in ("grid", "zipped", "j2000"):
        scaling = runs[2]["wall"][mode] / runs[1]["wall"][mode]
        print(f" 2 threads / 1 thread (wall), {mode:6s}: {scaling:5.2f}x   goal >= 1.8x: "
              f"{'met' if scaling >= 1.8 else 'MISSED'}")
    count = int(os.environ.get("QUORVANE_BENCH_SCREENING_COUNT", "30000"))
    try:
        done = subprocess.run([sys.executable, __file__, "--dask", str(count)], check=True,
                              capture_output=True, text=True)
    except subprocess.CalledProcessError as error:
        print(f" Dask screening skipped: {error.stderr.strip().splitlines()[-1]}")
        return
    dask = json.loads(done.stdout)
    ratio = dask["dask"] / dask["single"]
    print(f" Screening {dask['count']} objects over a day at 5 km ({dask['records']} records): "
          f"single process (2 threads) {dask['single']:.1f} s; Dask, 2 workers x 1 thread, "
          f"2 chunks = 3 blocks, {dask['dask']:.1f} s = {ratio:.2f}x   goal <= 1.5x: "
          f"{'met' if ratio <= 1.5 else 'MISSED'}; worker peak memory "
          f"{dask['worker_peak_mb']:.0f} MB")


if __name__ == "__main__":
    main()
