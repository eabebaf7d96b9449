"""Epoch, TimeSpan and TimeComponents: conversions, text forms, arithmetic.

References: pyerfa (eraDtf2d + eraUtctai/eraTaitt for UTC->TAI/TT, eraGmst82 for the
Greenwich angle) and astropy Time with the IERS files of
astropy-iers-data (UT1-UTC). Tolerances: 1 us for TAI/TT (a day count near
25000 resolves 0.3 us), 10 us for UT1 (the same data, plus the rounding of two
day counts), 1e-9 rad for the Greenwich angle.
"""

import math
import random
import re
import warnings

import erfa
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import quorvane
from quorvane._quorvane import time
from quorvane._quorvane.enums import TimeSystem as TS
from quorvane._quorvane.time import Epoch, TimeComponents, TimeSpan

JD_OF_DAY_ZERO = 2433281.5  # Julian date of day count 0.0
DAY = 86400.0
MICROSECOND = 1e-6 / DAY


def is_malformed_input(excinfo):
    """Malformed input: an InternalFault that `except ValueError` also catches."""
    return (type(excinfo.value) is quorvane.MalformedInputFault
            and isinstance(excinfo.value, quorvane.InternalFault)
            and isinstance(excinfo.value, ValueError))


def utc(year, month, day, hour=0, minute=0, second=0.0):
    return Epoch.from_time_components(TimeComponents(year, month, day, hour, minute, second),
                                      TS.UTC)


def erfa_ds50(d1, d2):
    return (d1 - JD_OF_DAY_ZERO) + d2


@pytest.fixture(scope="module")
def astropy_time():
    """astropy's Time on its packaged IERS files, never downloading."""
    from astropy.time import Time
    from astropy.utils import iers

    with iers.conf.set_temp("auto_download", False), iers.conf.set_temp("auto_max_age", None), \
            warnings.catch_warnings():
        warnings.simplefilter("ignore")
        yield Time, iers


# ---- module and construction -------------------------------------------------

def test_submodule_lists_classes_in_order():
    assert time.__all__ == ["TimeSpan", "Epoch", "TimeComponents"]
    assert all(getattr(time, n).__module__ == "builtins" for n in time.__all__)


@pytest.mark.parametrize("cls", [Epoch, TimeSpan])
def test_value_classes_have_no_constructor(cls):
    with pytest.raises(TypeError, match=f"^No constructor defined for {cls.__name__}$"):
        cls()


def test_epoch_holds_exactly_its_two_values():
    e = Epoch.from_days_since_1950(days_since_1950=27000.123456789, time_system=TS.TAI)
    assert e.days_since_1950 == 27000.123456789
    assert e.time_system == TS.TAI
    with pytest.raises(AttributeError):
        e.days_since_1950 = 1.0
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del e.time_system
    with pytest.raises(AttributeError):
        e.anything = 1


@pytest.mark.parametrize("bad", [math.nan, math.inf, -math.inf])
def test_non_finite_day_counts_and_spans_are_refused(bad):
    with pytest.raises(ValueError, match="finite"):
        Epoch.from_days_since_1950(bad, TS.UTC)
    for make in (TimeSpan.from_days, TimeSpan.from_hours, TimeSpan.from_minutes,
                 TimeSpan.from_seconds):
        with pytest.raises(ValueError, match="finite"):
            make(bad)


def test_argument_errors_name_the_argument():
    with pytest.raises(TypeError, match="argument 'time_system'"):
        Epoch.from_days_since_1950(1.0, 0)
    with pytest.raises(TypeError, match="argument 'days_since_1950'"):
        Epoch.from_days_since_1950("1.0", TS.UTC)
    assert Epoch.from_days_since_1950(2, TS.UTC).days_since_1950 == 2.0


# ---- TimeSpan ----------------------------------------------------------------

