import pathlib

import pytest
import sgp4
from hypothesis import given, settings
from hypothesis import strategies as st
from sgp4.api import WGS72, Satrec

import quorvane
from quorvane._quorvane.bodies import Satellite
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import TLE
from quorvane._quorvane.enums import Classification, KeplerianType
from quorvane._quorvane.saal import TLEInterface
from quorvane._quorvane.time import TimeSpan

def raises_fault(match):
    """MalformedInputFault (an InternalFault and a ValueError) with `match` in it."""
    return pytest.raises(quorvane.InternalFault, match=match)


def is_fault(exc):
    return type(exc) is quorvane.MalformedInputFault


VANGUARD = (
    "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667",
)


def with_check_digits(line_1, line_2):
    """Appends the check digits to two 68-column lines."""
    sums = TLEInterface.get_check_sums(line_1, line_2)
    return line_1 + str(sums[0]), line_2 + str(sums[1])


# The same orbit as an XP set: AGOM in columns 45-52, B-term in 54-61.
VANGUARD_XP = with_check_digits(
    "1 00005U 58002B   00179.78495062  .00000000  12000-1  35801-3 4  475", VANGUARD[1][:68])


def verification_lines():
    path = pathlib.Path(sgp4.__file__).parent / "SGP4-VER.TLE"
    lines = [l for l in path.read_text().splitlines() if l and not l.startswith("#")]
    return [(lines[k][:69], lines[k + 1][:69]) for k in range(0, len(lines), 2)]


# Lines of the verification set that `lines` does not give back verbatim:
# the check digit is recomputed where the file's is wrong (33333, 33334,
# 33335), a blank element type is written as 0 (11801), a zero drag term is
# written "00000-0" rather than "00000+0" (09998, 20413), and the exponent of
# 0.13519 is written "+0" rather than "-0" (29141). Those columns (0-based
# 50, 59, 62, 68) are left out of the comparison for them.
REWRITTEN = {"33333", "33334", "33335", "11801", "09998", "20413", "29141"}


def masked(line, columns=(50, 59, 62, 68)):
    return "".join("~" if k in columns else c for k, c in enumerate(line))


@pytest.mark.parametrize("line_1, line_2", verification_lines(), ids=lambda v: v[2:7])
def test_lines_round_trip_the_verification_set(line_1, line_2):
    lines = TLE.from_lines(line_1, line_2).lines
    if line_1[2:7] in REWRITTEN:
        assert (masked(lines[0]), masked(lines[1])) == (masked(line_1), masked(line_2))
        assert with_check_digits(lines[0][:68], lines[1][:68]) == lines
    else:
        assert lines == (line_1, line_2)


def test_parsed_fields():
    tle = TLE.from_lines(*VANGUARD)
    ref = Satrec.twoline2rv(*VANGUARD, WGS72)
    assert tle.norad_id == 5
    assert tle.designator == "58002B"
    assert tle.name is None
    assert tle.classification == Classification.Unclassified
    assert tle.type == KeplerianType.MeanKozaiGP
    assert tle.epoch.days_since_1950 == pytest.approx(ref.jdsatepoch + ref.jdsatepochF - 2433281.5,
                                                      abs=1e-9)
    assert (tle.inclination, tle.raan, tle.eccentricity, tle.argument_of_perigee,
            tle.mean_anomaly) == (34.2682, 348.7242, 0.1859667, 331.7664, 19.3264)
    # The Kozai mean motion survives the Brouwer semi-major axis and back.
    assert tle.mean_motion == pytest.approx(10.82419157, abs=1e-11)
    assert tle.b_star == pytest.approx(0.28098e-4, rel=1e-15)
    assert tle.mean_motion_dot == 0.00000023
    assert tle.agom == 0.0


def test_xp_set_carries_b_term_and_agom():
    tle = TLE.from_lines(*VANGUARD_XP)
    assert tle.type == KeplerianType.MeanBrouwerXP
    assert tle.b_term == pytest.approx(0.35801e-3, rel=1e-15)
    assert tle.agom == pytest.approx(0.012, rel=1e-15)
    assert tle.lines == VANGUARD_XP


@pytest.mark.parametrize("title, name", [
    ("0 VANGUARD 1", "VANGUARD 1"),
    ("  VANGUARD 1  ", "VANGUARD 1"),
    ("VANGUARD 0 X", "VANGUARD 0 X"),
    ("0 ", ""),
])
def test_title_line_gives_the_name(title, name):
    tle = TLE.from_lines(title, *VANGUARD)
    assert tle.name == name
    assert tle.lines == VANGUARD


def test_each_set_has_its_own_id_and_key_and_releases_it():
    before = TLEInterface.count_loaded()
    a, b = TLE.from_lines(*VANGUARD), TLE.from_lines(*VANGUARD)
    assert a.id != b.id
    assert TLEInterface.count_loaded() == before + 2
    del a, b
    assert TLEInterface.count_loaded() == before


