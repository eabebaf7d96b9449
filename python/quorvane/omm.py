"""Orbit mean-elements messages (OMM) as element sets.

Reads the four encodings catalogs publish, KVN (``KEY = value`` lines), XML,
JSON (a list of flat objects, or one object) and CSV (a header row of the same
keys), and turns each SGP4 record into a TLE holding the record's numbers at
full precision (only writing its ``lines`` rounds them). The encoding comes
from the ``format`` argument, else the file's extension, else the content.
Optional keywords take the format's defaults; an object without a catalogue
number gets 99999, the number that stands for none.

A record with a missing mandatory field, a value that is not a number or out
of range, or a truncated end is skipped; the others load. Each skipped record
is reported as ``"<source> record <n>: <reason> (<what identifies it>)"``
(records counted from 1 in file order; the name and number of the object, or
the start of its line): :func:`read_omm` returns the reports, and
:func:`catalog_from_omm` (``TLECatalog.from_omm``) issues one
:class:`OMMRecordWarning` listing them. When every record is broken, or
nothing in the file reads as a record, nothing is loaded and ``ValueError`` is
raised.
"""

from __future__ import annotations

import calendar
import csv
import datetime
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
from ._quorvane.enums import TimeSystem
from ._quorvane.time import Epoch, TimeComponents

__all__ = ["OMMRecordWarning", "OMMReadResult", "read_omm", "catalog_from_omm"]

FORMATS = ("kvn", "xml", "json", "csv")
MANDATORY = ("EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
             "ARG_OF_PERICENTER", "MEAN_ANOMALY")
# The catalogue number of an object that has none.
NO_CATALOGUE_NUMBER = 99999
# Spellings of the theory the element sets are mean elements of.
SGP4_THEORIES = ("SGP4", "SGP/SGP4", "SGP4/SDP4", "SDP4", "SGP4-XP")
# Alpha-5 letters: "A0000" is 100000, without I and O.
ALPHA5 = "ABCDEFGHJKLMNPQRSTUVWXYZ"

Source = Union[str, "os.PathLike[str]"]
TEXT_SOURCE = "<text>"


class OMMRecordWarning(UserWarning):
    """Records of an OMM file that were skipped, each with its reason."""


@dataclass
class OMMReadResult:
    """The element sets read, and one ``"<source> record <n>: <reason> (<what
    identifies it>)"`` text per skipped record."""

    tles: list[TLE] = field(default_factory=list)
    skipped: list[str] = field(default_factory=list)


class RecordError(ValueError):
    """Why one record cannot become an element set. `where` quotes what
    identifies a record that never became a set of keys (its line, or its
    place in the file)."""

    def __init__(self, reason: str, where: str = "") -> None:
        super().__init__(reason)
        self.where = where


def _quote(text: str, width: int = 40) -> str:
    return repr(text[:width] + ("..." if len(text) > width else ""))


# ---- reading the encodings --------------------------------------------------
# Each reader yields one dict of upper-case keys per record, or a RecordError
# for a record it cannot complete. A text in which nothing reads as a record
# gives a RecordError too, unless it is an empty list of records.


def _kvn_value(value: str) -> str:
    """The value without a trailing unit in brackets ("15.5 [rev/day]"), in
    time linear in its length whatever blanks it holds."""
    value = value.strip()
    if value.endswith("]"):
        opening = value.rfind("[")
        if opening >= 0:
            value = value[:opening].rstrip()
    return value


def _kvn_records(text: str) -> Iterator[Union[dict[str, str], RecordError]]:
    # A record starts at CCSDS_OMM_VERS, or at a key the record being read
    # already has: a missing or mistyped version line must not merge two
    # records into one.
    record: dict[str, str] = {}
    broken: Optional[RecordError] = None
    found = False
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.strip()
        if not line or line.startswith("COMMENT"):
            continue
        key, sep, value = line.partition("=")
        key = key.strip().upper()
        if sep and (record or broken) and (key == "CCSDS_OMM_VERS" or key in record):
            yield broken or record
            record, broken, found = {}, None, True
        if not sep:
            # The whole record is refused: a lost line may be any of its values.
            if broken is None:
                broken = RecordError(f"line {number} is not KEY = value",
                                     f"line {number} {_quote(line)}")
            continue
        record[key] = _kvn_value(value)
    if record or broken:
        yield broken or record
    elif not found:
        yield RecordError("no KEY = value line", f"text starting {_quote(text.lstrip())}")