# The reciprocals are the doubles nearest 1/24, 1/1440 and 1/86400 day.
@pytest.mark.parametrize("make, amount, days", [
    (TimeSpan.from_days, -2.5, -2.5),
    (TimeSpan.from_hours, 6.0, 6.0 * (1.0 / 24.0)),
    (TimeSpan.from_minutes, 90.0, 90.0 * (1.0 / 1440.0)),
    (TimeSpan.from_seconds, 86400.0, 86400.0 * (1.0 / 86400.0)),
])
def test_span_constructors_multiply_by_reciprocals(make, amount, days):
    span = make(amount)
    assert span.in_days() == days
    assert span.in_hours() == days * 24.0
    assert span.in_minutes() == days * 1440.0
    assert span.in_seconds() == days * 86400.0


# ---- time-system conversion ----------------------------------------------------

SUPPORTED = [(TS.UTC, TS.UTC), (TS.UTC, TS.TAI), (TS.UTC, TS.UT1), (TS.UTC, TS.TT),
             (TS.TAI, TS.UTC), (TS.TAI, TS.TAI), (TS.TAI, TS.UT1)]
ALL_PAIRS = [(a, b) for a in (TS.UTC, TS.TAI, TS.UT1, TS.TT) for b in (TS.UTC, TS.TAI, TS.UT1, TS.TT)]


@pytest.mark.parametrize("source, target", ALL_PAIRS)
def test_conversion_pairs(source, target):
    e = Epoch.from_days_since_1950(27000.5, source)
    if (source, target) in SUPPORTED:
        converted = e.to_system(target)
        assert converted.time_system == target
        if source == target:
            assert converted == e
    else:
        with pytest.raises(RuntimeError,
                           match=f"^{source.value} to {target.value} conversion not supported$"):
            e.to_system(target)


def test_minus_one_day_is_the_failure_marker():
    e = Epoch.from_days_since_1950(-1.0, TS.UTC)
    with pytest.raises(RuntimeError, match="^UTC to UTC conversion not supported$"):
        e.to_system(TS.UTC)
    assert e.days_since_1950 == -1.0


def leap_second_instants():
    """(y, m, d, h, mi, s) around every TAI-UTC step of 1961-2017."""
    out = []
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for y in range(1961, 2018):
            for m in (1, 2, 3, 4, 7, 8, 9, 11):
                d1, d2 = erfa.cal2jd(y, m, 1)
                py, pm, pd, _ = erfa.jd2cal(d1 + d2 - 1, 0.0)
                if abs(erfa.dat(y, m, 1, 0.0) - erfa.dat(py, pm, pd, 1.0)) > 1e-6:
                    out += [(int(py), int(pm), int(pd), 23, 59, 59.0),
                            (int(py), int(pm), int(pd), 23, 59, 59.5),
                            (y, m, 1, 0, 0, 0.0), (y, m, 1, 0, 0, 1.0)]
    return out


def random_instants(n, first_year, last_year, seed):
    rng = random.Random(seed)
    return [(rng.randint(first_year, last_year), rng.randint(1, 12), rng.randint(1, 28),
             rng.randint(0, 23), rng.randint(0, 59), rng.uniform(0.0, 60.0)) for _ in range(n)]


def test_leap_second_table_covers_every_step():
    assert len(leap_second_instants()) == 4 * 38  # 11 steps from 1961 to 1972, 27 since


def test_utc_to_tai_and_tt_match_erfa():
    worst = 0.0
    for c in leap_second_instants() + random_instants(600, 1960, 2040, seed=1):
        e = utc(*c)
        a1, a2 = erfa.utctai(*erfa.dtf2d("UTC", *c))
        t1, t2 = erfa.taitt(a1, a2)
        tai = e.to_system(TS.TAI)
        worst = max(worst,
                    abs(tai.days_since_1950 - erfa_ds50(a1, a2)),
                    abs(e.to_system(TS.TT).days_since_1950 - erfa_ds50(t1, t2)),
                    abs(tai.to_system(TS.UTC).days_since_1950 - e.days_since_1950))
    assert worst <= MICROSECOND


