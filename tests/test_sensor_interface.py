import math

import pytest

from quorvane._quorvane.saal import SAALSensor, SensorInterface as SI
from sensor_cards import sensor_cards


@pytest.fixture(autouse=True)
def empty_table():
    SI.remove_all()
    yield
    SI.remove_all()


def load(**values):
    SI.load_card(sensor_cards(**values))
    return SI.get_loaded_keys()[-1]


def test_constants_name_the_array_slots():
    assert (SI.XA_SEN_GEN_SENNUM, SI.XA_SEN_GRN_LOCTYPE, SI.XA_SEN_GEN_AZSIGMA,
            SI.XA_SEN_GEN_TIMEBIAS, SI.XA_SEN_SIZE) == (0, 10, 110, 120, 128)


def test_record_reads_the_card_values():
    key = load(number=42, description="  RIDGE RADAR ", position=(69.5, 18.25, 0.4),
               range_limits=(100.0, 4000.0), range_rate_limit=6.5, mobile=True,
               noise=(0.015, 0.02, 0.025, 0.001, 0.002, 0.0))
    s = SI.get(key)
    assert (s.key, s.number, s.description) == (key, 42, "RIDGE RADAR")
    assert (s.latitude, s.longitude, s.altitude) == (69.5, 18.25, 0.4)
    assert (s.astronomical_latitude, s.astronomical_longitude) == (69.5, 18.25)
    assert (s.minimum_range, s.maximum_range, s.range_rate_limit) == (100.0, 4000.0, 6.5)
    assert s.apply_range_limits and s.mobile
    assert (s.azimuth_noise, s.elevation_noise, s.range_noise) == (0.015, 0.02, 0.025)
    assert (s.range_rate_noise, s.azimuth_rate_noise) == (0.001, 0.002)
    assert s.elevation_rate_noise is None
    assert s.angular_noise == pytest.approx(math.hypot(0.015, 0.02))
    assert SAALSensor(key).number == 42
    xa, xs = SI.get_arrays(key)
    assert len(xa) == 128 and xa[SI.XA_SEN_GEN_SENNUM] == 42.0
    assert xs[:3] == " 42" and len(xs) == 27


@pytest.mark.parametrize("values, absent", [
    ({}, ["minimum_range", "maximum_range", "range_rate_limit", "azimuth_noise",
          "angular_noise", "description"]),
    ({"noise": (0.01, 0.0, 0.0, 0.0, 0.0, 0.0)}, ["elevation_noise", "angular_noise"]),
])
def test_zero_values_read_as_none(values, absent):
    s = SI.get(load(description="", **values))
    for name in absent:
        assert getattr(s, name) is None, name


def test_range_limit_flag():
    assert not SI.get(load(ignore_range_limits=True)).apply_range_limits


@pytest.mark.parametrize("location_type, position, lla", [
    (3, (10.0, 20.0, 1.0), [10.0, 20.0, 1.0]),
    (1, (6378.137, 0.0, 0.0), [0.0, 0.0, 0.0]),
    (1, (0.0, 0.0, 0.0), None),
    (4, (0.0, 0.0, 0.0), None),
])
def test_location_by_type(location_type, position, lla):
    key = load(location_type=location_type, position=position)
    got = SI.get_lla(key)
    if lla is None:
        assert got is None
        assert SI.get(key).latitude is None and SI.get(key).altitude is None
    else:
        assert got == pytest.approx(lla, abs=1e-9)
        assert SI.get_astronomical_ll(key) == pytest.approx(lla[:2], abs=1e-9)


def test_unplaced_location_type_is_an_error_and_pruned():
    kept = load(number=1)
    orbiting = load(number=2, location_type=5)
    load(number=3, location_type=4)
    for call in (lambda: SI.get_lla(orbiting), lambda: SI.get(orbiting), SI.get_all,
                 lambda: SAALSensor(orbiting)):
        with pytest.raises(RuntimeError, match=r"^Unknown sensor location type\.$"):
            call()
    SI.prune_missing_locations()
    assert SI.get_loaded_keys() == [kept]
    assert [s.number for s in SI.get_all()] == [1]


def test_keys_count_and_removal():
    a, b = load(number=1), load(number=2)
    assert SI.get_loaded_keys() == [a, b] and SI.count_loaded() == 2
    SI.remove_key(a)
    assert SI.get_loaded_keys() == [b]
    for call in (lambda: SI.remove_key(a), lambda: SI.get(a), lambda: SI.get_arrays(a),
                 lambda: SAALSensor(a)):
        with pytest.raises(RuntimeError, match="is not loaded"):
            call()
    SI.remove_all()
    assert SI.count_loaded() == 0 and SI.get_all() == []


