"""Orbit mean-elements messages (OMM) as element sets.

Reads the four encodings catalogs publish, KVN (``KEY = value`` lines), XML,
JSON (a list of flat objects, or one object) and CSV (a header row of the same
keys), and turns each SGP4 record into the TLE the equivalent two-line text
gives. The encoding comes from the ``format`` argument, else the file's
extension, else the content.

A record with a missing mandatory field, a value that is not a number or out
of range, or a truncated end is skipped; the others load. Each skipped record
is reported as ``"<source> record <n>: <reason>"`` (records counted from 1 in
file order): :func:`read_omm` returns the reports, and
:func:`catalog_from_omm` (``TLECatalog.from_omm``) issues one
:class:`OMMRecordWarning` listing them. When every record is broken, nothing
is loaded and ``ValueError`` is raised.
"""

from __future__ import annotations

import calendar
import csv
import datetime
import io
import json
import math
import os
import re
import warnings
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass, field
from typing import Iterator, Optional, Union

from ._quorvane.catalogs import TLECatalog
from ._quorvane.elements import TLE

__all__ = ["OMMRecordWarning", "OMMReadResult", "read_omm", "catalog_from_omm"]

FORMATS = ("kvn", "xml", "json", "csv")
MANDATORY = ("EPOCH", "NORAD_CAT_ID", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION",
             "RA_OF_ASC_NODE", "ARG_OF_PERICENTER", "MEAN_ANOMALY")
# Five columns hold catalogue numbers up to "Z9999" (alpha-5, without I and O).
LARGEST_LINE_NUMBER = 339999
ALPHA5 = "ABCDEFGHJKLMNPQRSTUVWXYZ"

Source = Union[str, "os.PathLike[str]"]
TEXT_SOURCE = "<text>"


class OMMRecordWarning(UserWarning):
    """Records of an OMM file that were skipped, each with its reason."""


@dataclass
class OMMReadResult:
    """The element sets read, and one ``"<source> record <n>: <reason>"`` text
    per skipped record."""

    tles: list[TLE] = field(default_factory=list)
    skipped: list[str] = field(default_factory=list)


class RecordError(ValueError):
    """Why one record cannot become an element set."""


# ---- reading the encodings --------------------------------------------------
# Each reader yields one dict of upper-case keys per record, or a RecordError
# for a record it cannot complete (a truncated end).


def _kvn_records(text: str) -> Iterator[Union[dict[str, str], RecordError]]:
    record: dict[str, str] = {}
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("COMMENT"):
            continue
        key, sep, value = line.partition("=")
        if not sep:
            yield RecordError(f"line {line[:40]!r} is not KEY = value")
            continue
        key = key.strip().upper()
        # Values may carry units in brackets: "15.5 [rev/day]".
        value = re.sub(r"\s*\[[^\]]*\]\s*$", "", value.strip())
        if key == "CCSDS_OMM_VERS" and record:
            yield record
            record = {}
        record[key] = value
    if record:
        yield record


def _local(tag: str) -> str:
    return tag.rsplit("}", 1)[-1].upper()


def _xml_records(text: str) -> Iterator[Union[dict[str, str], RecordError]]:
    parser: ElementTree.XMLPullParser[ElementTree.Element] = ElementTree.XMLPullParser(
        events=("end",))
    # A syntax error surfaces from feed, close or read_events, after the
    # elements completed before it.
    broken: Optional[RecordError] = None
    try:
        parser.feed(text)
        parser.close()
    except ElementTree.ParseError as error:
        broken = RecordError(f"the XML ends or breaks off here ({error})")
    events = parser.read_events()
    while True:
        try:
            event = next(events)
        except StopIteration:
            break
        except ElementTree.ParseError as error:
            broken = RecordError(f"the XML ends or breaks off here ({error})")
            break
        element = event[-1]
        if isinstance(element, ElementTree.Element) and _local(element.tag) == "OMM":
            yield {_local(child.tag): (child.text or "").strip()
                   for child in element.iter() if len(child) == 0}
    if broken is not None:
        yield broken


def _json_records(text: str) -> Iterator[Union[dict[str, str], RecordError]]:
    decoder = json.JSONDecoder()
    position = len(text) - len(text.lstrip())
    if text.startswith("{", position):
        try:
            item, _ = decoder.raw_decode(text, position)
        except json.JSONDecodeError as error:
            yield RecordError(f"the JSON object breaks off ({error.msg})")
            return
        yield _json_record(item)
        return
    if not text.startswith("[", position):
        yield RecordError("the JSON is neither a list of records nor one record")
        return
    position += 1
    while True:
        while position < len(text) and text[position] in " \t\r\n,":
            position += 1
        if text.startswith("]", position):
            return
        if position >= len(text):
            yield RecordError("the JSON list ends before its closing bracket")
            return
        try:
            item, position = decoder.raw_decode(text, position)
        except json.JSONDecodeError as error:
            yield RecordError(f"the JSON breaks off or is malformed ({error.msg})")
            return
        yield _json_record(item)