def test_alpha5_satellite_numbers():
    tle = TLE.from_lines(*with_check_digits(VANGUARD[0][:2] + "A0001" + VANGUARD[0][7:68],
                                            VANGUARD[1][:2] + "A0001" + VANGUARD[1][7:68]))
    assert tle.norad_id == 100001
    assert tle.lines[0][2:7] == "A0001"


def _edit(line, column, text):
    """Replaces text starting at a 1-based column."""
    return line[:column - 1] + text + line[column - 1 + len(text):]


L1, L2 = VANGUARD
BROKEN = [
    pytest.param(L1[:60], L2, "line 1 has 60 characters", id="short"),
    pytest.param(L1, L2 + "   extra columns past the card", "line 2 has", id="too-long"),
    pytest.param(_edit(L1, 36, "O"), L2, "columns 34-43", id="letter-in-ndot"),
    pytest.param(L1, _edit(L2, 29, "x"), "columns 27-33", id="letter-in-eccentricity"),
    pytest.param(L1, _edit(L2, 56, "A"), "columns 53-63", id="letter-in-mean-motion"),
    pytest.param(L2, L1, 'line 1 must start with "1 "', id="lines-swapped"),
    pytest.param(L1, _edit(L2, 3, "00006"), "differs from line 1", id="satnum-mismatch"),
    pytest.param("", L2, "line 1 has 0 characters", id="empty"),
    pytest.param(_edit(L1, 3, "I0001"), L2, "columns 3-7", id="alpha5-without-I"),
    pytest.param(_edit(L1, 10, "\u00e958002"), L2, "column 10 holds a character that is not",
                 id="non-ascii-designator"),
    pytest.param(_edit(L1, 12, "\t"), L2, "not printable ASCII", id="tab"),
]


@pytest.mark.parametrize("line_1, line_2, text", BROKEN)
def test_broken_lines_are_refused_with_a_clear_text(line_1, line_2, text):
    before = TLEInterface.count_loaded()
    with pytest.raises(RuntimeError, match=text):
        TLEInterface.lines_to_arrays(line_1, line_2)
    # The element set refuses the same lines as malformed input.
    with raises_fault(text) as fault:
        TLE.from_lines(line_1, line_2)
    assert is_fault(fault.value)
    assert TLEInterface.count_loaded() == before


def test_eighty_column_cards_and_bad_check_digits_are_read():
    card = VANGUARD[1] + "   4320.00 "
    assert TLE.from_lines(VANGUARD[0], card).lines == VANGUARD
    wrong_digit = VANGUARD[0][:68] + "0"
    assert TLEInterface.get_check_sums(wrong_digit, VANGUARD[1]) == (3, 7)
    assert TLE.from_lines(wrong_digit, VANGUARD[1]).lines == VANGUARD


def test_unknown_classification_and_element_type_are_faults():
    for line_1, text in [(_edit(L1, 8, " "), "Invalid TLE classification:  "),
                         (_edit(L1, 63, "6"), "Invalid KeplerianType value")]:
        with raises_fault(text) as fault:
            TLE.from_lines(line_1, L2)
        assert is_fault(fault.value)


def test_interface_round_trip_and_constants():
    xa, xs = TLEInterface.lines_to_arrays(*VANGUARD)
    assert len(xa) == TLEInterface.XA_TLE_SIZE == 64
    assert xs == "U58002B       "
    assert xa[TLEInterface.XA_TLE_ECCEN] == 0.1859667
    assert TLEInterface.arrays_to_lines(xa, xs) == (VANGUARD[0][:68], VANGUARD[1][:68])
    assert TLEInterface.XF_TLE_AGOMGP == TLEInterface.XF_TLE_NDOTDOT == 16
    assert TLEInterface.XA_TLE_SP_AGOM == TLEInterface.XA_TLE_BSTAR == 4
    with pytest.raises(ValueError, match="expected a sequence of length 64"):
        TLEInterface.arrays_to_lines(xa[:63], xs)


def test_interface_lines_are_layer_text_decoded_with_replacement():
    # The 8-column designator field cuts the two-byte "é" after its first byte.
    xa, _ = TLEInterface.lines_to_arrays(*VANGUARD)
    line_1, line_2 = TLEInterface.arrays_to_lines(xa, "U1958002é")
    assert line_1[9:18] == "1958002\ufffd "
    assert line_2 == VANGUARD[1][:68]


def test_interface_table_operations():
    xa, xs = TLEInterface.lines_to_arrays(*VANGUARD)
    before = TLEInterface.count_loaded()
    key = TLEInterface.load_from_arrays(xa, xs)
    assert key > 0 and TLEInterface.count_loaded() == before + 1
    TLEInterface.remove_key(key)
    TLEInterface.remove_key(key)  # no longer loaded: ignored
    assert TLEInterface.count_loaded() == before
    xa[TLEInterface.XA_TLE_EPHTYPE] = 3
    with pytest.raises(RuntimeError, match="element type 3"):
        TLEInterface.load_from_arrays(xa, xs)
    with pytest.raises(RuntimeError, match="line 1 has 8 characters"):
        TLEInterface.get_check_sums("1 00005U", VANGUARD[1])


