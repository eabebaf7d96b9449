"""Orbit determination: a batch-least-squares fit of 300 simulated angle and
range observations of a low orbit with drag estimated (fit time, time per
iteration, and the Jacobian phase on 1 and 2 worker threads from the
timing lines), against scipy's least_squares on the same weighted residuals
formed in Python from the system's own states; and the association of one
observation against the 30 000-object example catalog, against propagating
the same catalog to the same instant with the sgp4 package's SatrecArray.

Each thread count runs in its own process (the pool is sized once per
process). Times are the best of several runs, wall-clock.
"""

import json
import pathlib
import subprocess
import sys
import tempfile
import time

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "bench"))
sys.path.insert(0, str(ROOT / "tests"))

from make_catalog import make_catalog, write_catalog  # noqa: E402

COUNT = 30000
REPEATS = 7

RUN = r"""
import json, math, os, sys, time
sys.path.insert(0, sys.argv[3])
import numpy as np
import quorvane._quorvane as q
from quorvane._quorvane.bodies import Constellation
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import CartesianVector, TopocentricElements
from quorvane._quorvane.estimation import BatchLeastSquares, Observation
from quorvane._quorvane.time import Epoch
from quorvane._quorvane.enums import TimeSystem
import test_estimation as t

path, threads = sys.argv[1], int(sys.argv[2])
q.set_thread_count(threads)
sites = [t.RADAR, t.overhead_site(t.LEO, t.DAY0, 0.01, 0.02)] + t.OPTICAL
tracks = t.simulate(t.LEO, sites, t.DAY0 - 2.0, t.DAY0, 30.0 / 86400.0, seed=7, limit=300)
obs = [t.observation_of(k) for k in tracks]
start = t.a_priori(t.LEO)
fits, iterations = [], 0
for _ in range(int(sys.argv[4])):
    bls = BatchLeastSquares(obs, start)
    bls.estimate_drag = True
    wall = time.perf_counter()
    bls.solve()
    fits.append(time.perf_counter() - wall)
    iterations = bls.iteration_count
out = {"fit_s": min(fits), "iterations": iterations, "converged": bls.converged,
       "wrms": bls.weighted_rms, "measurements": sum(2 + (k.range is not None) for k in tracks)}

catalog = Constellation.from_tle_catalog(TLECatalog.from_tle_file(path))
key = catalog.keys()[len(catalog.keys()) // 2]
member = catalog[key]
epoch = Epoch.from_iso("2026-12-10T06:00:00.000", TimeSystem.UTC)
observer = (6378.0, 0.0, 0.0)
r = member.get_state_at_epoch(epoch).position
rho = np.array([r.x, r.y, r.z]) - np.array(observer)
ob = Observation(t.Sensor(0.001), epoch,
                 TopocentricElements(math.degrees(math.atan2(rho[1], rho[0])) % 360.0,
                                     math.degrees(math.asin(rho[2] / np.linalg.norm(rho)))),
                 CartesianVector(*observer))
times = []
for _ in range(int(sys.argv[4])):
    wall = time.perf_counter()
    found = ob.get_associations(catalog)
    times.append(time.perf_counter() - wall)
out.update(assoc_s=min(times), associations=len(found),
           found_member=any(a.satellite_id == key for a in found))
print(json.dumps(out))
"""

TIMED = r"""
import os, sys
sys.path.insert(0, sys.argv[2])
import quorvane._quorvane as q
q.set_thread_count(int(sys.argv[1]))
import test_estimation as t
from quorvane._quorvane.estimation import BatchLeastSquares
sites = [t.RADAR, t.overhead_site(t.LEO, t.DAY0, 0.01, 0.02)] + t.OPTICAL
tracks = t.simulate(t.LEO, sites, t.DAY0 - 2.0, t.DAY0, 30.0 / 86400.0, seed=7, limit=300)
obs = [t.observation_of(k) for k in tracks]
for _ in range(int(sys.argv[3])):
    bls = BatchLeastSquares(obs, t.a_priori(t.LEO))
    bls.estimate_drag = True
    bls.solve()
"""


def seconds(text):
    for unit, scale in (("ns", 1e-9), ("µs", 1e-6), ("ms", 1e-3), ("s", 1.0)):
        if text.endswith(unit):
            return float(text[: -len(unit)]) * scale
    raise ValueError(text)


def jacobian_seconds(threads):
    """Best Jacobian-phase time of one iteration, from the timing lines."""
    env = dict(__import__("os").environ, QUORVANE_BLS_TIMING="1")
    done = subprocess.run([sys.executable, "-c", TIMED, str(threads), str(ROOT / "tests"),
                           str(REPEATS)], capture_output=True, text=True, check=True, env=env)
    return min(seconds(line.split()[3]) for line in done.stderr.splitlines()
               if line.startswith("BLS timing: jacobians "))


