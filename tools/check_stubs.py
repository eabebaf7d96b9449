"""Compares the .pyi stubs with the runtime module (mypy's stubtest).

The two function modules live in sys.modules under the `saal` key only, so
they are also registered under the names the stubs use. The classes' binding
metaclass is an implementation detail the stubs do not name, so that one
report is dropped. Exits non-zero and prints the differences when any remain.
"""

import pathlib
import subprocess
import sys

DRIVER = """
import sys
import quorvane._quorvane as q
sys.modules["quorvane._quorvane.astro_func_interface"] = q.astro_func_interface
sys.modules["quorvane._quorvane.time_func_interface"] = q.time_func_interface
from mypy import stubtest
sys.exit(stubtest.test_stubs(stubtest.parse_options(sys.argv[1:])))
"""

IGNORED = ("is inconsistent, metaclass differs",)


def main() -> int:
    allowlist = pathlib.Path(__file__).with_name("stubtest_allowlist.txt")
    done = subprocess.run(
        [sys.executable, "-c", DRIVER, "quorvane", "--concise", "--ignore-disjoint-bases",
         "--allowlist", str(allowlist)],
        capture_output=True, text=True, check=False)
    problems = [line for line in done.stdout.splitlines()
                if line.strip() and not any(text in line for text in IGNORED)]
    if done.returncode != 0 and (problems or done.stderr.strip()):
        print("\n".join(problems))
        print(done.stderr, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
