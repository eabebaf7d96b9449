"""Orbit mean-elements messages in KVN, XML, JSON and CSV become the element
sets of the equivalent two-line text; broken records are skipped and named."""

import csv
import io
import json
import math
import warnings

import pytest

from quorvane import TLE, Classification, KeplerianType, TLECatalog, propagate
from quorvane.omm import OMMRecordWarning, read_omm

# Each record with the published two-line text of the same element set.
ISS = ({
    "OBJECT_NAME": "ISS (ZARYA)", "OBJECT_ID": "1998-067A", "EPOCH": "2024-01-01T12:00:00.000000",
    "MEAN_MOTION": "15.72125391", "ECCENTRICITY": ".0006703", "INCLINATION": "51.6416",
    "RA_OF_ASC_NODE": "247.4627", "ARG_OF_PERICENTER": "130.5360", "MEAN_ANOMALY": "325.0288",
    "EPHEMERIS_TYPE": "0", "CLASSIFICATION_TYPE": "U", "NORAD_CAT_ID": "25544",
    "ELEMENT_SET_NO": "900", "REV_AT_EPOCH": "1000", "BSTAR": ".0001027",
    "MEAN_MOTION_DOT": ".00016717", "MEAN_MOTION_DDOT": "0",
}, ("1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009",
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 10006"))
VANGUARD = ({
    "OBJECT_NAME": "VANGUARD 1", "OBJECT_ID": "1958-002B", "EPOCH": "2000-06-27T18:50:19.733568",
    "MEAN_MOTION": "10.82419157", "ECCENTRICITY": "0.1859667", "INCLINATION": "34.2682",
    "RA_OF_ASC_NODE": "348.7242", "ARG_OF_PERICENTER": "331.7664", "MEAN_ANOMALY": "19.3264",
    "EPHEMERIS_TYPE": "0", "CLASSIFICATION_TYPE": "U", "NORAD_CAT_ID": "5",
    "ELEMENT_SET_NO": "475", "REV_AT_EPOCH": "41366", "BSTAR": "2.8098e-05",
    "MEAN_MOTION_DOT": "2.3e-07", "MEAN_MOTION_DDOT": "0",
}, ("1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667"))
RECORDS = [ISS[0], VANGUARD[0]]
EXPECTED = [ISS[1], VANGUARD[1]]


def kvn(records):
    blocks = []
    for record in records:
        lines = ["CCSDS_OMM_VERS = 2.0", "COMMENT written by the test"]
        lines += [f"{key} = {value}" for key, value in record.items()]
        blocks.append("\n".join(lines))
    return "\n".join(blocks) + "\n"


def xml(records):
    body = "".join(
        "<omm><body><segment><data>" +
        "".join(f"<{key}>{value}</{key}>" for key, value in record.items()) +
        "</data></segment></body></omm>" for record in records)
    return f'<?xml version="1.0"?>\n<ndm xmlns="urn:test">{body}</ndm>\n'


def as_json(records):
    return json.dumps(records, indent=1)


def as_csv(records):
    out = io.StringIO()
    writer = csv.DictWriter(out, fieldnames=list(ISS[0]))
    writer.writeheader()
    writer.writerows(records)
    return out.getvalue()


WRITERS = {"kvn": kvn, "xml": xml, "json": as_json, "csv": as_csv}


def lines_of(tles):
    return [tle.lines for tle in tles]


@pytest.mark.parametrize("fmt", WRITERS)
def test_each_encoding_gives_the_sets_of_the_two_line_text(fmt, tmp_path):
    path = tmp_path / f"catalog.{fmt}"
    path.write_text(WRITERS[fmt](RECORDS))
    for source in (path, str(path), WRITERS[fmt](RECORDS)):
        result = read_omm(source)
        assert result.skipped == []
        assert lines_of(result.tles) == EXPECTED
        assert [t.name for t in result.tles] == ["ISS (ZARYA)", "VANGUARD 1"]
    reference = TLE.from_lines(*ISS[1])
    read = result.tles[0]
    assert (read.epoch.days_since_1950, read.mean_motion, read.b_star, read.designator) == (
        reference.epoch.days_since_1950, reference.mean_motion, reference.b_star,
        reference.designator)


def test_catalog_from_omm_keys_sets_by_id_and_is_named_after_the_file(tmp_path):
    path = tmp_path / "active.json"
    path.write_text(as_json(RECORDS))
    catalog = TLECatalog.from_omm(str(path))
    assert catalog.count == 2 and catalog.name == str(path)
    assert sorted(catalog[key].norad_id for key in catalog.keys()) == [5, 25544]
    assert TLECatalog.from_omm(kvn(RECORDS)).name == ""


def test_format_argument_overrides_the_extension(tmp_path):
    path = tmp_path / "catalog.txt"
    path.write_text(kvn(RECORDS))
    assert lines_of(read_omm(path, format="KVN").tles) == EXPECTED
    with pytest.raises(ValueError, match="unknown OMM format 'yaml'"):
        read_omm(path, format="yaml")


@pytest.mark.parametrize("number, text", [(100001, "A0001"), (339999, "Z9999"), (800123, None)])
def test_catalogue_numbers_beyond_five_digits(number, text):
    tle = read_omm(as_json([dict(ISS[0], NORAD_CAT_ID=str(number))])).tles[0]
    assert tle.norad_id == number
    if text is None:
        with pytest.raises(ValueError, match="no two-line form"):
            tle.lines
    else:
        assert tle.lines[0][2:7] == text


def _truncated(text, marker):
    return text[:text.index(marker, text.index("VANGUARD"))]


@pytest.mark.parametrize("fmt, make, reason", [
    ("json", lambda: as_json([ISS[0], {k: v for k, v in VANGUARD[0].items()
                                       if k != "MEAN_MOTION"}]), "missing MEAN_MOTION"),
    ("csv", lambda: as_csv([ISS[0], dict(VANGUARD[0], ECCENTRICITY="abc")]),
     "ECCENTRICITY 'abc' is not a number"),
    ("kvn", lambda: kvn([ISS[0], dict(VANGUARD[0], EPOCH="2000-02-30T00:00:00")]),
     "is not a calendar date"),
    ("xml", lambda: xml([ISS[0], dict(VANGUARD[0], INCLINATION="190")]),
     "INCLINATION '190' is outside"),
    ("json", lambda: _truncated(as_json(RECORDS), "INCLINATION"), "JSON breaks off"),
    ("xml", lambda: _truncated(xml(RECORDS), "INCLINATION"), "XML ends or breaks off"),
    ("csv", lambda: _truncated(as_csv(RECORDS), "34.2682"), "values for 17 columns"),
    ("kvn", lambda: _truncated(kvn(RECORDS), "INCLINATION"),
     "missing INCLINATION, RA_OF_ASC_NODE"),
    ("json", lambda: as_json([ISS[0], dict(VANGUARD[0], MEAN_ELEMENT_THEORY="DSST")]),
     "mean element theory 'DSST' is not SGP4"),
])
def test_good_records_load_and_broken_ones_are_reported(fmt, make, reason, tmp_path):
    path = tmp_path / f"broken.{fmt}"
    path.write_text(make())
    with pytest.warns(OMMRecordWarning) as caught:
        catalog = TLECatalog.from_omm(path)
    assert [catalog[key].lines for key in catalog.keys()] == [ISS[1]]
    message = str(caught[0].message)
    assert f"{path} record 2: " in message and reason in message


def test_nothing_readable_is_an_error_not_an_empty_catalog():
    with pytest.raises(ValueError, match=r"<text> record 1: missing MEAN_MOTION"):
        TLECatalog.from_omm(as_json([{"EPOCH": "2024-01-01T00:00:00"}]))
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert TLECatalog.from_omm("[]").count == 0


def test_missing_file_is_an_os_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        TLECatalog.from_omm(tmp_path / "absent.json")


# Inputs the fuzz harness (fuzz/fuzz_omm.py) found to raise: each is now read
# with every record either loaded or reported.
FUZZ_FOUND = [
    ("xml", "dm><omm><NORAD_CAT_ID>25544</NORAD_CAT_ID></omm></ndm>\n\n"),
    ("json", json.dumps([dict(ISS[0], OBJECT_ID="\x7f1998-067A")])),
    ("json", json.dumps([dict(ISS[0], CLASSIFICATION_TYPE="\u00e9")])),
    ("csv", "OBJECT_NAME,EPOCH,NORAD_CAT_ID\nISS,2024-01-01\r\x00T12:00:00,25544\n"),
]


@pytest.mark.parametrize("fmt, text", FUZZ_FOUND)
def test_fuzz_found_inputs_are_read_or_reported(fmt, text):
    result = read_omm(text, format=fmt)
    assert result.tles or result.skipped


# ---- files as the public providers write them --------------------------------

def _kvn_iss(**changes):
    return kvn([dict(ISS[0], **changes)])


@pytest.mark.parametrize("text", [
    _kvn_iss(MEAN_ELEMENT_THEORY="SGP/SGP4"),
    _kvn_iss(EPOCH="2024-001T12:00:00.000000Z"),
    _kvn_iss(NORAD_CAT_ID="+25544", ELEMENT_SET_NO="+900"),
    _kvn_iss(BSTAR="1.027e-4"),
    _kvn_iss().replace("INCLINATION = ", "\tINCLINATION\t=\t").replace("EPOCH = ", "EPOCH=  "),
    "\n\nCOMMENT first\n" + _kvn_iss().replace("\nMEAN_MOTION", "\n\nCOMMENT x\n\nMEAN_MOTION"),
    _kvn_iss().replace("CCSDS_OMM_VERS = 2.0", "CCSDS_OMM_VERS = 3.0\nCLASSIFICATION = public\n"
                       "CREATION_DATE = 2024-001T13:00:00Z\nMESSAGE_ID = 20240101-1"),
])
def test_legal_kvn_spellings_read_as_the_plain_record(text):
    result = read_omm(text)
    assert result.skipped == [] and lines_of(result.tles) == [ISS[1]]


def test_optional_keywords_take_their_defaults():
    record = {k: v for k, v in ISS[0].items()
              if k not in ("EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "ELEMENT_SET_NO",
                           "NORAD_CAT_ID")}
    tle = read_omm(as_json([record])).tles[0]
    assert (tle.norad_id, tle.classification, tle.type) == (
        99999, Classification.Unclassified, KeplerianType.MeanKozaiGP)
    assert tle.lines[0][64:68] == " 999"


def test_alpha5_catalogue_number_is_read():
    assert read_omm(as_json([dict(ISS[0], NORAD_CAT_ID="A0042")])).tles[0].norad_id == 100042


def _fields(record):
    return "".join(f"<{key}>{value}</{key}>" for key, value in record.items())


@pytest.mark.parametrize("text", [
    f"<ndm>{''.join('<omm>' + _fields(r) + '</omm>' for r in RECORDS)}</ndm>",
    '<ndm xmlns="urn:ccsds:ndm"><omm id="CCSDS_OMM_VERS" version="3.0"><header/><body><segment>'
    f"<data>{_fields(ISS[0])}</data></segment></body></omm><omm>{_fields(VANGUARD[0])}</omm>"
    "</ndm>",
    f'<n:ndm xmlns:n="urn:x"><n:omm>{_fields(ISS[0])}</n:omm><n:omm>{_fields(VANGUARD[0])}'
    "</n:omm></n:ndm>",
])
def test_xml_in_an_ndm_with_or_without_namespaces(text):
    result = read_omm(text)
    assert result.skipped == [] and lines_of(result.tles) == EXPECTED


def test_xml_of_one_omm_without_an_ndm():
    result = read_omm(f'<omm xmlns="urn:ccsds:omm"><body>{_fields(ISS[0])}</body></omm>')
    assert result.skipped == [] and lines_of(result.tles) == [ISS[1]]


def test_values_keep_their_full_precision_and_only_lines_round():
    tle = read_omm(as_json([dict(ISS[0], ECCENTRICITY="0.00225122", BSTAR="0.00075988826",
                                 EPOCH="2024-01-01T12:00:00.123456")])).tles[0]
    assert tle.eccentricity == 0.00225122
    assert tle.b_star == pytest.approx(0.00075988826, rel=1e-12)
    reference = TLE.from_lines(*ISS[1])
    seconds = (tle.epoch.days_since_1950 - reference.epoch.days_since_1950) * 86400
    assert seconds == pytest.approx(0.123456, abs=1e-6)
    assert tle.lines[1][26:33] == "0022512" and tle.lines[0][53:61] == " 75989-3"


def test_full_precision_sets_propagate_as_the_reference_sgp4_with_the_same_numbers():
    # The digits beyond the line columns move the satellite by metres within a
    # day (the inclination's alone by 1.4 m); the reference, given the same
    # numbers, agrees to 2 cm.
    from sgp4.api import WGS72, Satrec

    record = dict(ISS[0], ECCENTRICITY="0.00225122", BSTAR="0.00075988826",
                  MEAN_MOTION="15.7212539123", INCLINATION="51.641612345",
                  EPOCH="2024-01-01T12:00:00.123456")
    tle = read_omm(as_json([record])).tles[0]
    epoch = tle.epoch.days_since_1950
    rad = math.pi / 180
    reference = Satrec()
    reference.sgp4init(WGS72, "a", 25544, epoch, 0.00075988826, 0.00016717 * 2 * math.pi / 1440**2,
                       0.0, 0.00225122, 130.5360 * rad, 51.641612345 * rad, 325.0288 * rad,
                       15.7212539123 * 2 * math.pi / 1440, 247.4627 * rad)
    days = [epoch + 0.25 * k for k in range(5)]
    states, errors = propagate([tle], days)
    assert not errors.any()
    for day, state in zip(days, states[0]):
        error, position, _ = reference.sgp4_tsince((day - epoch) * 1440.0)
        assert error == 0 and max(abs(a - b) for a, b in zip(state[:3], position)) < 2e-5


# ---- broken and hostile files -----------------------------------------------

def _five(**changes):
    return [dict(ISS[0], NORAD_CAT_ID=str(n), OBJECT_NAME=f"SAT {n}", **changes)
            for n in range(40001, 40006)]


def _kvn_header_variants(kind):
    text = kvn(_five())
    blocks = text.split("CCSDS_OMM_VERS = 2.0\n")
    if kind == "one missing":
        return "CCSDS_OMM_VERS = 2.0\n".join(blocks[:3]) + "".join(blocks[3:4]) + \
            "CCSDS_OMM_VERS = 2.0\n" + "CCSDS_OMM_VERS = 2.0\n".join(blocks[4:])
    if kind == "one mistyped":
        return text.replace("CCSDS_OMM_VERS = 2.0", "CCSDS_OMM_VER = 2.0", 1)
    return text.replace("CCSDS_OMM_VERS = 2.0\n", "")


@pytest.mark.parametrize("kind", ["one missing", "one mistyped", "none"])
def test_kvn_records_without_a_version_line_stay_apart(kind):
    result = read_omm(_kvn_header_variants(kind))
    assert result.skipped == []
    assert [t.norad_id for t in result.tles] == list(range(40001, 40006))


def test_kvn_line_without_equals_costs_its_whole_record_and_numbers_hold():
    blocks = [kvn([record]) for record in _five()]
    blocks[1] = blocks[1].replace("BSTAR = .0001027", "BSTAR .0001027")
    blocks[3] = blocks[3].replace("EPOCH = 2024-01-01", "EPOCH = 2024-13-01")
    result = read_omm("".join(blocks))
    assert [t.norad_id for t in result.tles] == [40001, 40003, 40005]
    assert all(t.b_star == pytest.approx(1.027e-4) for t in result.tles)
    assert [r.split(":")[0] for r in result.skipped] == ["<text> record 2", "<text> record 4"]
    assert "'BSTAR .0001027'" in result.skipped[0]
    assert "OBJECT_NAME 'SAT 40004', NORAD_CAT_ID '40004'" in result.skipped[1]


@pytest.mark.parametrize("fmt, make, reason", [
    ("csv", lambda: as_csv(_five()).replace("SAT 40002", '"SAT 40002', 1), "values for 17"),
    ("csv", lambda: as_csv(_five()).replace("SAT 40002", "X" * 140_000, 1), "cannot be read"),
    ("kvn", lambda: kvn(_five()).replace(".0001027", "1e308", 2).replace("1e308", ".0001027", 1),
     "BSTAR '1e308' does not fit"),
    ("json", lambda: as_json(_five()).replace('"40002"', "9" * 5000, 1), "NORAD_CAT_ID"),
    ("xml", lambda: xml(_five()).replace("<NORAD_CAT_ID>40002</NORAD_CAT_ID>",
                                         "<NORAD_CAT_ID>4x</NORAD_CAT_ID>"), "'4x' is not"),
])
def test_one_bad_value_is_one_skipped_record(fmt, make, reason):
    result = read_omm(make(), format=fmt)
    assert [t.norad_id for t in result.tles] == [40001, 40003, 40004, 40005]
    assert len(result.skipped) == 1 and result.skipped[0].startswith("<text> record 2: ")
    assert reason in result.skipped[0]


def test_undecodable_bytes_cost_their_record_only(tmp_path):
    path = tmp_path / "catalog.json"
    path.write_bytes(as_json(_five()).encode().replace(b"SAT 40002", b"SAT \xff\xfe", 1))
    result = read_omm(path)
    assert [t.norad_id for t in result.tles] == [40001, 40003, 40004, 40005]
    assert "OBJECT_NAME holds bytes that are not UTF-8" in result.skipped[0]


@pytest.mark.parametrize("fmt, make, reason, count", [
    ("json", lambda: as_json(RECORDS)[:-2], "record 3: the JSON list ends before its closing", 2),
    ("json", lambda: as_json([ISS[0], "deep"]).replace('"deep"', "[" * 100_000 + "]" * 100_000),
     "record 2: the JSON cannot be read", 1),
    ("csv", lambda: as_csv(RECORDS)[:-25],
     r"record 2: 14 values for 17 columns \(line 3 'VANGUARD 1,", 1),
])
def test_truncated_or_unreadable_ends_are_reported(fmt, make, reason, count):
    with pytest.warns(OMMRecordWarning, match=reason):
        catalog = TLECatalog.from_omm(make(), format=fmt)
    assert catalog.count == count


@pytest.mark.parametrize("text, message", [
    ("<!DOCTYPE html>\n<html><body>502 Bad Gateway</body></html>\n", "DOCTYPE"),
    ("<html><body>502 Bad Gateway</body></html>\n", "no <omm> element"),
    ('<?xml version="1.0"?><!DOCTYPE ndm [<!ENTITY a "<omm></omm>"><!ENTITY b "&a;&a;&a;">]>'
     "<ndm>&b;&b;</ndm>", "DOCTYPE or entity declaration is refused"),
    ("<ndm>" + "<omm>" * 2000 + _fields(ISS[0]) + "</omm>" * 2000 + "</ndm>", "nests deeper"),
    ("<ndm><omm><omm>" + _fields(ISS[0]) + "</omm></omm></ndm>", "holds another <omm>"),
    ("Service unavailable\n", "no header row naming EPOCH"),
    ("", "no header row"),
])
def test_nothing_readable_is_an_error_naming_the_source(text, message):
    with pytest.raises(ValueError, match=message):
        TLECatalog.from_omm(text + "\n" if "\n" not in text else text)


@pytest.mark.parametrize("fmt", ["json", "xml"])
def test_a_byte_order_mark_is_read_past(fmt, tmp_path):
    text = "\ufeff" + WRITERS[fmt](RECORDS)
    path = tmp_path / "with_bom.txt"
    path.write_text(text, encoding="utf-8")
    for source in (text, path):
        assert lines_of(read_omm(source).tles) == EXPECTED


def test_kvn_value_clean_up_is_linear_in_blanks():
    # A million blanks before a unit, and a million with no unit after them.
    text = _kvn_iss(BSTAR=".0001027" + " " * 1_000_000 + "[1/ER]",
                    OBJECT_NAME="ISS" + " " * 1_000_000 + "(ZARYA)")
    tle, = read_omm(text).tles
    assert tle.lines == ISS[1] and tle.name.split() == ["ISS", "(ZARYA)"]