def run(path, threads):
    done = subprocess.run([sys.executable, "-c", RUN, path, str(threads), str(ROOT / "tests"),
                           str(REPEATS)], capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def scipy_fit_seconds():
    """scipy's least_squares from the same start on residuals formed in Python."""
    import math

    import numpy as np
    from scipy.optimize import least_squares

    import test_estimation as t
    from quorvane._quorvane.bodies import Satellite
    from quorvane._quorvane.elements import EquinoctialElements, KeplerianState
    from quorvane._quorvane.enums import KeplerianType, ReferenceFrame
    from quorvane._quorvane.estimation import BatchLeastSquares

    sites = [t.RADAR, t.overhead_site(t.LEO, t.DAY0, 0.01, 0.02)] + t.OPTICAL
    tracks = t.simulate(t.LEO, sites, t.DAY0 - 2.0, t.DAY0, 30.0 / 86400.0, seed=7, limit=300)
    bls = BatchLeastSquares([t.observation_of(k) for k in tracks], t.a_priori(t.LEO))
    bls.max_iterations = 0
    bls.solve()
    start = bls.current_estimate
    epoch = start.keplerian_state.epoch
    days = [t.utc(k.day) for k in tracks]

    def residuals(x):
        sat = Satellite.from_tle(start.to_tle())
        sat.keplerian_state = KeplerianState(epoch, EquinoctialElements(*x).to_keplerian(),
                                             ReferenceFrame.TEME, KeplerianType.MeanKozaiGP)
        out = []
        for k, day in zip(tracks, days):
            r = sat.get_state_at_epoch(day).position
            rho = np.array([r.x, r.y, r.z]) - k.observer
            d = np.linalg.norm(rho)
            ra = math.degrees(math.atan2(rho[1], rho[0])) % 360.0
            out += [((k.right_ascension - ra + 180.0) % 360.0 - 180.0) / k.site.angular_noise,
                    (k.declination - math.degrees(math.asin(rho[2] / d))) / k.site.angular_noise]
            if k.range is not None:
                out.append((k.range - d) / k.site.range_noise)
        return np.array(out)

    wall = time.perf_counter()
    least_squares(residuals, t.equinoctial(start), x_scale=[1e-5] * 4 + [1e-3, 1e-5])
    return time.perf_counter() - wall


def sgp4_catalog_seconds(records):
    from sgp4.api import SatrecArray, Satrec

    sats = SatrecArray([Satrec.twoline2rv(l1, l2) for _, l1, l2 in records])
    jd, fr = np.array([2461384.5]), np.array([0.25])
    best = float("inf")
    for _ in range(REPEATS):
        wall = time.perf_counter()
        sats.sgp4(jd, fr)
        best = min(best, time.perf_counter() - wall)
    return best


def main():
    records = make_catalog(COUNT, 1)
    with tempfile.TemporaryDirectory() as tmp:
        path = str(pathlib.Path(tmp) / "catalog.tle")
        write_catalog(records, path)
        results = {threads: run(path, threads) for threads in (1, 2)}
    jac = {threads: jacobian_seconds(threads) for threads in (1, 2)}
    scipy_s = scipy_fit_seconds()
    sgp4_s = sgp4_catalog_seconds(records)
    r1, r2 = results[1], results[2]
    print(f"Batch least squares, {r2['measurements']} measurements (300 observations), drag "
          f"estimated: {r2['iterations']} iterations, converged {r2['converged']}, "
          f"weighted RMS {r2['wrms']:.3f}")
    for threads, r in results.items():
        print(f"  {threads} thread(s): fit {r['fit_s'] * 1e3:7.2f} ms, "
              f"{r['fit_s'] / r['iterations'] * 1e3:6.2f} ms per iteration")
    print(f"  Jacobian phase per iteration: {jac[1] * 1e3:.2f} ms on 1 thread, "
          f"{jac[2] * 1e3:.2f} ms on 2; speed-up {jac[1] / jac[2]:.2f}x")
    best = min(r1["fit_s"], r2["fit_s"])
    print(f"  scipy least_squares on the same residuals (Python): {scipy_s * 1e3:.0f} ms; "
          f"ratio {scipy_s / best:.0f}x")
    print(f"Association of one observation against {COUNT} objects: "
          f"{r1['assoc_s'] * 1e3:.2f} ms on 1 thread, {r2['assoc_s'] * 1e3:.2f} ms on 2 "
          f"({r2['associations']} associated, observed member found: {r2['found_member']})")
    print(f"  sgp4 SatrecArray propagation of the same catalog to the same instant: "
          f"{sgp4_s * 1e3:.2f} ms; ratio {sgp4_s / min(r1['assoc_s'], r2['assoc_s']):.2f}x")


if __name__ == "__main__":
    main()
