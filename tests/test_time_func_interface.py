"""The time_func_interface functions.

References: pyerfa (eraDtf2d, eraGmst82) and astropy Time with the
IERS files of astropy-iers-data. Tolerances: 10 us for UT1 (same data; two day
counts rounded), 1e-12 rad for the FK5 angle against the same ERFA expression
(double rounding only), exact day counts for calendar readings against eraDtf2d
on a uniform scale. Loads that succeed change process-wide state, so they run
in a fresh interpreter.
"""

import math
import os
import textwrap
import warnings

import erfa
import pytest

import quorvane
from quorvane._quorvane import time_func_interface as tf
from quorvane.exceptions import SAALError

JD_OF_DAY_ZERO = 2433281.5
DAY = 86400.0


@pytest.fixture
def astropy_eop():
    """UT1-UTC in seconds from astropy's packaged IERS files at 0h UTC of given MJDs."""
    from astropy.time import Time
    from astropy.utils import iers

    with iers.conf.set_temp("auto_download", False), iers.conf.set_temp("auto_max_age", None), \
            warnings.catch_warnings():
        warnings.simplefilter("ignore")
        table = iers.earth_orientation_table.get()
        yield lambda *mjds: [table.ut1_utc(Time(m, format="mjd", scale="utc")).to_value("s")
                             for m in mjds]


def test_functions_in_registration_order():
    assert tf.__all__ == ["time_constants_loaded", "load_time_constants", "ds50_utc_to_ut1",
                          "get_fk4_greenwich_angle", "get_fk5_greenwich_angle",
                          "ymd_components_to_ds50"]


@pytest.mark.parametrize("components", [
    (1950, 1, 1, 0, 0, 0.0), (2024, 2, 29, 23, 59, 59.9995), (1957, 10, 4, 19, 28, 34.0),
    (2100, 3, 1, 12, 0, 0.125), (1899, 12, 31, 6, 30, 15.5),
])
def test_ymd_components_to_ds50_matches_erfa(components):
    d1, d2 = erfa.dtf2d("TAI", *components)
    assert tf.ymd_components_to_ds50(*components) == pytest.approx(
        (d1 - JD_OF_DAY_ZERO) + d2, abs=1e-12)


@pytest.mark.parametrize("components", [
    (2024, 13, 1, 0, 0, 0.0), (2024, 1, 32, 0, 0, 0.0), (2023, 2, 29, 0, 0, 0.0),
    (2024, 1, 1, 0, 0, math.nan), (2024, 1, 1, 0, 0, math.inf), (2024, 1, 1, -1, 0, 0.0),
])
def test_ymd_components_to_ds50_refuses_impossible_dates(components):
    with pytest.raises(ValueError, match="^TimeComps2ToUTC: "):
        tf.ymd_components_to_ds50(*components)


def test_argument_errors():
    with pytest.raises(OverflowError):
        tf.ymd_components_to_ds50(2**31, 1, 1, 0, 0, 0.0)
    with pytest.raises(TypeError, match="argument 'month'"):
        tf.ymd_components_to_ds50(2024, 1.0, 1, 0, 0, 0.0)
    with pytest.raises(TypeError, match="argument 'ds50_utc'"):
        tf.ds50_utc_to_ut1("27000")
    # 1950-01-01 is day 1; 74 years of 365 days and 18 leap days (1952-2020) later.
    assert tf.ymd_components_to_ds50(year=2024, month=1, day=1, hour=0, minute=0, second=0) == \
        1.0 + 74 * 365 + 18


@pytest.mark.parametrize("function", [tf.ds50_utc_to_ut1, tf.get_fk4_greenwich_angle,
                                      tf.get_fk5_greenwich_angle])
@pytest.mark.parametrize("bad", [math.nan, math.inf])
def test_non_finite_day_counts_are_refused(function, bad):
    with pytest.raises(ValueError, match="must be finite"):
        function(bad)


@pytest.mark.parametrize("function", [tf.get_fk4_greenwich_angle, tf.get_fk5_greenwich_angle])
def test_day_counts_too_far_for_an_angle_are_refused(function):
    with pytest.raises(ValueError, match="no sidereal angle"):
        function(1e300)


# Observed days to 10 us; a day past the table's last observed one (MJD
# 61349), where only predictions exist, to 5 ms, as they move between releases.
# astropy stretches the JD fraction of a leap-second day: none is one.
@pytest.mark.parametrize("day, seconds", [
    (8403.25, 1e-5), (18262.5, 1e-5), (24471.75, 1e-5), (27000.125, 1e-5), (28094.75, 5e-3)])
