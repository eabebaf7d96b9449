"""Builds a C++ benchmark program of this repository in the C++ test tree
(or in the folder QUORVANE_BENCH_BUILD names) and returns its path."""

import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = pathlib.Path(os.environ.get("QUORVANE_BENCH_BUILD", ROOT / "build" / "cxx-tests"))


def cxx_program(target, relative_path):
    bin_dir = pathlib.Path(sys.executable).parent
    # A folder configured before keeps its options (a developer's own build
    # with the extension, say); only a new one is configured here.
    if not (BUILD / "CMakeCache.txt").exists():
        subprocess.run([str(bin_dir / "cmake"), "-S", str(ROOT), "-B", str(BUILD), "-G", "Ninja",
                        f"-DCMAKE_MAKE_PROGRAM={bin_dir / 'ninja'}",
                        "-DQUORVANE_BUILD_EXTENSION=OFF", "-DQUORVANE_BUILD_CXX_TESTS=ON"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run([str(bin_dir / "cmake"), "--build", str(BUILD), "-j2", "--target", target],
                   check=True, stdout=subprocess.DEVNULL)
    return BUILD / relative_path
