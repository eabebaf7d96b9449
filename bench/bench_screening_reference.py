"""The example catalog's close approaches over one day (from 2026-12-10T00:00
UTC) at 5 and 10 km: `Constellation.get_ca_report_vs_many` against a
brute-force reference that uses only the `sgp4` package (every object every
10 s, KD-tree pairs, bisection on the range rate: tests/catalog_reference.py).
Prints the pairs under each threshold, the pairs the screening missed and
those it added, and the largest differences in distance and time of the
pairs both found (times where the relative speed exceeds 10 m/s). Takes a few minutes: the reference is slow by design.
"""

import pathlib
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests"))

from catalog_reference import catalog_approaches  # noqa: E402
from quorvane import Constellation, Epoch, TimeSpan, TimeSystem, TLECatalog  # noqa: E402

START = "2026-12-10T00:00:00Z"
CATALOG = ROOT / "examples" / "data" / "catalog_2000.tle"


def element_sets():
    lines = CATALOG.read_text().splitlines()
    return [(lines[k], lines[k + 1]) for k in range(len(lines) - 1)
            if lines[k].startswith("1 ") and lines[k + 1].startswith("2 ")]


def main():
    sets = element_sets()
    t0 = time.perf_counter()
    reference = catalog_approaches(sets, START, 1.0, 10.0)
    seconds = time.perf_counter() - t0
    index = {int(one[2:7]): k for k, (one, _) in enumerate(sets)}
    c = Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(CATALOG)))
    number = {key: c[key].to_tle().norad_id for key in c.keys()}
    start = Epoch.from_iso(START.rstrip("Z"), TimeSystem.UTC)
    print(f"brute-force reference: {len(sets)} objects, {seconds:.0f} s")
    for threshold in (5.0, 10.0):
        want = {pair: min(m.distance_km for m in minima)
                for pair, minima in reference.items()
                if min(m.distance_km for m in minima) < threshold}
        nearest = {pair: min(reference[pair], key=lambda m: m.distance_km) for pair in want}
        t0 = time.perf_counter()
        report = c.get_ca_report_vs_many(start, start + TimeSpan.from_days(1), threshold)
        screened_s = time.perf_counter() - t0
        got = {}
        for r in report.close_approaches:
            pair = tuple(sorted((index[number[r.primary_id]], index[number[r.secondary_id]])))
            got[pair] = (r.distance, (r.epoch.days_since_1950 - start.days_since_1950) * 86400.0)
        missed = sorted(set(want) - set(got), key=want.get)
        added = sorted(set(got) - set(want))
        both = set(want) & set(got)
        distance = max((abs(got[p][0] - want[p]) for p in both), default=0.0)
        # Times only where the objects pass at over 10 m/s: slower minima are flat.
        timing = max((abs(got[p][1] - nearest[p].seconds) for p in both
                      if nearest[p].relative_speed_km_s > 0.01), default=0.0)
        print(f"{threshold:4.0f} km: {len(want)} pairs, missed {len(missed)}, added {len(added)}, "
              f"largest differences {distance * 1e3:.3f} m and {timing * 1e3:.3f} ms "
              f"(screening {screened_s:.2f} s)")
        for pair in missed[:5]:
            a, b = (int(sets[k][0][2:7]) for k in pair)
            print(f"      missed {a:05d}-{b:05d} at {want[pair]:.3f} km")


if __name__ == "__main__":
    main()
