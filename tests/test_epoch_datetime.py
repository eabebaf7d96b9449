"""Epochs to and from Python datetimes: aware datetimes in any zone, the UTC
reading of UTC and TAI epochs, and clear refusals of what has no reading."""

from datetime import datetime, timedelta, timezone

import pytest

from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch


def utc(day):
    return Epoch.from_days_since_1950(day, TimeSystem.UTC)


@pytest.mark.parametrize("dt, iso", [
    (datetime(2024, 1, 2, tzinfo=timezone.utc), "2024-01-02T00:00:00.000"),
    (datetime(2024, 1, 2, 1, 30, tzinfo=timezone(timedelta(hours=2))), "2024-01-01T23:30:00.000"),
    (datetime(1950, 1, 1, tzinfo=timezone.utc), "1950-01-01T00:00:00.000"),
    (datetime(1969, 12, 31, 23, 59, 59, 500000, tzinfo=timezone.utc), "1969-12-31T23:59:59.500"),
    (datetime(2026, 12, 10, 12, 0, 0, 123000, tzinfo=timezone(timedelta(hours=-5))),
     "2026-12-10T17:00:00.123"),
])
def test_from_datetime_reads_any_zone_as_utc(dt, iso):
    epoch = Epoch.from_datetime(dt)
    assert epoch.time_system == TimeSystem.UTC
    assert epoch.to_iso() == iso
    assert epoch.to_datetime() == dt


def test_day_counts_are_exact_on_whole_days():
    # Day 1.0 is 1950-01-01 00:00.
    assert Epoch.from_datetime(datetime(2024, 1, 2, tzinfo=timezone.utc)).days_since_1950 == 27030.0
    assert utc(1.0).to_datetime() == datetime(1950, 1, 1, tzinfo=timezone.utc)
    assert utc(27030.75).to_datetime() == datetime(2024, 1, 2, 18, tzinfo=timezone.utc)


def test_microseconds_survive_the_round_trip():
    dt = datetime(2026, 12, 10, 7, 8, 9, 654321, tzinfo=timezone.utc)
    assert Epoch.from_datetime(dt).to_datetime() == dt


def test_pandas_timestamps_keep_their_nanoseconds():
    pd = pytest.importorskip("pandas")
    stamp = pd.Timestamp("2026-12-10T00:00:00.000000500", tz="UTC")
    epoch = Epoch.from_datetime(stamp)
    assert epoch.days_since_1950 == pytest.approx(28103.0 + 5e-7 / 86400.0, abs=1e-12)


@pytest.mark.parametrize("tai, expected", [
    # 37 s between TAI and UTC since 2017.
    ("2024-01-02T00:00:37", datetime(2024, 1, 2, tzinfo=timezone.utc)),
    # Inside the leap second that ended 2016 (TAI 36 s to 37 s after
    # midnight): no UTC reading of its own, held at the next day's start.
    ("2017-01-01T00:00:36.500", datetime(2017, 1, 1, tzinfo=timezone.utc)),
    ("2017-01-01T00:00:35.500", datetime(2016, 12, 31, 23, 59, 59, 500000, tzinfo=timezone.utc)),
])
def test_tai_epochs_read_in_utc(tai, expected):
    assert Epoch.from_iso(tai, TimeSystem.TAI).to_datetime() == expected


@pytest.mark.parametrize("system, text", [(TimeSystem.UT1, "UT1"), (TimeSystem.TT, "TT")])
def test_systems_without_a_utc_reading_refuse(system, text):
    with pytest.raises(RuntimeError, match=f"{text} to UTC conversion not supported"):
        Epoch.from_days_since_1950(27030.0, system).to_datetime()


def test_naive_datetime_is_refused_with_the_remedy():
    with pytest.raises(ValueError, match="naive datetime.*timezone-aware"):
        Epoch.from_datetime(datetime(2024, 1, 2))


@pytest.mark.parametrize("value", ["2024-01-02", 27030.0, None])
def test_other_values_are_type_errors_naming_the_argument(value):
    with pytest.raises(TypeError, match="argument 'dt'"):
        Epoch.from_datetime(value)


@pytest.mark.parametrize("day", [-1e7, 3.0e6, 1e300])
def test_days_beyond_datetime_raise_value_error(day):
    with pytest.raises(ValueError, match="outside"):
        utc(day).to_datetime()
