"""Catalog close-approach screening (vs-many, 5 km, one day) on true SGP4
states, run by the C++ program bench/screening_bench.cpp (built here in the
C++ test tree, or in the folder QUORVANE_BENCH_BUILD names):

- the 2 000-object example file, with and without the broad-phase filter
  (the two must give the same records), with the count at each stage;
- a 30 000-object catalog from bench/make_catalog.py on 1 and 2 threads,
  with the sampling rate (states/s) and the peak resident set.

There is no reference package that screens, so the figures are absolute;
the filter's gain is the ratio of the two 2 000-object times.
"""

import json
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "bench"))

from cxx_build import cxx_program  # noqa: E402
from make_catalog import make_catalog, write_catalog  # noqa: E402


def run(binary, path, threads, *extra):
    done = subprocess.run([str(binary), str(path), "1", "5", str(threads), *extra],
                          check=True, capture_output=True, text=True)
    return json.loads(done.stdout)


def main():
    binary = cxx_program("screening_bench", "screening_bench")
    small = run(binary, ROOT / "examples" / "data" / "catalog_2000.tle", 2, "unfiltered")
    print("2 000 objects, 1 day, 5 km, 2 threads")
    print(f"  pairs whose shells meet      {small['shell_pairs']}")
    print(f"  pair-intervals passed on     {small['visits']} (by the broad phase)")
    print(f"  candidate pairs              {small['candidate_pairs']}")
    print(f"  local minima refined         {small['brackets']}")
    print(f"  approaches                   {small['records']}")
    print(f"  with the filter              {small['filtered_s']:.2f} s")
    print(f"  without the filter           {small['unfiltered_s']:.2f} s "
          f"({small['unfiltered_s'] / small['filtered_s']:.1f}x slower)")
    print(f"  same records                 {small['same_records']}")

    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / "catalog_30000.tle"
        write_catalog(make_catalog(30000, 1), path)
        one = run(binary, path, 1)
        two = run(binary, path, 2)
    print("30 000 objects, 1 day, 5 km")
    print(f"  pairs whose shells meet      {two['shell_pairs']}")
    print(f"  candidate pairs              {two['candidate_pairs']}")
    print(f"  approaches                   {two['records']}")
    print(f"  1 thread                     {one['filtered_s']:.2f} s "
          f"({one['filtered_cpu_s']:.2f} s CPU)")
    print(f"  2 threads                    {two['filtered_s']:.2f} s "
          f"({two['filtered_cpu_s']:.2f} s CPU, {one['filtered_s'] / two['filtered_s']:.2f}x)")
    print(f"  sampling rate, 2 threads     {two['sampling_states_per_s'] / 1e6:.1f} M states/s")
    print(f"  peak RSS                     {two['peak_rss_mb']:.0f} MB")


if __name__ == "__main__":
    main()