def _local(tag: str) -> str:
    return tag.rsplit("}", 1)[-1].upper()


# Deeper than any message needs (ndm, omm, body, segment, data, field): a
# guard against inputs built to exhaust the reader.
MAX_XML_DEPTH = 32


def _xml_records(text: str) -> Iterator[Union[dict[str, str], RecordError]]:
    # Entity declarations can expand a small file into millions of elements,
    # and messages need none.
    if "<!DOCTYPE" in text or "<!ENTITY" in text:
        yield RecordError("XML with a DOCTYPE or entity declaration is refused")
        return
    parser: ElementTree.XMLPullParser[ElementTree.Element] = ElementTree.XMLPullParser(
        events=("start", "end"))
    # A syntax error surfaces from feed, close or read_events, after the
    # elements completed before it.
    broken: Optional[RecordError] = None
    try:
        parser.feed(text)
        parser.close()
    except ElementTree.ParseError as error:
        broken = RecordError(f"the XML ends or breaks off here ({error})")
    events = parser.read_events()
    depth = open_omm = 0
    nested = root_is_ndm = found = False
    while True:
        try:
            item = next(events)
        except StopIteration:
            break
        except ElementTree.ParseError as error:
            broken = RecordError(f"the XML ends or breaks off here ({error})")
            break
        event, element = item[0], item[-1]
        if not isinstance(element, ElementTree.Element):
            continue
        is_omm = _local(element.tag) == "OMM"
        if event == "start":
            depth += 1
            if depth == 1:
                root_is_ndm = _local(element.tag) == "NDM"
            if depth > MAX_XML_DEPTH:
                broken = RecordError(f"the XML nests deeper than {MAX_XML_DEPTH} elements")
                break
            open_omm += is_omm
            nested = nested or open_omm > 1
            continue
        depth -= 1
        if not is_omm:
            continue
        open_omm -= 1
        if open_omm == 0:
            found = True
            if nested:
                yield RecordError("an <omm> element holds another <omm>")
            else:
                yield {_local(child.tag): (child.text or "").strip()
                       for child in element.iter() if len(child) == 0}
            nested = False
            element.clear()
    if broken is not None:
        yield broken
    elif not found and not root_is_ndm:
        yield RecordError("no <omm> element", f"text starting {_quote(text.lstrip())}")


def _json_records(text: str) -> Iterator[Union[dict[str, str], RecordError]]:
    # Numbers are kept as their text: converted later, field by field, so a
    # huge integer or an overflowing float is one bad value, not a failed file.
    decoder = json.JSONDecoder(parse_float=str, parse_int=str, parse_constant=str)
    position = len(text) - len(text.lstrip())

    def decode(at: int) -> tuple[object, int]:
        try:
            return decoder.raw_decode(text, at)
        except json.JSONDecodeError as error:
            raise RecordError(f"the JSON breaks off or is malformed ({error.msg})",
                              f"at character {at} {_quote(text[at:])}") from None
        except (RecursionError, ValueError) as error:
            raise RecordError(f"the JSON cannot be read ({type(error).__name__})",
                              f"at character {at} {_quote(text[at:])}") from None

    try:
        if text.startswith("{", position):
            yield _json_record(decode(position)[0])
            return
        if not text.startswith("[", position):
            yield RecordError("the JSON is neither a list of records nor one record",
                              f"text starting {_quote(text[position:])}")
            return
        position += 1
        while True:
            while position < len(text) and text[position] in " \t\r\n,":
                position += 1
            if text.startswith("]", position):
                return
            if position >= len(text):
                yield RecordError("the JSON list ends before its closing bracket",
                                  f"at character {position}")
                return
            item, position = decode(position)
            yield _json_record(item)
    except RecordError as error:
        yield error