def test_tai_inside_a_leap_second_reads_as_the_new_day():
    midnight = utc(2017, 1, 1)
    inside = Epoch.from_days_since_1950(midnight.days_since_1950 + 36.5 / DAY, TS.TAI)
    assert inside.to_system(TS.UTC) == midnight


def ut1_error(Time, c):
    """Largest difference (days) of UT1 here, from UTC and from TAI, from astropy's."""
    e = utc(*c)
    ref = Time(*erfa.dtf2d("UTC", *c), format="jd", scale="utc").ut1
    return max(abs(e.to_system(TS.UT1).days_since_1950 - erfa_ds50(ref.jd1, ref.jd2)),
               abs(e.to_system(TS.TAI).to_system(TS.UT1).days_since_1950
                   - erfa_ds50(ref.jd1, ref.jd2)))


def test_ut1_matches_astropy_on_observed_days(astropy_time, built_in_eop):
    Time, _ = astropy_time
    _, last_observed = built_in_eop
    instants = [c for c in random_instants(300, 1973, 2026, seed=2)
                if (1973, 1, 2) <= c[:3] and sum(erfa.cal2jd(*c[:3])) - 2400000.5 < last_observed]
    assert len(instants) > 250
    assert max(ut1_error(Time, c) for c in instants) <= 10 * MICROSECOND


def test_ut1_follows_the_predictions_past_the_observed_days(astropy_time, built_in_eop):
    # Predictions move by milliseconds between releases; a loose bound still
    # catches a table that stops following them (UT1-UTC drifts by up to a
    # millisecond a day).
    Time, _ = astropy_time
    _, last_observed = built_in_eop
    instants = []
    for day in range(1, 200, 7):
        y, m, d, fraction = erfa.jd2cal(2400000.5, last_observed + day + 0.3)
        instants.append((int(y), int(m), int(d), 7, 12, 0.0))
    assert max(ut1_error(Time, c) for c in instants) <= 5e-3 / DAY


def test_ut1_before_1973_matches_astropy_on_iers_b(astropy_time):
    # astropy's default table starts in 1973; its IERS-B (C04) table covers
    # 1962 on, the same values the built-in table carries. On days before a
    # UTC step astropy interpolates UT1-UTC straight across the step, while
    # UT1 here stays continuous, so those days are left out.
    Time, iers = astropy_time
    with iers.earth_orientation_table.set(iers.IERS_B.open()):
        for c in random_instants(100, 1962, 1972, seed=3):
            d1, d2 = erfa.cal2jd(*c[:3])
            ny, nm, nd, _ = erfa.jd2cal(d1 + d2 + 1, 0.0)
            if abs(erfa.dat(ny, nm, nd, 0.0) - erfa.dat(*c[:3], 1.0)) > 1e-6:
                continue
            e = utc(*c)
            ref = Time(*erfa.dtf2d("UTC", *c), format="jd", scale="utc").delta_ut1_utc
            ours = (e.to_system(TS.UT1).days_since_1950 - e.days_since_1950) * DAY
            assert ours == pytest.approx(ref, abs=1e-5)


# ---- Greenwich angles ----------------------------------------------------------

def test_fk5_greenwich_angle_is_gmst82(astropy_time, built_in_eop):
    # The mean angle, as TEME vectors need; UT1 from astropy with the same data
    # (the pinned release: 1e-9 rad is 14 us of UT1, and the sample reaches
    # predicted days).
    Time, _ = astropy_time
    for c in random_instants(50, 1973, 2026, seed=4):
        e = utc(*c)
        t = Time(*erfa.dtf2d("UTC", *c), format="jd", scale="utc")
        ref = erfa.gmst82(t.ut1.jd1, t.ut1.jd2)
        diff = math.remainder(e.to_fk5_greenwich_angle() - ref, 2 * math.pi)
        assert abs(diff) <= 1e-9