def test_ds50_utc_to_ut1_matches_astropy(day, seconds, built_in_eop):
    from astropy.time import Time
    from astropy.utils import iers

    with iers.conf.set_temp("auto_download", False), iers.conf.set_temp("auto_max_age", None), \
            warnings.catch_warnings():
        warnings.simplefilter("ignore")
        ref = Time(JD_OF_DAY_ZERO, day, format="jd", scale="utc").ut1
        assert tf.ds50_utc_to_ut1(day) == pytest.approx(
            (ref.jd1 - JD_OF_DAY_ZERO) + ref.jd2, abs=seconds / DAY)


@pytest.mark.parametrize("day", [0.0, 1.0, 12345.678, 18262.5, 27000.25, 36524.9])
def test_greenwich_angles(day):
    fk5 = tf.get_fk5_greenwich_angle(day)
    expected = erfa.gmst82(JD_OF_DAY_ZERO, day)
    assert fk5 == pytest.approx(expected, abs=1e-12)
    assert 0.0 <= tf.get_fk4_greenwich_angle(day) < 2 * math.pi
    # FK4 trails the FK5 mean angle by 0.035 s + 0.085 s per century of time;
    # that offset formula holds to 7e-9 rad over 1950-2050.
    offset = (0.035 + 0.085 * (day - 1.0) / 36525.0) * 2 * math.pi / DAY
    diff = tf.get_fk4_greenwich_angle(day) - (erfa.gmst82(JD_OF_DAY_ZERO, day) - offset)
    assert abs(math.remainder(diff, 2 * math.pi)) <= 1e-8


# ---- time-constants files ------------------------------------------------------------

GOOD_FILE = """\
* year doy   TAI-UTC   UT1-UTC rate(ms/d)        x         y
2016 366    36.000-0.4000000   -1.0000  0.100000  0.300000
2017   1    37.000 0.5980000   -1.0000  0.102000  0.304000
# free form
2017 3 37 0.596 -1.0 0.104 0.308
"""


def test_loading_a_file(fresh_python, tmp_path, astropy_eop):
    path = tmp_path / "tcon.txt"
    path.write_text(GOOD_FILE)
    out = fresh_python(textwrap.dedent(f"""
        from quorvane._quorvane import time_func_interface as tf
        before = tf.time_constants_loaded()
        day = tf.ymd_components_to_ds50(2016, 12, 31, 12, 0, 0.0)
        default_ut1 = tf.ds50_utc_to_ut1(day)
        tf.load_time_constants({str(path)!r})
        print(before, tf.time_constants_loaded(), repr((tf.ds50_utc_to_ut1(day) - day) * 86400),
              repr((default_ut1 - day) * 86400))
    """)).split()
    assert out[:2] == ["False", "True"]
    # Noon between two daily records, interpolated in UT1-TAI, which has no step
    # at the leap second. Tolerance 1e-6 s: a day count near 24000 resolves 0.3 us.
    # The file: UT1-TAI runs from -36.4 to -36.402, so UT1-UTC is -0.401 at noon.
    assert float(out[2]) == pytest.approx(-0.401, abs=1e-6)
    # The built-in table: astropy's IERS records for the two days.
    ut1_utc_before, ut1_utc_after = astropy_eop(57753.0, 57754.0)  # MJD of 2016-12-31, 2017-01-01
    expected = ((ut1_utc_before - 36.0) + (ut1_utc_after - 37.0)) / 2 + 36.0
    assert float(out[3]) == pytest.approx(expected, abs=1e-6)


@pytest.mark.skipif("san.so" in os.environ.get("LD_PRELOAD", ""),
                    reason="a sanitizer holds freed memory back")
def test_reloading_frees_the_replaced_table(fresh_python, tmp_path):
    # 4000 records a load: keeping every replaced table would grow the
    # process by tens of megabytes over these loads.
    path = tmp_path / "tcon.txt"
    path.write_text("".join(f"{2000 + i // 365} {i % 365 + 1} 37 0.1 0 0.1 0.2\n"
                            for i in range(4000)))
    out = fresh_python(textwrap.dedent(f"""
        import os
        from quorvane._quorvane import time_func_interface as tf
        def rss():
            return int(open("/proc/self/statm").read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
        for _ in range(20):
            tf.load_time_constants({str(path)!r})
            tf.ds50_utc_to_ut1(27000.0)
        before = rss()
        for _ in range(200):
            tf.load_time_constants({str(path)!r})
            tf.ds50_utc_to_ut1(27000.0)
        print(rss() - before)
    """))
    assert int(out) < 8_000_000