def _json_record(item: object) -> Union[dict[str, str], RecordError]:
    if not isinstance(item, dict):
        return RecordError("a JSON record must be an object")
    return {str(key).upper(): "" if value is None else str(value)
            for key, value in item.items()}


def _csv_records(text: str) -> Iterator[Union[dict[str, str], RecordError]]:
    # Row by row: values never span lines, so a stray quote or an oversized
    # field costs its own row only.
    header: Optional[list[str]] = None
    for number, line in enumerate(text.splitlines(), start=1):
        if not line.strip():
            continue
        where = f"line {number} {_quote(line)}"
        try:
            row = next(csv.reader([line]))
        except csv.Error as error:
            yield RecordError(f"the CSV row cannot be read ({error})", where)
            if header is None:
                return
            continue
        if header is None:
            header = [name.strip().upper() for name in row]
            continue
        if len(row) != len(header):
            yield RecordError(f"{len(row)} values for {len(header)} columns", where)
            continue
        yield {name: cell.strip() for name, cell in zip(header, row)}
    if header is None or "EPOCH" not in header:
        yield RecordError("no header row naming EPOCH", f"text starting {_quote(text.lstrip())}")


READERS = {"kvn": _kvn_records, "xml": _xml_records, "json": _json_records,
           "csv": _csv_records}


def _detect(text: str) -> str:
    start = text.lstrip()[:1]
    if start == "<":
        return "xml"
    if start in "[{" and start:
        return "json"
    first = next((line for line in text.splitlines()
                  if line.strip() and not line.lstrip().startswith("COMMENT")), "")
    if "=" in first or first.strip().startswith("CCSDS_OMM_VERS"):
        return "kvn"
    return "csv"


# ---- one record as an element set ---------------------------------------------


def _number(record: dict[str, str], key: str, default: Optional[float] = None) -> float:
    text = record.get(key, "")
    if text == "":
        if default is None:
            raise RecordError(f"missing {key}")
        return default
    try:
        value = float(text)
    except ValueError:
        raise RecordError(f"{key} {_quote(text)} is not a number") from None
    if not math.isfinite(value):
        raise RecordError(f"{key} {_quote(text)} is not a finite number")
    return value


def _whole(record: dict[str, str], key: str, low: int, high: int, default: Optional[int] = None
           ) -> int:
    value = _number(record, key, None if default is None else float(default))
    if value != int(value) or not low <= value <= high:
        raise RecordError(f"{key} {_quote(record.get(key, ''))} is not a whole number in "
                          f"{low}..{high}")
    return int(value)


def _in_range(record: dict[str, str], key: str, low: float, high: float) -> float:
    value = _number(record, key)
    if not low <= value < high:
        raise RecordError(f"{key} {_quote(record[key])} is outside [{low:g}, {high:g})")
    return value


def _fitting(record: dict[str, str], key: str, limit: float) -> float:
    """An optional value, 0 by default, of a magnitude element-set lines can hold."""
    value = _number(record, key, 0.0)
    if not abs(value) < limit:
        raise RecordError(f"{key} {_quote(record[key])} does not fit its element-set field")
    return value


# The largest magnitudes of the decimal field (".12345678") and of the
# exponent fields (" 99999+9") of line 1.
DECIMAL_FIELD_LIMIT = 1.0
EXPONENT_FIELD_LIMIT = 1e9

EPOCH_TEXT = re.compile(
    r"(\d{4})-(?:(\d{2})-(\d{2})|(\d{3}))T(\d{2}):(\d{2}):(\d{2}(?:\.\d*)?)Z?")