def test_fk4_greenwich_angle_trails_fk5_mean_by_the_equinox_offset():
    # FK4 - FK5 mean sidereal time: -(0.035 s + 0.085 s per century from 1950),
    # an offset formula that holds to 0.1 ms of time (7e-9 rad) over 1950-2050.
    for c in random_instants(50, 1950, 2050, seed=5):
        e = utc(*c)
        ut1 = e.to_system(TS.UT1).days_since_1950
        offset = (0.035 + 0.085 * (ut1 - 1.0) / 36525.0) * 2 * math.pi / DAY
        ref = erfa.gmst82(JD_OF_DAY_ZERO, ut1) - offset
        assert abs(math.remainder(e.to_fk4_greenwich_angle() - ref, 2 * math.pi)) <= 1e-8


@pytest.mark.parametrize("system", [TS.UT1, TS.TT])
@pytest.mark.parametrize("method", ["to_fk4_greenwich_angle", "to_fk5_greenwich_angle"])
def test_greenwich_angle_needs_a_system_with_ut1(system, method):
    e = Epoch.from_days_since_1950(27000.0, system)
    with pytest.raises(BaseException, match="conversion not supported") as excinfo:
        getattr(e, method)()
    assert is_malformed_input(excinfo)


# ---- arithmetic and comparison ---------------------------------------------------

def test_adding_and_subtracting_spans():
    e = utc(2024, 3, 1, 12)
    assert ((e + TimeSpan.from_hours(6)) - e).in_hours() == pytest.approx(6.0, abs=1e-9)
    assert (e - e).in_days() == 0.0
    back = (e + TimeSpan.from_days(2.5)) - TimeSpan.from_days(2.5)
    assert back.time_system == TS.UTC and back.days_since_1950 == e.days_since_1950


def test_epoch_difference_converts_the_right_operand():
    e_utc = utc(2024, 3, 1)
    e_tai = e_utc.to_system(TS.TAI)
    assert (e_utc - e_tai).in_seconds() == pytest.approx(0.0, abs=1e-6)
    assert (e_tai - e_utc).in_seconds() == pytest.approx(0.0, abs=1e-6)
    same_count = Epoch.from_days_since_1950(e_utc.days_since_1950, TS.TAI)
    # TAI-UTC has been 37 s since the leap second at the end of 2016.
    assert (e_utc - same_count).in_seconds() == pytest.approx(37.0, abs=1e-6)


def test_difference_with_an_unconvertible_epoch_is_a_fault():
    e = Epoch.from_days_since_1950(27000.0, TS.TT)
    with pytest.raises(BaseException, match="TT to UTC conversion not supported") as excinfo:
        Epoch.from_days_since_1950(27000.0, TS.UTC) - e
    assert is_malformed_input(excinfo)


@pytest.mark.parametrize("system", [TS.UTC, TS.TAI, TS.UT1, TS.TT])
@pytest.mark.parametrize("day", [27000.0, -1.0])
def test_difference_within_one_system_needs_no_conversion(system, day):
    e = Epoch.from_days_since_1950(day, system)
    later = e + TimeSpan.from_hours(6)
    assert (later - e).in_hours() == pytest.approx(6.0, abs=1e-9)
    assert (e - e).in_days() == 0.0


@pytest.mark.parametrize("reading", ["in_hours", "in_minutes", "in_seconds"])
def test_span_readings_that_overflow_raise(reading):
    with pytest.raises(ValueError, match="no finite count of"):
        getattr(TimeSpan.from_days(1e308), reading)()
    assert getattr(TimeSpan.from_days(1e300), reading)() > 1e300


def test_difference_too_large_for_a_span_raises():
    high = Epoch.from_days_since_1950(1e308, TS.UTC)
    low = Epoch.from_days_since_1950(-1e308, TS.UTC)
    with pytest.raises(ValueError, match="not a finite span"):
        high - low