@settings(max_examples=300, deadline=None)
@given(st.text(alphabet="0123456789 .+-ABCUXé\t", min_size=69, max_size=69),
       st.text(alphabet="0123456789 .+-ABCUXé\t", min_size=69, max_size=69))
def test_random_lines_parse_fully_or_fail_cleanly(line_1, line_2):
    before = TLEInterface.count_loaded()
    try:
        tle = TLE.from_lines("1" + line_1[1:], "2" + line_2[1:])
    except BaseException as exc:  # noqa: BLE001 - the fault is a BaseException
        assert isinstance(exc, ValueError) or is_fault(exc), repr(exc)
        assert TLEInterface.count_loaded() == before
        return
    assert 0.0 <= tle.eccentricity < 1.0
    assert len(tle.lines[0]) == 69 and len(tle.lines[1]) == 69
    del tle
    assert TLEInterface.count_loaded() == before


@settings(max_examples=300, deadline=None)
@given(st.lists(st.tuples(st.integers(0, 137), st.sampled_from("0123456789 .+-AZUSXé")),
                min_size=1, max_size=3))
def test_mutated_lines_parse_consistently_or_fail_cleanly(edits):
    lines = [list(VANGUARD[0]), list(VANGUARD[1])]
    for position, char in edits:
        lines[position // 69][position % 69] = char
    line_1, line_2 = "".join(lines[0]), "".join(lines[1])
    before = TLEInterface.count_loaded()
    try:
        tle = TLE.from_lines(line_1, line_2)
    except BaseException as exc:  # noqa: BLE001 - the fault is a BaseException
        assert isinstance(exc, ValueError) or is_fault(exc), repr(exc)
        assert TLEInterface.count_loaded() == before
        return
    # What was read is what is written back: the lines parse to the same set.
    again = TLE.from_lines(*tle.lines)
    assert again.lines == tle.lines
    assert (again.norad_id, again.eccentricity, again.inclination) == (
        tle.norad_id, tle.eccentricity, tle.inclination)


@pytest.mark.parametrize("number, text", [
    (99999, "99999"), (100000, "A0000"), (179999, "H9999"), (180000, "J0000"),
    (229999, "N9999"), (230000, "P0000"), (339999, "Z9999"),
])
def test_alpha5_numbers_round_trip(number, text):
    line_1, line_2 = with_check_digits(VANGUARD[0][:2] + text + VANGUARD[0][7:68],
                                       VANGUARD[1][:2] + text + VANGUARD[1][7:68])
    tle = TLE.from_lines(line_1, line_2)
    assert tle.norad_id == number
    assert tle.lines == (line_1, line_2)
    satellite = Satellite.from_tle(TLE.from_lines(*VANGUARD))
    satellite.norad_id = number
    assert [line[2:7] for line in satellite.to_tle().lines] == [text, text]


@pytest.mark.parametrize("number", [340000, 800123, 2147483647])
def test_numbers_no_line_can_hold_raise_only_when_lines_are_written(number):
    satellite = Satellite.from_tle(TLE.from_lines(*VANGUARD))
    satellite.norad_id = number
    tle = satellite.to_tle()
    assert tle.norad_id == number
    with pytest.raises(ValueError, match=f"satellite number {number} has no two-line form"):
        tle.lines
    later = tle.epoch + TimeSpan.from_days(1)
    same_orbit = Satellite.from_tle(TLE.from_lines(*VANGUARD))
    moved = Satellite.from_tle(tle)
    moved.step_to_epoch(later)
    same_orbit.step_to_epoch(later)
    assert moved.norad_id == number
    assert moved.get_state_at_epoch(later).position.distance(
        same_orbit.get_state_at_epoch(later).position) < 1e-9
    catalog = TLECatalog()
    catalog.add(tle)
    assert catalog[tle.id].norad_id == number


@pytest.mark.parametrize("eccentricity, inclination", [("9900000", " 63.4000"),
                                                       ("9500000", " 30.0000")])
def test_an_orbit_inside_the_earth_is_refused_saying_so(eccentricity, inclination):
    # 90.07 rev/day at this eccentricity puts the perigee a few km from the
    # centre, where no Kozai mean motion maps onto the orbit.
    line_2 = "2 90001 %s 247.0000 %s 130.0000 325.0000 90.07000000    07" % (
        inclination, eccentricity)
    line_1 = "1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09"
    before = TLEInterface.count_loaded()
    with pytest.raises(ValueError, match="^the orbit is inside the Earth: perigee radius"):
        TLE.from_lines(line_1, line_2)
    assert TLEInterface.count_loaded() == before
