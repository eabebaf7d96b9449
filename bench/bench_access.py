"""Horizon access and field of view over the 30 000-object example catalog
from one site: the constellation access report over one day at a 1-minute
minimum duration on 1 and 2 worker threads, against a loop of skyfield's
find_events (measured on a sample of the same satellites and scaled), the
field of view over the whole catalog at one epoch, and peak memory.

Each thread count runs in its own process (the pool is sized once per
process). Times are wall-clock; CPU time is printed beside them because a
shared machine can stretch wall time.
"""

import json
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "bench"))

from make_catalog import make_catalog, write_catalog  # noqa: E402

COUNT = 30000
SITE = (40.0, -105.0, 1.6)
START = "2026-12-10T00:00:00.000"
MIN_EL = 10.0
MIN_DURATION_MIN = 1.0
SKYFIELD_SAMPLE = 150

RUN = r"""
import json, math, resource, sys, time
import quorvane._quorvane as q
from quorvane._quorvane.bodies import Constellation, Observatory
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import TopocentricElements
from quorvane._quorvane.enums import ReferenceFrame, TimeSystem
from quorvane._quorvane.time import Epoch, TimeSpan

path, threads, lat, lon, alt, start, min_el, minutes = sys.argv[1:9]
q.set_thread_count(int(threads))
c = Constellation.from_tle_catalog(TLECatalog.from_tle_file(path))
site = Observatory(float(lat), float(lon), float(alt))
t0 = Epoch.from_iso(start, TimeSystem.UTC)
t1 = t0 + TimeSpan.from_days(1)
wall, cpu = time.perf_counter(), time.process_time()
report = c.get_horizon_access_report(site, t0, t1, float(min_el), TimeSpan.from_minutes(float(minutes)))
out = {"access_s": time.perf_counter() - wall, "access_cpu_s": time.process_time() - cpu,
       "accesses": len(report.accesses)}
# Pointing at the local zenith: right ascension the local sidereal angle.
axis = TopocentricElements(math.degrees(site.get_theta(t0)) % 360.0, float(lat))
wall, cpu = time.perf_counter(), time.process_time()
fov = site.get_field_of_view_report(t0, axis, 20.0, c, ReferenceFrame.J2000)
out.update(fov_s=time.perf_counter() - wall, fov_cpu_s=time.process_time() - cpu,
           candidates=len(fov.candidates),
           peak_rss_mb=resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)
print(json.dumps(out))
"""


def run(path, threads):
    done = subprocess.run([sys.executable, "-c", RUN, path, str(threads), *map(str, SITE), START,
                           str(MIN_EL), str(MIN_DURATION_MIN)],
                          capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def skyfield_seconds_per_satellite(records):
    from skyfield.api import EarthSatellite, load, wgs84

    ts = load.timescale(builtin=True)
    topos = wgs84.latlon(SITE[0], SITE[1], elevation_m=SITE[2] * 1000)
    t0 = ts.utc(2026, 12, 10)
    t1 = ts.utc(2026, 12, 11)
    sample = records[:: max(1, len(records) // SKYFIELD_SAMPLE)][:SKYFIELD_SAMPLE]
    sats = [EarthSatellite(l1, l2, name, ts) for name, l1, l2 in sample]
    wall, cpu = time.perf_counter(), time.process_time()
    for s in sats:
        s.find_events(topos, t0, t1, altitude_degrees=MIN_EL)
    return ((time.perf_counter() - wall) / len(sats), (time.process_time() - cpu) / len(sats))


def main():
    records = make_catalog(COUNT, 1)
    with tempfile.TemporaryDirectory() as tmp:
        path = str(pathlib.Path(tmp) / "catalog.tle")
        write_catalog(records, path)
        results = {threads: run(path, threads) for threads in (1, 2)}
    per_sat_wall, per_sat_cpu = skyfield_seconds_per_satellite(records)
    skyfield_wall, skyfield_cpu = per_sat_wall * COUNT, per_sat_cpu * COUNT
    print(f"Horizon access, {COUNT} objects, one site, 1 day, min_duration "
          f"{MIN_DURATION_MIN:g} min, min_el {MIN_EL:g} deg:")
    for threads, r in results.items():
        print(f"  {threads} thread(s): {r['access_s']:7.2f} s wall  {r['access_cpu_s']:7.2f} s CPU"
              f"  ({r['accesses']} windows)")
    best = min(r["access_s"] for r in results.values())
    print(f"  skyfield find_events loop (scaled from {SKYFIELD_SAMPLE} satellites): "
          f"{skyfield_wall:7.1f} s wall  {skyfield_cpu:7.1f} s CPU")
    print(f"  ratio to skyfield: {skyfield_wall / best:5.0f}x wall (best of 1 and 2 threads); "
          f"{skyfield_cpu / results[2]['access_cpu_s'] * 2:5.0f}x on 2 threads by CPU time "
          f"(the 2-thread CPU time shared by 2 cores)")
    r2 = results[2]
    print(f"Field of view, {COUNT} objects at one epoch, 20 deg cone, J2000: "
          f"{r2['fov_s'] * 1000:.0f} ms wall ({r2['candidates']} candidates)")
    print(f"Peak RSS: {max(r['peak_rss_mb'] for r in results.values()):.0f} MB")


if __name__ == "__main__":
    main()