def test_wrong_operands():
    e = utc(2024, 3, 1)
    with pytest.raises(TypeError, match="^Unsupported operand type for -$"):
        e - 5
    with pytest.raises(TypeError):
        e + 5
    with pytest.raises(TypeError):
        TimeSpan.from_days(1.0) + e


def test_comparisons_use_raw_day_counts():
    a = Epoch.from_days_since_1950(27000.0, TS.UTC)
    b = Epoch.from_days_since_1950(27000.0, TS.TAI)
    later = Epoch.from_days_since_1950(27000.5, TS.TAI)
    assert (a == b, a != b, a <= b, a >= b, a < b) == (False, False, True, True, False)
    assert a == Epoch.from_days_since_1950(27000.0, TS.UTC)
    assert a < later and later > a and a != later
    assert (a == 27000.0) is False
    with pytest.raises(TypeError):
        a < 27000.0
    with pytest.raises(TypeError):
        hash(a)


# ---- calendar, DTG and ISO text ----------------------------------------------------

# (components, DTG20, DTG19, DTG17, DTG15, ISO), rounding carried, never 60.
TEXT_TABLE = [
    ((2024, 1, 5, 0, 7, 30.0), "2024/005 0007 30.000", "2024Jan05000730.000", "2024/005.00520833",
     "24005000730.000", "2024-01-05T00:07:30.000"),
    ((2024, 2, 29, 23, 59, 59.9996), "2024/061 0000 00.000", "2024Mar01000000.000",
     "2024/061.00000000", "24061000000.000", "2024-03-01T00:00:00.000"),
    ((2023, 12, 31, 23, 59, 59.9994), "2023/365 2359 59.999", "2023Dec31235959.999",
     "2023/365.99999999", "23365235959.999", "2023-12-31T23:59:59.999"),
    ((1957, 1, 1, 0, 0, 0.0), "1957/001 0000 00.000", "1957Jan01000000.000", "1957/001.00000000",
     "57001000000.000", "1957-01-01T00:00:00.000"),
    ((2056, 12, 31, 12, 0, 0.0), "2056/366 1200 00.000", "2056Dec31120000.000",
     "2056/366.50000000", "56366120000.000", "2056-12-31T12:00:00.000"),
    ((2000, 2, 29, 6, 0, 0.5), "2000/060 0600 00.500", "2000Feb29060000.500", "2000/060.25000579",
     "00060060000.500", "2000-02-29T06:00:00.500"),
]


@pytest.mark.parametrize("components, dtg20, dtg19, dtg17, dtg15, iso", TEXT_TABLE)
def test_text_forms(components, dtg20, dtg19, dtg17, dtg15, iso):
    e = utc(*components)
    texts = {"to_dtg_20": dtg20, "to_dtg_19": dtg19, "to_dtg_17": dtg17, "to_dtg_15": dtg15}
    for method, expected in texts.items():
        assert getattr(e, method)() == expected
        back = Epoch.from_dtg(expected, TS.UTC)
        # Back within the printed resolution (1 ms, 1e-8 day for DTG17) ...
        assert abs(back.days_since_1950 - e.days_since_1950) <= 0.5e-3 / DAY + 1e-12
        # ... and the text reads back to itself.
        assert getattr(back, method)() == expected
    assert e.to_iso() == iso
    assert Epoch.from_iso(iso, TS.UTC).to_iso() == iso


def test_text_of_a_tai_epoch_is_its_own_reading():
    e = Epoch.from_iso("2024-01-05T00:07:30", TS.TAI)
    assert e.to_iso() == "2024-01-05T00:07:30.000"
    assert e.to_dtg_20() == "2024/005 0007 30.000"
    assert Epoch.from_dtg("2024/005 0007 30.000", TS.TAI) == e


