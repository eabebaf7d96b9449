"""What assessing every approach adds to a catalog screening: the 30 000-object
catalog of bench/make_catalog.py screened over one day at 5 km, then every
approach assessed with default RTN sigmas (each member's covariance carried
to its approaches by SGP4's finite-difference state transition, then the
two-dimensional probability). Goal: the assessment adds less than 10 % to the
screening time. Both run in this process on the same pool; the ratio is what
counts, the absolute times move with the machine's load.
"""

import pathlib
import sys
import tempfile
import time

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "bench"))

from make_catalog import make_catalog, write_catalog  # noqa: E402

from quorvane import (Constellation, Epoch, TLECatalog, TimeSpan, TimeSystem,  # noqa: E402
                      get_thread_count)

SIGMAS_KM = (0.1, 0.5, 0.1)
RADIUS_KM = 0.02


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "catalog_30000.tle"
        write_catalog(make_catalog(30000, 1), path)
        constellation = Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(path)))
    start = Epoch.from_iso("2026-12-10T00:00:00", TimeSystem.UTC)
    began = time.perf_counter()
    report = constellation.get_ca_report_vs_many(start, start + TimeSpan.from_days(1.0), 5.0)
    screened = time.perf_counter()
    probabilities = report.assess(SIGMAS_KM, RADIUS_KM)
    assessed = time.perf_counter()
    screening, assessment = screened - began, assessed - screened
    members = len({a.primary_id for a in report.close_approaches} |
                  {a.secondary_id for a in report.close_approaches})
    print(f"30 000 objects, 1 day, 5 km, {get_thread_count()} threads")
    print(f"  approaches                   {len(probabilities)} ({members} members)")
    print(f"  screening                    {screening:.2f} s")
    print(f"  assessment                   {assessment:.3f} s "
          f"({100 * assessment / screening:.2f} % of the screening; goal < 10 %)")
    print(f"  largest probability          {np.max(probabilities, initial=0.0):.3e} "
          f"(sigmas R, T, N {SIGMAS_KM} km, radius {RADIUS_KM * 1000:g} m)")


if __name__ == "__main__":
    main()
