"""Catalog close-approach screening on true SGP4 states, run by the C++
program bench/screening_bench.cpp (built here in the C++ test tree, or in
the folder QUORVANE_BENCH_BUILD names):

- the 2 000-object example file (vs-many, 5 km, one day), with and without
  the broad-phase filter (the two must give the same records), with the
  count at each stage;
- a 30 000-object catalog from bench/make_catalog.py: vs-many at 5 km over
  one day on 1 and 2 threads (goal: under 10 s on 2) and over seven days on
  2 (goal: under 60 s and 2 GB), with the sampling rate (states/s) and the
  peak resident set; one low orbit against it at 10 km over one day (goal:
  under 0.2 s on 2 threads).

The shell test's survivors are printed beside those a test on mean-element
shells would keep (a test that was not conservative: the osculating radius
leaves the mean shell by tens of km). CPU seconds are printed beside wall
seconds, for runs on a busy machine. There is no reference package that
screens, so the figures are absolute; the filter's gain is the ratio of the
two 2 000-object times.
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


def run(binary, path, threads, *extra, days=1, threshold=5):
    done = subprocess.run([str(binary), str(path), str(days), str(threshold), str(threads),
                           *extra], check=True, capture_output=True, text=True)
    return json.loads(done.stdout)


def main():
    binary = cxx_program("screening_bench", "screening_bench")
    small = run(binary, ROOT / "examples" / "data" / "catalog_2000.tle", 2, "unfiltered")
    print("2 000 objects, 1 day, 5 km, 2 threads")
    print(f"  pairs whose shells meet      {small['shell_pairs']} "
          f"(mean-element shells: {small['mean_shell_pairs']})")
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
        week = run(binary, path, 2, days=7)
        single = run(binary, path, 2, "vs-one", threshold=10)
    print("30 000 objects, 1 day, 5 km")
    print(f"  pairs whose shells meet      {two['shell_pairs']} "
          f"(mean-element shells: {two['mean_shell_pairs']})")
    print(f"  candidate pairs              {two['candidate_pairs']}")
    print(f"  approaches                   {two['records']}")
    print(f"  1 thread                     {one['filtered_s']:.2f} s "
          f"({one['filtered_cpu_s']:.2f} s CPU)")
    print(f"  2 threads                    {two['filtered_s']:.2f} s "
          f"({two['filtered_cpu_s']:.2f} s CPU, {one['filtered_s'] / two['filtered_s']:.2f}x)"
          f"  goal < 10 s")
    print(f"  sampling rate, 2 threads     {two['sampling_states_per_s'] / 1e6:.1f} M states/s")
    print(f"  peak RSS                     {two['peak_rss_mb']:.0f} MB")
    print("30 000 objects, 7 days, 5 km, 2 threads")
    print(f"  approaches                   {week['records']}")
    print(f"  time                         {week['filtered_s']:.2f} s "
          f"({week['filtered_cpu_s']:.2f} s CPU)  goal < 60 s")
    print(f"  peak RSS                     {week['peak_rss_mb']:.0f} MB  goal < 2048 MB")
    print("one low orbit against 30 000 objects, 1 day, 10 km, 2 threads")
    print(f"  members whose shells meet it {single['shell_pairs']} "
          f"(mean-element shells: {single['mean_shell_pairs']})")
    print(f"  approaches                   {single['records']}")
    print(f"  time                         {single['vs_one_s']:.3f} s "
          f"({single['vs_one_cpu_s']:.3f} s CPU)  goal < 0.2 s")


if __name__ == "__main__":
    main()