def test_dtg_reader_variants():
    e = utc(2024, 1, 5, 0, 7, 30.0)
    for text in ["24005.00520833", " 2024JAN05000730.000 ", "2024/005 0007 30", "24005000730"]:
        assert Epoch.from_dtg(text, TS.UTC).days_since_1950 == pytest.approx(
            e.days_since_1950, abs=1e-8)
    # Only the first 512 bytes are read: trailing blanks are ignored, the rest unseen.
    assert Epoch.from_dtg("2024/005 0007 30.000" + " " * 492 + "junk", TS.UTC) == e
    assert Epoch.from_dtg("2024/005 0007 30.000" + " " * 492 + "\x00", TS.UTC) == e


@pytest.mark.parametrize("text", [
    "", "hello", "2024/005 0007 30.000x", "2023/366.5", "2024/005 2400 00.000",
    "2024/005 1260 00.000", "2024Foo05000730.000", "2024Feb30000730.000", "24005000730.0.0",
    "2024-01-05T00:07:30", "2024/005 0007\x0030.000", "2024/005 0007 30.000" + "x" * 600,
])
def test_malformed_dtg_raises_value_error(text):
    with pytest.raises(ValueError):
        Epoch.from_dtg(text, TS.UTC)


@pytest.mark.parametrize("components, method", [
    ((2057, 1, 1), "to_dtg_15"), ((1956, 12, 31), "to_dtg_15"), ((10000, 1, 1), "to_dtg_20"),
])
def test_dtg_writers_refuse_years_they_cannot_hold(components, method):
    with pytest.raises(ValueError, match="outside"):
        getattr(utc(*components), method)()


def test_far_day_counts_have_no_calendar_reading():
    e = Epoch.from_days_since_1950(1e300, TS.UTC)
    for method in ("to_iso", "to_time_components", "to_dtg_17", "to_fk4_greenwich_angle",
                   "to_fk5_greenwich_angle"):
        with pytest.raises(ValueError):
            getattr(e, method)()
    with pytest.raises(ValueError):
        e.day_of_year


@pytest.mark.parametrize("day", [-723000.0, -712223.5, -791996.9972657794])
def test_iso_text_of_a_negative_year_is_refused_not_unreadable(day):
    e = Epoch.from_days_since_1950(day, TS.UTC)
    assert e.to_time_components().year < 0
    with pytest.raises(ValueError, match="year -[0-9]+ has no ISO text that reads back"):
        e.to_iso()


@pytest.mark.parametrize("day", [-711857.5, -711858.0 + 0.25, 1.0, 2980000.0])
def test_iso_text_of_years_zero_to_five_digits_reads_back(day):
    e = Epoch.from_days_since_1950(day, TS.UTC)
    assert Epoch.from_iso(e.to_iso(), TS.UTC).days_since_1950 == pytest.approx(day, abs=1e-8)


@pytest.mark.parametrize("components", [
    (2024, 2, 29, 23, 59, 59.9995), (1949, 12, 31, 0, 0, 0.0), (2056, 12, 31, 23, 59, 59.999),
    (2000, 1, 1, 12, 0, 0.0), (1600, 3, 1, 0, 0, 0.0), (2100, 2, 28, 1, 2, 3.25),
])
def test_components_round_trip(components):
    e = utc(*components)
    c = e.to_time_components()
    assert (c.year, c.month, c.day, c.hour, c.minute) == components[:5]
    assert c.second == pytest.approx(components[5], abs=1e-6)
    assert Epoch.from_time_components(c, TS.UTC).days_since_1950 == pytest.approx(
        e.days_since_1950, abs=1e-12)


def test_day_counts_match_erfa_calendar():
    for c in random_instants(200, 1900, 2100, seed=6):
        assert utc(*c).days_since_1950 == pytest.approx(
            erfa_ds50(*erfa.dtf2d("TAI", *c)), abs=MICROSECOND)
    assert utc(1950, 1, 1).days_since_1950 == 1.0


def test_day_of_year():
    assert utc(2024, 12, 31, 18).day_of_year == 366.75
    assert utc(2023, 1, 1).day_of_year == 1.0