def _epoch(record: dict[str, str]) -> float:
    """Days since 1950 UTC of "YYYY-MM-DDThh:mm:ss[.f][Z]" or
    "YYYY-DDDThh:mm:ss[.f][Z]"."""
    text = record["EPOCH"]
    match = EPOCH_TEXT.fullmatch(text.strip())
    if not match:
        raise RecordError(f"EPOCH {_quote(text)} is not an ISO date and time")
    year, month, day, day_of_year, hour, minute, second = match.groups()
    try:
        if day_of_year is None:
            ordinal = datetime.date(int(year), int(month), int(day)).timetuple().tm_yday
        else:
            ordinal = int(day_of_year)
    except ValueError:
        raise RecordError(f"EPOCH {_quote(text)} is not a calendar date") from None
    days_in_year = 366 if calendar.isleap(int(year)) else 365
    if not (1 <= ordinal <= days_in_year and int(hour) < 24 and int(minute) < 60 and
            float(second) < 61.0):
        raise RecordError(f"EPOCH {_quote(text)} is not a date and time of day")
    if not 1957 <= int(year) <= 2056:
        raise RecordError(f"EPOCH {_quote(text)} is outside the years element sets hold "
                          "(1957-2056)")
    new_year = Epoch.from_time_components(TimeComponents(int(year), 1, 1, 0, 0, 0.0),
                                          TimeSystem.UTC)
    seconds = int(hour) * 3600 + int(minute) * 60 + float(second)
    return new_year.days_since_1950 + (ordinal - 1) + seconds / 86400.0


def _line_text(record: dict[str, str], key: str, default: str, width: int) -> str:
    """A text field cut to `width` columns; lines hold printable ASCII only."""
    text = (record.get(key) or default).strip()[:width]
    if not all(" " <= c <= "~" for c in text):
        raise RecordError(f"{key} {_quote(text)} holds characters element-set lines cannot")
    return text


def _designator(record: dict[str, str]) -> str:
    """'1998-067A' as '98067A'; other texts as given, cut to eight columns."""
    text = record.get("OBJECT_ID", "").strip()
    match = re.fullmatch(r"\d{2}(\d{2})-(\d{3}[A-Z]{0,3})", text)
    return match.group(1) + match.group(2) if match else _line_text(record, "OBJECT_ID", "", 8)


ALPHA5_NUMBER = re.compile(r"([A-HJ-NP-Z])(\d{4})")


def _catalogue_number(record: dict[str, str]) -> int:
    """NORAD_CAT_ID as a number or in the alpha-5 form ("A0042" is 100042);
    without one, the number that stands for none."""
    text = record.get("NORAD_CAT_ID", "").strip()
    if not text:
        return NO_CATALOGUE_NUMBER
    alpha5 = ALPHA5_NUMBER.fullmatch(text.upper())
    if alpha5:
        return (ALPHA5.index(alpha5.group(1)) + 10) * 10000 + int(alpha5.group(2))
    return _whole(record, "NORAD_CAT_ID", 0, 2**31 - 1)


def _element_set(record: dict[str, str]) -> TLE:
    try:
        return _numbers_to_set(record)
    except RecordError:
        raise
    except (ValueError, ArithmeticError) as error:
        # A value the element set refuses (MalformedInputFault is a
        # ValueError too), or one too large for a conversion.
        raise RecordError(str(error)) from None


