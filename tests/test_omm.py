"""Orbit mean-elements messages in KVN, XML, JSON and CSV become the element
sets of the equivalent two-line text; broken records are skipped and named."""

import csv
import io
import json
import warnings

import pytest

from quorvane import TLE, TLECatalog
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
     "missing NORAD_CAT_ID, INCLINATION, RA_OF_ASC_NODE"),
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
    with pytest.raises(ValueError, match=r"<text> record 1: missing NORAD_CAT_ID"):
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