@pytest.mark.parametrize("components, why", [
    ((2024, 13, 1, 0, 0, 0.0), "month 13"), ((2024, 1, 32, 0, 0, 0.0), "day 32"),
    ((2023, 2, 29, 0, 0, 0.0), "day 29"), ((2024, 1, 1, 24, 0, 0.0), "hour 24"),
    ((2024, 1, 1, 0, 60, 0.0), "minute 60"), ((2024, 1, 1, 0, 0, 60.0), "second 60"),
    ((2024, 1, 1, 0, 0, math.nan), "second nan"), ((2024, 0, 1, 0, 0, 0.0), "month 0"),
])
def test_impossible_calendar_readings_raise_value_error(components, why):
    with pytest.raises(ValueError, match=why):
        Epoch.from_time_components(TimeComponents(*components), TS.UTC)
    iso = "{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{}".format(*components)
    with pytest.raises(ValueError, match=why):
        Epoch.from_iso(iso, TS.UTC)


def test_a_leap_second_reading_is_accepted():
    assert utc(2016, 12, 31, 23, 59, 60.5) == utc(2017, 1, 1, 0, 0, 0.5)


# ---- TimeComponents and the ISO grammar --------------------------------------------

def test_components_store_and_print_unchecked_values():
    c = TimeComponents(2024, 13, 40, 25, 61, 75.0)
    assert (c.year, c.month, c.day, c.hour, c.minute, c.second) == (2024, 13, 40, 25, 61, 75.0)
    assert c.to_iso() == str(c) == "2024-13-40T25:61:75.000"


@pytest.mark.parametrize("components, iso", [
    ((999, 1, 2, 3, 4, 5.5), "0999-01-02T03:04:05.500"),
    ((12345, 1, 1, 0, 0, 0.0), "12345-01-01T00:00:00.000"),
    ((-5, 1, 1, 0, 0, 0.0), "-005-01-01T00:00:00.000"),
    ((2024, 1, 1, 0, 0, 59.9996), "2024-01-01T00:00:60.000"),
])
def test_components_iso_layout(components, iso):
    assert TimeComponents(*components).to_iso() == iso


@pytest.mark.parametrize("second, text", [(30.0, "30"), (30.25, "30.25"), (1e-17, "0.00000000000000001")])
def test_components_repr(second, text):
    c = TimeComponents(year=2024, month=1, day=5, hour=0, minute=7, second=second)
    assert repr(c) == f"TimeComponents(year=2024, month=1, day=5, hour=0, minute=7, second={text})"


def test_components_equality_uses_an_absolute_epsilon():
    a = TimeComponents(2024, 1, 1, 0, 0, 0.0)
    assert a == TimeComponents(2024, 1, 1, 0, 0, 1e-17)
    assert a != TimeComponents(2024, 1, 1, 0, 0, 1e-15)
    assert a != TimeComponents(2024, 1, 2, 0, 0, 0.0)
    assert (a == "2024") is False
    with pytest.raises(TypeError):
        a < a
    with pytest.raises(TypeError):
        hash(a)


def test_components_setters_and_argument_errors():
    c = TimeComponents(2024, 1, 1, 0, 0, 0.0)
    c.month = 14
    c.second = 3
    assert (c.month, c.second) == (14, 3.0)
    with pytest.raises(OverflowError):
        c.year = 2**31
    with pytest.raises(OverflowError):
        TimeComponents(2024, 1, 1, 0, 0 - 2**40, 0.0)
    with pytest.raises(TypeError, match="argument 'hour'"):
        TimeComponents(2024, 1, 1, "0", 0, 0.0)
    with pytest.raises(TypeError, match="argument 'second'"):
        c.second = "1"
    with pytest.raises(AttributeError, match="^can't delete attribute$"):
        del c.day


