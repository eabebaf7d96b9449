import pytest
from hypothesis import given, settings, strategies as st

from quorvane._quorvane.saal import ObsInterface, SAALObservation


def card(*fields):
    """A blank 80-column card with each (first column, text) placed."""
    text = [" "] * 80
    for column, value in fields:
        text[column - 1:column - 1 + len(value)] = value
    return "".join(text)


HEAD = "U" + "25544" + "211" + "24123" + "1030" + "22123"  # 2024 day 123 10:30:22.123
CARDS = {
    0: card((1, HEAD), (47, "-012345"), (75, "0")),
    1: card((1, HEAD), (24, "+234567"), (31, "1234567"), (75, "1")),
    2: card((1, HEAD), (24, "-234567"), (31, "3590000"), (39, "01234565"), (75, "211002")),
    3: card((1, HEAD), (24, "+000001"), (31, "0000000"), (39, "99999999"), (47, "+012345"),
            (75, "3")),
    4: card((1, "S" + HEAD[1:]), (24, "+234567"), (31, "1234567"), (39, "01234561"),
            (47, "-012345"), (54, "+001234"), (61, "-067890"), (68, "+01234"), (75, "4")),
    5: card((1, HEAD), (24, "-891234"), (31, "3599999"), (75, "5"), (80, "7")),
    8: card((1, HEAD), (24, "-456789"), (31, "2999999"), (47, "-00000001"), (56, "+00000000"),
            (65, "-99999999"), (75, "8")),
    9: card((1, HEAD), (24, "+456789"), (31, "2999999"), (47, "+06378137"), (56, "-00012345"),
            (65, "+00000001"), (75, "9")),
}
# 2024 day 123 starts 122 days after 2024-01-01, day count 27029.0 (1950-01-01 is day 1).
DAY = 27029.0 + 122 + (10 * 3600 + 30 * 60 + 22.123) / 86400.0


def test_parse_reads_documented_columns():
    obs = SAALObservation(CARDS[4])
    assert (obs.security_character, obs.satellite_number, obs.sensor_number) == ("S", 25544, 211)
    assert obs.epoch_ds50utc == pytest.approx(DAY, abs=1e-10)
    assert (obs.elevation_or_declination, obs.azimuth_or_right_ascension) == (23.4567, 123.4567)
    assert obs.slant_range == pytest.approx(12.3456)
    assert (obs.range_rate, obs.elevation_rate, obs.azimuth_rate, obs.range_acceleration) == (
        -0.12345, 0.01234, -0.6789, 0.1234)
    assert obs.observation_type == "4"
    sensor_position = SAALObservation(CARDS[9])
    assert sensor_position.position == pytest.approx([6378.137, -12.345, 0.001])
    assert SAALObservation(CARDS[5]).site_tag == 7


@pytest.mark.parametrize("obs_type", sorted(CARDS))
def test_parse_card_parse_is_identity(obs_type):
    key = ObsInterface.load_from_b3(CARDS[obs_type])
    first = ObsInterface.get_array(key)
    written = ObsInterface.array_to_b3(first)
    again = ObsInterface.load_from_b3(written)
    assert ObsInterface.get_array(again) == first
    assert ObsInterface.array_to_b3(ObsInterface.get_array(again)) == written
    for k in (key, again):
        ObsInterface.remove_key(k)


def test_table_keys_fields_and_csv():
    before = ObsInterface.count_loaded()
    key = ObsInterface.load_from_b3(CARDS[2])
    assert ObsInterface.count_loaded() == before + 1
    assert ObsInterface.get_field(key, SAALObservation.XA_OBS_SATNUM) == 25544.0
    assert ObsInterface.get_field(key, SAALObservation.XA_OBS_RANGE) == 123456.0
    with pytest.raises(RuntimeError, match="Failed to parse field value"):
        ObsInterface.get_field(key, SAALObservation.XA_OBS_SECCLASS)
    assert ObsInterface.get_csv_from_b3(CARDS[2]).startswith("U,25544,211,")
    ObsInterface.remove_key(key)
    assert ObsInterface.remove_key(key) is None
    assert ObsInterface.count_loaded() == before
    with pytest.raises(RuntimeError, match="not loaded"):
        ObsInterface.get_array(key)


@pytest.mark.parametrize("bad, reason", [
    ("X" + CARDS[5][1:], "classification"),
    (CARDS[5][:74] + "6" + CARDS[5][75:], "type"),
    (CARDS[5][:11] + "000" + CARDS[5][14:], "day of year"),
    (CARDS[5][:23] + "+9" + CARDS[5][25:], "beyond 90"),
    (CARDS[5][:30] + "3600000" + CARDS[5][37:], "360"),
    (CARDS[5] + "x", "longer than 80"),
    (CARDS[2][:38] + "0000000" + CARDS[2][45:], "range of zero"),
])
def test_bad_cards_raise_with_reason(bad, reason):
    with pytest.raises(RuntimeError, match=reason):
        SAALObservation(bad)
    with pytest.raises(RuntimeError, match=reason):
        ObsInterface.load_from_b3(bad)


