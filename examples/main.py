"""Shows what the installed quorvane offers: its submodules, their members and
the size of the worker pool; then screens the bundled catalog for close
approaches with a progress bar."""

import pathlib
import sys
import types

import quorvane
from quorvane import Constellation, TLECatalog, TimeSpan, _quorvane

CATALOG = pathlib.Path(__file__).with_name("data") / "catalog_2000.tle"


def progress_bar(done: int, total: int) -> None:
    """Called on the calling thread as the screening advances."""
    width = 40
    filled = width * done // max(total, 1)
    sys.stdout.write(f"\rscreening [{'#' * filled}{'.' * (width - filled)}] {done}/{total}")
    sys.stdout.flush()
    if done == total:
        sys.stdout.write("\n")


def main() -> None:
    print(f"quorvane worker threads: {quorvane.get_thread_count()}")
    for name in _quorvane.__all__:
        member = getattr(_quorvane, name)
        if not isinstance(member, types.ModuleType):
            print(f"{name}()")
            continue
        names = getattr(member, "__all__", [])
        print(f"{name}: {', '.join(names) if names else '(empty)'}")

    catalog = TLECatalog.from_tle_file(str(CATALOG))
    constellation = Constellation.from_tle_catalog(catalog)
    start = catalog[catalog.keys()[0]].epoch
    report = constellation.get_ca_report_vs_many(start, start + TimeSpan.from_hours(6), 5.0,
                                                 progress=progress_bar)
    print(f"{len(report.close_approaches)} approaches under 5 km among {catalog.count} "
          f"objects in 6 hours")
    if report.close_approaches:
        print("closest:", min(report.close_approaches, key=lambda a: a.distance))


if __name__ == "__main__":
    main()