def _json_record(item: object) -> Union[dict[str, str], RecordError]:
    if not isinstance(item, dict):
        return RecordError("a JSON record must be an object")
    return {str(key).upper(): "" if value is None else str(value)
            for key, value in item.items()}


def _csv_records(text: str) -> Iterator[Union[dict[str, str], RecordError]]:
    rows = csv.reader(io.StringIO(text, newline=""))
    header: Optional[list[str]] = None
    while True:
        try:
            row = next(rows)
        except StopIteration:
            return
        except csv.Error as error:
            # The reader cannot go on past malformed quoting or line ends.
            yield RecordError(f"the CSV breaks off here ({error})")
            return
        if header is None:
            header = [name.strip().upper() for name in row]
            continue
        if not any(cell.strip() for cell in row):
            continue
        if len(row) != len(header):
            yield RecordError(f"{len(row)} values for {len(header)} columns")
            continue
        yield {name: cell.strip() for name, cell in zip(header, row)}


READERS = {"kvn": _kvn_records, "xml": _xml_records, "json": _json_records,
           "csv": _csv_records}


def _detect(text: str) -> str:
    start = text.lstrip()[:1]
    if start == "<":
        return "xml"
    if start in "[{":
        return "json"
    first = next((line for line in text.splitlines() if line.strip()), "")
    if "=" in first or first.strip().startswith("CCSDS_OMM_VERS"):
        return "kvn"
    return "csv"


# ---- one record as two-line text -------------------------------------------


def _number(record: dict[str, str], key: str, default: Optional[float] = None) -> float:
    text = record.get(key, "")
    if text == "":
        if default is None:
            raise RecordError(f"missing {key}")
        return default
    try:
        value = float(text)
    except ValueError:
        raise RecordError(f"{key} {text!r} is not a number") from None
    if not math.isfinite(value):
        raise RecordError(f"{key} {text!r} is not a finite number")
    return value


def _whole(record: dict[str, str], key: str, low: int, high: int, default: Optional[int] = None
           ) -> int:
    value = _number(record, key, None if default is None else float(default))
    if value != int(value) or not low <= value <= high:
        raise RecordError(f"{key} {record.get(key)!r} is not a whole number in {low}..{high}")
    return int(value)


def _in_range(record: dict[str, str], key: str, low: float, high: float) -> float:
    value = _number(record, key)
    if not low <= value < high:
        raise RecordError(f"{key} {record[key]!r} is outside [{low:g}, {high:g})")
    return value


EPOCH_TEXT = re.compile(
    r"(\d{4})-(?:(\d{2})-(\d{2})|(\d{3}))T(\d{2}):(\d{2}):(\d{2}(?:\.\d*)?)Z?")


def _epoch(record: dict[str, str]) -> tuple[int, float]:
    """Year and day of the year with fraction (1.0 is 1 January 00:00) of
    "YYYY-MM-DDThh:mm:ss[.f]" or "YYYY-DDDThh:mm:ss[.f]"."""
    text = record["EPOCH"]
    match = EPOCH_TEXT.fullmatch(text.strip())
    if not match:
        raise RecordError(f"EPOCH {text!r} is not an ISO date and time")
    year, month, day, day_of_year, hour, minute, second = match.groups()
    try:
        if day_of_year is None:
            ordinal = datetime.date(int(year), int(month), int(day)).timetuple().tm_yday
        else:
            ordinal = int(day_of_year)
    except ValueError:
        raise RecordError(f"EPOCH {text!r} is not a calendar date") from None
    days_in_year = 366 if calendar.isleap(int(year)) else 365
    seconds = int(hour) * 3600 + int(minute) * 60 + float(second)
    if not (1 <= ordinal <= days_in_year and int(hour) < 24 and int(minute) < 60 and
            float(second) < 61.0):
        raise RecordError(f"EPOCH {text!r} is not a date and time of day")
    if not 1957 <= int(year) <= 2056:
        raise RecordError(f"EPOCH {text!r} is outside the years element sets hold (1957-2056)")
    return int(year), ordinal + seconds / 86400.0