@pytest.mark.parametrize("iso, expected", [
    ("2024-03-01T00:00:00Z", "2024-03-01T00:00:00.000"),
    ("2024-01-15T10:30:45.123Z", "2024-01-15T10:30:45.123"),
    ("2024-1-5T1:2:3", "2024-01-05T01:02:03.000"),
    ("2024-03-01T12:00:00:99", "2024-03-01T12:00:00.000"),
    ("+2024-03-01-07T12:00:1e1ZZ", "2024-03-01T12:00:10.000"),
    ("2024-03-01T-1:00:00TX", "2024-03-01T-1:00:00.000"),
    ("2024-03-01T12:00:1e-400", "2024-03-01T12:00:00.000"),
])
def test_iso_grammar_accepts(iso, expected):
    assert TimeComponents.from_iso(iso).to_iso() == expected


@pytest.mark.parametrize("iso", [
    "2024-03-01", "2024-03-01T12:00", "2024-03-01T12:00:00+01:00", "2024-03-01t12:00:00",
    "2024-03-01T12:00:00z", "-2024-03-01T00:00:00", "2024-03-01T12: 00:00", "2024-03-01T12:00:",
    "2147483648-01-01T00:00:00", "2024-03-01T12:00:0x10", "",
])
def test_iso_grammar_rejects_as_malformed_input(iso):
    with pytest.raises(ValueError, match="Invalid ISO time") as excinfo:
        TimeComponents.from_iso(iso)
    assert is_malformed_input(excinfo)
    with pytest.raises(quorvane.InternalFault) as excinfo:
        Epoch.from_iso(iso, TS.UTC)
    assert is_malformed_input(excinfo)


@pytest.mark.parametrize("iso, why", [
    ("2026-12-10", r"a date alone needs 'T00:00:00'"),
    ("2026-12-10 06:00:00", r"separated by 'T', not a space"),
    ("2026-12-10T06:00:00+00:00", r"a UTC offset is not read"),
    ("2026-12-10T06:00:00.5-05:00", r"a UTC offset is not read"),
])
def test_near_iso_forms_say_what_to_write(iso, why):
    # The time system comes beside the text, so these are refused rather than
    # read one way or another; `except Exception` catches the refusal.
    try:
        Epoch.from_iso(iso, TS.UTC)
    except Exception as exc:
        assert isinstance(exc, quorvane.InternalFault)
        assert re.search(why, str(exc)), str(exc)
    else:
        pytest.fail("accepted " + iso)


def test_iso_fault_text_escapes_control_characters():
    with pytest.raises(ValueError, match=r"second '00\\x00' is not a number$") as excinfo:
        TimeComponents.from_iso("2024-03-01T12:00:00\x00")
    assert is_malformed_input(excinfo)


# ---- fuzz --------------------------------------------------------------------------

def accepts_or_refuses(read):
    try:
        return read()
    except ValueError:  # also the ISO grammar's refusal, a MalformedInputFault
        return None


near_dtg = st.from_regex(r"\A[0-9 /.A-Za-z]{0,24}\Z") | st.builds(
    lambda a, b: a + b, st.sampled_from([row[1] for row in TEXT_TABLE] + [row[2] for row in TEXT_TABLE]),
    st.text(max_size=3))
near_iso = st.from_regex(r"\A[-+0-9TZ:.a-z ]{0,30}\Z") | st.text(max_size=40)


@settings(max_examples=300, deadline=None)
@given(text=near_dtg | st.text(max_size=40))
def test_fuzzed_dtg_gives_a_date_or_a_clear_error(text):
    e = accepts_or_refuses(lambda: Epoch.from_dtg(text, TS.UTC))
    if e is not None:
        assert math.isfinite(e.days_since_1950)
        assert Epoch.from_dtg(e.to_dtg_20(), TS.UTC).to_dtg_20() == e.to_dtg_20()


@settings(max_examples=300, deadline=None)
@given(text=near_iso)
def test_fuzzed_iso_gives_a_date_or_a_clear_error(text):
    e = accepts_or_refuses(lambda: Epoch.from_iso(text, TS.UTC))
    if e is not None:
        assert math.isfinite(e.days_since_1950)
        assert Epoch.from_iso(e.to_iso(), TS.UTC).to_iso() == e.to_iso()