def _numbers_to_set(record: dict[str, str]) -> TLE:
    for key, value in record.items():
        if "\ufffd" in value:
            raise RecordError(f"{key} holds bytes that are not UTF-8")
    missing = [key for key in MANDATORY if not record.get(key)]
    if missing:
        raise RecordError("missing " + ", ".join(missing))
    theory = record.get("MEAN_ELEMENT_THEORY", "SGP4").strip().upper()
    if theory not in SGP4_THEORIES:
        raise RecordError(f"mean element theory {_quote(theory)} is not SGP4")
    time_system = record.get("TIME_SYSTEM", "UTC").strip().upper()
    if time_system != "UTC":
        raise RecordError(f"TIME_SYSTEM {_quote(time_system)} is not UTC")
    number = _catalogue_number(record)
    epoch = _epoch(record)
    element_type = _whole(record, "EPHEMERIS_TYPE", 0, 4, default=0)
    if element_type not in (0, 2, 4):
        raise RecordError(f"EPHEMERIS_TYPE {element_type} is not 0, 2 or 4")
    classification = _line_text(record, "CLASSIFICATION_TYPE", "U", 1) or "U"
    if element_type == 4:
        mean_motion_dot = mean_motion_dot_dot = 0.0
        drag = _fitting(record, "BTERM", EXPONENT_FIELD_LIMIT)
        agom = _fitting(record, "AGOM", EXPONENT_FIELD_LIMIT)
    else:
        mean_motion_dot = _fitting(record, "MEAN_MOTION_DOT", DECIMAL_FIELD_LIMIT)
        mean_motion_dot_dot = _fitting(record, "MEAN_MOTION_DDOT", EXPONENT_FIELD_LIMIT)
        drag = _fitting(record, "BSTAR", EXPONENT_FIELD_LIMIT)
        agom = 0.0
    set_number = _whole(record, "ELEMENT_SET_NO", 0, 9999, default=999)
    revolution = _whole(record, "REV_AT_EPOCH", 0, 10**9, default=0) % 100000
    eccentricity = _in_range(record, "ECCENTRICITY", 0.0, 1.0)
    mean_motion = _number(record, "MEAN_MOTION")
    if not 0.0 < mean_motion < 100.0:
        raise RecordError(f"MEAN_MOTION {_quote(record['MEAN_MOTION'])} is outside (0, 100) "
                          "rev/day")
    inclination = _number(record, "INCLINATION")
    if not 0.0 <= inclination <= 180.0:
        raise RecordError(f"INCLINATION {_quote(record['INCLINATION'])} is outside [0, 180]")
    raan, perigee, anomaly = (_in_range(record, key, -360.0, 360.0) % 360.0
                              for key in ("RA_OF_ASC_NODE", "ARG_OF_PERICENTER", "MEAN_ANOMALY"))
    name = record.get("OBJECT_NAME", "").strip()
    return TLE._from_mean_elements(
        number, classification + _designator(record), epoch, element_type, mean_motion,
        eccentricity, inclination, raan, perigee, anomaly, mean_motion_dot,
        mean_motion_dot_dot, drag, agom, revolution, set_number, name or None)


def _identity(record: dict[str, str]) -> str:
    """What lets a person find a record: its name and number, else its first value."""
    keys = [key for key in ("OBJECT_NAME", "NORAD_CAT_ID") if record.get(key)]
    keys = keys or [key for key in record if record[key]][:1]
    return ", ".join(f"{key} {_quote(record[key])}" for key in keys)


# ---- entry points ------------------------------------------------------------


def _read_source(path_or_text: Source) -> tuple[str, str, Optional[str]]:
    """(text, source label, extension) of a path or of the text itself."""
    if isinstance(path_or_text, str):
        stripped = path_or_text.removeprefix("\ufeff").lstrip()
        if "\n" in path_or_text or stripped[:1] in ("<", "[", "{"):
            return path_or_text, TEXT_SOURCE, None
    path = os.fspath(path_or_text)
    with open(path, "rb") as stream:
        data = stream.read()
    # Bytes that are not UTF-8 become U+FFFD, which costs the record that
    # holds them, not the file.
    text = data.decode("utf-8", errors="replace")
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
    # Lone surrogates in a text argument read like undecodable bytes in a file.
    text = text.encode("utf-8", "surrogatepass").decode("utf-8", "replace")
    text = text.removeprefix("\ufeff")
    chosen = (format or extension or _detect(text)).lower()
    result = OMMReadResult()
    for index, record in enumerate(READERS[chosen](text), start=1):
        try:
            if isinstance(record, RecordError):
                raise record
            result.tles.append(_element_set(record))
        except RecordError as error:
            where = error.where or (_identity(record) if isinstance(record, dict) else "")
            result.skipped.append(f"{source} record {index}: {error}" +
                                  (f" ({where})" if where else ""))
    return result, source


def catalog_from_omm(path_or_text: Source, format: Optional[str] = None) -> TLECatalog:
    """A TLECatalog of the records of an orbit mean-elements message.

    Reads KVN, XML, JSON or CSV (``format``, else the file extension, else
    the content), each SGP4 record giving a TLE of its numbers at full
    precision; catalogue numbers beyond 339999 are kept. Broken records (a
    missing mandatory field, a malformed value, a truncated end) are skipped
    and listed in one OMMRecordWarning as "<file> record <n>: <reason>
    (<name and number>)"; when every record is broken, or nothing reads as a
    record, ValueError lists them instead. The catalog is named after the
    path ("" for text).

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