@pytest.mark.parametrize("content, message", [
    ("2024 1 37 0.1 0 0.1 0.2\n2024 2 37 0.1x 0 0.1 0.2\n", r" line 2: "),
    ("2023 366 37 0.1 0 0.1 0.2\n", r" line 1: no day 366 in year 2023$"),
    ("2024 2 37 0.1 0 0.1 0.2\n2024 1 37 0.1 0 0.1 0.2\n", r" line 2: date does not follow"),
    ("* only a comment\n", r": no time-constant records$"),
    ("2024 1 37 0.1 0 0.1\n", r" line 1: expected seven numbers"),
])
def test_malformed_files_raise_and_keep_the_table(tmp_path, content, message):
    path = tmp_path / "bad.txt"
    path.write_text(content)
    day = 27000.5
    ut1 = tf.ds50_utc_to_ut1(day)
    with pytest.raises(SAALError, match="^TConLoadFile: " + str(path) + message):
        tf.load_time_constants(str(path))
    assert tf.ds50_utc_to_ut1(day) == ut1


def test_missing_file_raises_saal_error(tmp_path):
    path = tmp_path / "absent.txt"
    with pytest.raises(SAALError, match=f"^TConLoadFile: cannot open {path}: No such file"):
        tf.load_time_constants(str(path))


def test_path_with_a_zero_character_is_a_fault():
    with pytest.raises(BaseException, match="zero character") as excinfo:
        tf.load_time_constants("tcon\x00.txt")
    assert type(excinfo.value) is quorvane.MalformedInputFault


def test_overlong_path_is_refused_not_cut():
    with pytest.raises(SAALError, match="longer than 512 bytes"):
        tf.load_time_constants("/tmp/" + "x" * 600)


def test_built_in_table_warns_once_past_its_last_observed_day(fresh_python):
    # The built-in table's observed values end in November 2026; later days
    # are predictions, which the log says once per process.
    out = fresh_python(textwrap.dedent("""
        import logging
        records = []
        class Keep(logging.Handler):
            def emit(self, record):
                records.append(record)
        logging.getLogger("quorvane.saal").addHandler(Keep())
        from quorvane._quorvane import time_func_interface as tf
        tf.ds50_utc_to_ut1(tf.ymd_components_to_ds50(2024, 6, 1, 0, 0, 0.0))
        quiet = len(records)
        for day in (1, 2, 3):
            tf.ds50_utc_to_ut1(tf.ymd_components_to_ds50(2027, 6, day, 0, 0, 0.0))
        print(quiet, len(records), records[-1].levelname, "past the built-in table" in
              records[-1].getMessage())
    """))
    assert out == "0 1 WARNING True"


def test_readme_recipe_refreshes_earth_orientation_from_a_finals_file(fresh_python, tmp_path,
                                                                      built_in_eop):
    # Rows of the pinned release's rapid-service file around a predicted day,
    # with UT1-UTC moved by 12.3 ms as a newer release would move it.
    import pathlib
    import re

    import astropy_iers_data

    _, last_observed = built_in_eop
    day = last_observed + 30
    finals = pathlib.Path(astropy_iers_data.__file__).parent / "data" / "finals2000A.all"
    rows = [line for line in finals.read_text().splitlines()
            if line[7:15].strip() and day - 2 <= float(line[7:15]) <= day + 2]
    moved = {float(r[7:15]): float(r[58:68]) + 0.0123 for r in rows}
    (tmp_path / "finals2000A.all").write_text("".join(
        r[:58] + f"{float(r[58:68]) + 0.0123:10.7f}" + r[68:] + "\n" for r in rows))
    readme = (pathlib.Path(__file__).resolve().parents[1] / "README.md").read_text()
    recipe = re.search(r"## Earth orientation.*?```python\n(.*?)```", readme, re.S).group(1)
    out = fresh_python(f"import os\nos.chdir({str(tmp_path)!r})\n" + recipe + textwrap.dedent(f"""
        from quorvane import time_func_interface as tf
        ds50 = {day} - 33281.0  # day count 0 is MJD 33281
        print(repr((tf.ds50_utc_to_ut1(ds50) - ds50) * 86400))
    """))
    assert float(out) == pytest.approx(moved[day], abs=1e-6)