def _satellite_number(number: int) -> str:
    if number < 100000:
        return f"{number:05d}"
    return ALPHA5[number // 10000 - 10] + f"{number % 10000:04d}"


def _exponent_field(value: float, key: str) -> str:
    """' 12345-3' for 0.12345e-3: sign, five mantissa digits, exponent."""
    if value == 0.0:
        return " 00000-0"
    exponent = math.floor(math.log10(abs(value))) + 1
    mantissa = round(abs(value) / 10.0 ** exponent * 1e5)
    if mantissa == 100000:
        mantissa, exponent = 10000, exponent + 1
    if not -9 <= exponent <= 9:
        raise RecordError(f"{key} {value!r} does not fit its element-set field")
    return f"{'-' if value < 0 else ' '}{mantissa:05d}{'-' if exponent < 0 else '+'}{abs(exponent)}"


def _decimal_field(value: float, key: str) -> str:
    """' .00016717': sign, no leading zero, eight decimals."""
    text = f"{abs(value):.8f}"
    if not text.startswith("0."):
        raise RecordError(f"{key} {value!r} does not fit its element-set field")
    return ("-" if value < 0 else " ") + text[1:]


def _line_text(record: dict[str, str], key: str, default: str, width: int) -> str:
    """A text field cut to `width` columns; lines hold printable ASCII only."""
    text = (record.get(key) or default).strip()[:width]
    if not all(" " <= c <= "~" for c in text):
        raise RecordError(f"{key} {text!r} holds characters element-set lines cannot")
    return text


def _designator(record: dict[str, str]) -> str:
    """'1998-067A' as '98067A'; other texts as given, cut to eight columns."""
    text = record.get("OBJECT_ID", "").strip()
    match = re.fullmatch(r"\d{2}(\d{2})-(\d{3}[A-Z]{0,3})", text)
    return match.group(1) + match.group(2) if match else _line_text(record, "OBJECT_ID", "", 8)


def _check_digit(line: str) -> str:
    return str(sum(int(c) if c.isdigit() else c == "-" for c in line) % 10)


def _lines(record: dict[str, str], number_text: str) -> tuple[str, str]:
    theory = record.get("MEAN_ELEMENT_THEORY", "SGP4").upper()
    if theory not in ("SGP4", "SGP4-XP"):
        raise RecordError(f"mean element theory {theory!r} is not SGP4")
    time_system = record.get("TIME_SYSTEM", "UTC").upper()
    if time_system != "UTC":
        raise RecordError(f"TIME_SYSTEM {time_system!r} is not UTC")
    year, day = _epoch(record)
    element_type = _whole(record, "EPHEMERIS_TYPE", 0, 4, default=0)
    if element_type not in (0, 2, 4):
        raise RecordError(f"EPHEMERIS_TYPE {element_type} is not 0, 2 or 4")
    classification = _line_text(record, "CLASSIFICATION_TYPE", "U", 1) or "U"
    if element_type == 4:
        second = _exponent_field(_number(record, "AGOM", 0.0), "AGOM")
        drag = _exponent_field(_number(record, "BTERM", 0.0), "BTERM")
        first = " .00000000"
    else:
        first = _decimal_field(_number(record, "MEAN_MOTION_DOT", 0.0), "MEAN_MOTION_DOT")
        second = _exponent_field(_number(record, "MEAN_MOTION_DDOT", 0.0), "MEAN_MOTION_DDOT")
        drag = _exponent_field(_number(record, "BSTAR", 0.0), "BSTAR")
    set_number = _whole(record, "ELEMENT_SET_NO", 0, 9999, default=999)
    revolution = _whole(record, "REV_AT_EPOCH", 0, 10**9, default=0) % 100000
    eccentricity = round(_in_range(record, "ECCENTRICITY", 0.0, 1.0) * 1e7)
    if eccentricity >= 10**7:
        raise RecordError(f"ECCENTRICITY {record['ECCENTRICITY']!r} rounds to 1")
    mean_motion = _number(record, "MEAN_MOTION")
    if not 0.0 < mean_motion < 100.0:
        raise RecordError(f"MEAN_MOTION {record['MEAN_MOTION']!r} is outside (0, 100) rev/day")
    inclination = _number(record, "INCLINATION")
    if not 0.0 <= inclination <= 180.0:
        raise RecordError(f"INCLINATION {record['INCLINATION']!r} is outside [0, 180]")
    # Written with four decimals: 359.99999 becomes 0.0000, not 360.0000.
    angles = [round(_in_range(record, key, -360.0, 360.0) % 360.0, 4) % 360.0
              for key in ("RA_OF_ASC_NODE", "ARG_OF_PERICENTER", "MEAN_ANOMALY")]
    day_text = f"{day:012.8f}"
    if day_text.startswith(("367", "368")):
        raise RecordError(f"EPOCH {record['EPOCH']!r} rounds into the next year")
    line_1 = (f"1 {number_text}{classification} {_designator(record):<8} "
              f"{year % 100:02d}{day_text} {first} {second} {drag} {element_type} "
              f"{set_number:4d}")
    line_2 = (f"2 {number_text} {inclination:8.4f} {angles[0]:8.4f} {eccentricity:07d} "
              f"{angles[1]:8.4f} {angles[2]:8.4f} {mean_motion:11.8f}{revolution:5d}")
    return line_1 + _check_digit(line_1), line_2 + _check_digit(line_2)


def _element_set(record: dict[str, str]) -> TLE:
    missing = [key for key in MANDATORY if not record.get(key)]
    if missing:
        raise RecordError("missing " + ", ".join(missing))
    number = _whole(record, "NORAD_CAT_ID", 0, 2**31 - 1)
    # Lines cannot hold a larger number: the set is read under a stand-in
    # and renumbered.
    written = number if number <= LARGEST_LINE_NUMBER else 0
    line_1, line_2 = _lines(record, _satellite_number(written))
    name = record.get("OBJECT_NAME", "").strip()
    try:
        tle = TLE.from_lines(name, line_1, line_2) if name else TLE.from_lines(line_1, line_2)
    except ValueError as error:
        raise RecordError(str(error)) from None
    except BaseException as error:
        # The reader's fault for lines it cannot read: here the record's.
        if type(error).__name__ != "InternalFault":
            raise
        raise RecordError(str(error)) from None
    return tle if written == number else tle._with_norad_id(number)


# ---- entry points ------------------------------------------------------------


def _read_source(path_or_text: Source) -> tuple[str, str, Optional[str]]:
    """(text, source label, extension) of a path or of the text itself."""
    if isinstance(path_or_text, str):
        stripped = path_or_text.lstrip()
        if "\n" in path_or_text or stripped[:1] in ("<", "[", "{"):
            return path_or_text, TEXT_SOURCE, None
    path = os.fspath(path_or_text)
    with open(path, encoding="utf-8-sig") as stream:
        text = stream.read()
    extension = os.path.splitext(path)[1].lower().lstrip(".")
    return text, path, extension if extension in FORMATS else None


def read_omm(path_or_text: Source, format: Optional[str] = None) -> OMMReadResult:
    """Element sets of an OMM file or text, with a report per skipped record.

    ``format`` is one of "kvn", "xml", "json", "csv"; by default the file
    extension decides, else the content. OSError when a path cannot be read;
    ValueError for an unknown format.

    Example::

        >>> result = read_omm("catalog.json")
        >>> len(result.tles), result.skipped[:1]
    """
    return _read(path_or_text, format)[0]


def _read(path_or_text: Source, format: Optional[str]) -> tuple[OMMReadResult, str]:
    if format is not None and format.lower() not in FORMATS:
        raise ValueError(f"unknown OMM format {format!r}: expected one of {', '.join(FORMATS)}")
    text, source, extension = _read_source(path_or_text)
    chosen = (format or extension or _detect(text)).lower()
    result = OMMReadResult()
    for index, record in enumerate(READERS[chosen](text), start=1):
        try:
            if isinstance(record, RecordError):
                raise record
            result.tles.append(_element_set(record))
        except RecordError as error:
            result.skipped.append(f"{source} record {index}: {error}")
    return result, source


def catalog_from_omm(path_or_text: Source, format: Optional[str] = None) -> TLECatalog:
    """A TLECatalog of the records of an orbit mean-elements message.

    Reads KVN, XML, JSON or CSV (``format``, else the file extension, else
    the content), each SGP4 record giving the TLE of its equivalent two-line
    text; catalogue numbers beyond 339999 are kept. Broken records (a missing
    mandatory field, a malformed value, a truncated end) are skipped and
    listed in one OMMRecordWarning as "<file> record <n>: <reason>"; when
    every record is broken, ValueError lists them instead. The catalog is
    named after the path ("" for text).

    Example::

        >>> catalog = TLECatalog.from_omm("active.json")
        >>> catalog.count
    """
    result, source = _read(path_or_text, format)
    if result.skipped and not result.tles:
        raise ValueError("no record of the OMM could be read:\n" + "\n".join(result.skipped))
    if result.skipped:
        warnings.warn(f"{len(result.skipped)} OMM record(s) skipped:\n" +
                      "\n".join(result.skipped), OMMRecordWarning, stacklevel=2)
    catalog = TLECatalog()
    catalog.name = "" if source == TEXT_SOURCE else source
    for tle in result.tles:
        catalog.add(tle)
    return catalog