def cut(text, line, col, new):
    lines = text.split("\n")
    lines[line] = lines[line][:col - 1] + new + lines[line][col - 1 + len(new):]
    return "\n".join(lines)


GOOD = sensor_cards()


@pytest.mark.parametrize("card, message", [
    (GOOD.split("\n")[0][:15] + "\n" + GOOD.split("\n")[1], "columns long; position 1 needs"),
    (cut(GOOD, 0, 7, "     4O.000"), r"position 1 \(columns 7-17\) is not a number"),
    (cut(GOOD, 1, 5, "X"), "view type .* must be D or B, got 'X'"),
    (cut(GOOD, 0, 7, "     95.000"), "latitude 95 is outside"),
    (cut(GOOD, 1, 59, "   nan"), "range noise .* is not a number"),
    (GOOD.split("\n")[0], "sensor 211: missing limits card"),
    ("", "expected a location card and a limits card"),
])
def test_broken_card_loads_nothing(card, message):
    with pytest.raises(RuntimeError, match=message):
        SI.load_card(card)
    assert SI.count_loaded() == 0


def test_duplicate_sensor_number_is_refused():
    load(number=5)
    with pytest.raises(RuntimeError, match="sensor 5 is already loaded"):
        load(number=5)
    assert SI.count_loaded() == 1


def test_file_loads_good_sensors_and_reports_broken_ones(tmp_path):
    bad = cut(sensor_cards(number=2), 1, 5, "Z")
    path = tmp_path / "sensors.txt"
    path.write_text("\n".join(["* site list", sensor_cards(number=1), bad,
                               sensor_cards(number=3).split("\n")[0], sensor_cards(number=4)]))
    with pytest.raises(RuntimeError) as info:
        SI.load_file(str(path))
    text = str(info.value)
    assert "2 sensor(s) not loaded" in text
    assert "line 4: sensor 2: view type" in text
    assert "line 6: sensor 3: missing limits card" in text
    assert [s.number for s in SI.get_all()] == [1, 4]


@pytest.mark.parametrize("end", ["\r", "\r\n"], ids=["CR", "CRLF"])
def test_file_lines_end_at_cr_or_crlf(tmp_path, end):
    path = tmp_path / "sensors.txt"
    cards = [sensor_cards(number=n) for n in (1, 2, 3)]
    path.write_bytes(end.join("\n".join(cards).split("\n")).encode())
    SI.load_file(str(path))
    assert [s.number for s in SI.get_all()] == [1, 2, 3]


def test_file_error_names_every_failing_line(tmp_path):
    # Twenty broken sensors make a list far longer than one layer text; a
    # zero byte inside a card must neither cut it nor end up in it.
    broken = [cut(sensor_cards(number=n), 1, 5, "Z") for n in range(1, 21)]
    broken[3] = cut(broken[3], 0, 45, "\0")
    path = tmp_path / "sensors.txt"
    path.write_bytes("\n".join(broken + [sensor_cards(number=99)]).encode())
    with pytest.raises(RuntimeError) as info:
        SI.load_file(str(path))
    text = str(info.value)
    assert "20 sensor(s) not loaded" in text and "\0" not in text
    named = [p.split(":")[0] for p in text.split("; ")[1:]]
    assert named == [f"line {2 * k + 1}" for k in range(20)]
    assert "line 7: sensor 4: location card holds a zero byte in column 45" in text
    assert [s.number for s in SI.get_all()] == [99]


def test_missing_file_and_long_path():
    with pytest.raises(RuntimeError, match="cannot open"):
        SI.load_file("/nonexistent/sensors.txt")
    with pytest.raises(RuntimeError, match="cannot open 'x{480}") as info:
        SI.load_file("x" * 600)
    assert "x" * 513 not in str(info.value)


def test_fuzz_found_location_type_without_a_reading_is_refused_when_read():
    # Found by fuzz/fuzz_sensor_cards.py: the layer keeps a location type the
    # module cannot read; reading it is the documented RuntimeError.
    card = sensor_cards(location_type=5)
    SI.remove_all()
    SI.load_card(card)
    try:
        with pytest.raises(RuntimeError, match=r"^Unknown sensor location type\.$"):
            SI.get_all()
    finally:
        SI.remove_all()
    assert SI.count_loaded() == 0
