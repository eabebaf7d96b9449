import subprocess
import sys

import pytest


@pytest.fixture
def fresh_python():
    """Runs a snippet in a new interpreter (for process-wide one-time state)
    and returns its standard output."""

    def run(code: str) -> str:
        done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                              timeout=120)
        assert done.returncode == 0, done.stderr
        return done.stdout.strip()

    return run


@pytest.fixture(scope="session")
def built_in_eop():
    """The IERS data release the built-in Earth-orientation table was generated
    from, and its last observed day (MJD), as the generated source states them.
    UT1 is compared with astropy on this release only: a newer one revises
    recent days and moves predictions by milliseconds."""
    import re
    from pathlib import Path

    import astropy_iers_data

    source = (Path(__file__).resolve().parents[1] / "saal/src/timefunc/"
              "default_time_constants.cpp").read_text()
    release = re.search(r"from astropy-iers-data (\S+)\.\n", source).group(1)
    last_observed = int(re.search(r"kDefaultEopLastObservedMjd = (\d+);", source).group(1))
    assert astropy_iers_data.__version__ == release, (
        f"astropy-iers-data {astropy_iers_data.__version__} is installed, but the built-in "
        f"table comes from {release}: install requirements-dev.txt, or regenerate the table "
        "with tools/make_time_constants.py")
    return release, last_observed