@pytest.mark.parametrize("tail", ["", "\n", "\r", "\r\n", " " * 1000, "   \r\n"])
def test_blanks_and_one_line_end_may_follow_a_card(tail):
    assert SAALObservation(CARDS[1] + tail).satellite_number == 25544


@pytest.mark.parametrize("tail, error, reason", [
    ("x" * 1000, RuntimeError, "longer than 80"),
    (" " * 500 + "junk", RuntimeError, r"longer than 80 columns \(584 bytes\)"),
    ("\rjunk", RuntimeError, "text after the end of the line in column 81"),
    ("\n" + CARDS[2], RuntimeError, "text after the end of the line"),
    ("\0junk", ValueError, "zero byte at column 81"),
])
def test_anything_else_after_a_card_is_refused(tail, error, reason):
    for read in (SAALObservation, ObsInterface.load_from_b3, ObsInterface.get_csv_from_b3):
        with pytest.raises(error, match=reason):
            read(CARDS[1] + tail)


def test_record_properties_are_read_only():
    obs = SAALObservation(CARDS[1])
    with pytest.raises(AttributeError):
        obs.satellite_number = 1
    with pytest.raises(AttributeError):
        del obs.position


def test_file_with_broken_cards_loads_the_good_ones(tmp_path):
    path = tmp_path / "obs.b3"
    path.write_text("\n".join([CARDS[1], "* comment", CARDS[5][:74] + "6", "", CARDS[9],
                               "garbage"]) + "\n")
    keys, problems = ObsInterface.load_file(str(path))
    assert [ObsInterface.get_field(k, SAALObservation.XA_OBS_OBSTYPE) for k in keys] == [1, 9]
    assert [p.split(":")[0] for p in problems] == ["line 3", "line 6"]
    for k in keys:
        ObsInterface.remove_key(k)
    with pytest.raises(RuntimeError, match="Unable to open file"):
        ObsInterface.load_file(str(tmp_path / "missing.b3"))


@pytest.mark.parametrize("end", ["\r", "\r\n", "\n"], ids=["CR", "CRLF", "LF"])
def test_file_lines_end_at_cr_lf_or_both(tmp_path, end):
    path = tmp_path / "obs.b3"
    path.write_bytes(end.join(CARDS[t] for t in (0, 1, 2, 3, 4)).encode())
    keys, problems = ObsInterface.load_file(str(path))
    assert problems == [] and len(keys) == 5
    assert [ObsInterface.get_field(k, SAALObservation.XA_OBS_OBSTYPE) for k in keys] == [
        0, 1, 2, 3, 4]
    for k in keys:
        ObsInterface.remove_key(k)


def test_file_card_with_a_zero_byte_or_a_long_tail_is_a_problem(tmp_path):
    path = tmp_path / "obs.b3"
    lines = [CARDS[1], CARDS[2] + "\0junk", CARDS[3] + " " * 600 + "junk", CARDS[4]]
    path.write_bytes("\n".join(lines).encode())
    keys, problems = ObsInterface.load_file(str(path))
    assert len(keys) == 2
    assert [p.split(":")[0] for p in problems] == ["line 2", "line 3"]
    assert "zero byte" in problems[0] and "longer than 80" in problems[1]
    for k in keys:
        ObsInterface.remove_key(k)


CHARS = st.sampled_from(" 0123456789+-.UCSXe\t")
RANDOM_CARDS = st.text(alphabet=CHARS, min_size=80, max_size=80)
# Good cards with a few columns overwritten: mostly readable, often not.
MUTATED_CARDS = st.builds(
    lambda base, edits: "".join(
        dict(edits).get(i, c) for i, c in enumerate(base)),
    st.sampled_from(sorted(CARDS.values())),
    st.lists(st.tuples(st.integers(0, 79), CHARS), max_size=4))


@settings(max_examples=300, deadline=None)
@given(st.one_of(RANDOM_CARDS, MUTATED_CARDS))
def test_random_cards_never_crash(text):
    try:
        obs = SAALObservation(text)
    except RuntimeError:
        return
    # Whatever reads has a card, and that card reads the same.
    key = ObsInterface.load_from_b3(text)
    array = ObsInterface.get_array(key)
    ObsInterface.remove_key(key)
    again = ObsInterface.load_from_b3(ObsInterface.array_to_b3(array))
    assert ObsInterface.get_array(again) == array
    ObsInterface.remove_key(again)
    assert obs.satellite_number == array[SAALObservation.XA_OBS_SATNUM]


@settings(max_examples=100, deadline=None)
@given(st.text(min_size=0, max_size=200))
def test_arbitrary_text_never_crashes(text):
    try:
        SAALObservation(text.replace("\0", ""))
    except RuntimeError:
        pass
