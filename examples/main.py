"""The main job: screen a catalog for close approaches.

Loads the bundled 2 000-object element-set file, builds a constellation,
screens every pair over one day at 5 km on true SGP4 states (a progress bar
on standard error), and prints the ten closest approaches with the counts of
each stage and the elapsed time.

    python examples/main.py [ELEMENT_SET_FILE]
"""

import pathlib
import sys
import time
from collections.abc import Callable

from quorvane import Constellation, Epoch, TLECatalog, TimeSpan, TimeSystem

DATA = pathlib.Path(__file__).resolve().parent / "data" / "catalog_2000.tle"
START = "2026-12-10T00:00:00"
THRESHOLD_KM = 5.0


def progress_bar(width: int = 40) -> Callable[[int, int], None]:
    """A progress callback drawing a bar on standard error."""
    def draw(done: int, total: int) -> None:
        filled = width * done // max(total, 1)
        sys.stderr.write(f"\rscreening [{'#' * filled}{'.' * (width - filled)}] "
                         f"{100 * done // max(total, 1):3d}%")
        if done >= total:
            sys.stderr.write("\n")
        sys.stderr.flush()
    return draw


def main(path: str) -> None:
    began = time.perf_counter()
    catalog = TLECatalog.from_tle_file(path)
    constellation = Constellation.from_tle_catalog(catalog)
    loaded = time.perf_counter()
    start = Epoch.from_iso(START, TimeSystem.UTC)
    end = start + TimeSpan.from_days(1.0)
    report = constellation.get_ca_report_vs_many(start, end, THRESHOLD_KM,
                                                 progress=progress_bar())
    screened = time.perf_counter()

    records = sorted(report.close_approaches, key=lambda r: r.distance)
    counts = report.screening_counts or {}
    print(f"catalog      {path}")
    print(f"window       {start.to_iso()} to {end.to_iso()} UTC, threshold {THRESHOLD_KM:g} km")
    print(f"stages       {catalog.count} element sets -> {counts.get('satellites')} satellites"
          f" -> {counts.get('shell_pairs')} pairs whose shells meet"
          f" -> {counts.get('candidate_pairs')} pairs the filter keeps"
          f" -> {counts.get('local_minima')} local minima"
          f" -> {len(records)} approaches under {THRESHOLD_KM:g} km")
    print()
    print(f"{'#':>2}  {'primary':<28} {'secondary':<28} {'TCA (UTC)':<23} "
          f"{'miss m':>9} {'km/s':>7}")
    for rank, record in enumerate(records[:10], 1):
        names = [f"{number:05d} {name or '':<22}"[:28] for number, name in (
            (record.primary_norad_id, record.primary_name),
            (record.secondary_norad_id, record.secondary_name))]
        print(f"{rank:>2}  {names[0]:<28} {names[1]:<28} {record.epoch.to_iso():<23} "
              f"{record.distance * 1000.0:9.1f} {record.relative_speed:7.3f}")
    print()
    print(f"elapsed      load {loaded - began:.2f} s, screening {screened - loaded:.2f} s")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else str(DATA))
