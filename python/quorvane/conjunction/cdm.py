"""Conjunction data messages (CDM): reading and writing, KVN and XML.

A message describes one close approach: its time (TCA), miss distance and
relative speed, and each object's state and covariance at that time. We read
leniently (units in brackets, either exponent case, ``+`` signs, Unicode
minus, keys of later format versions) and write strictly. Files are in
metres; :class:`ConjunctionMessage` holds kilometres like the rest of the
package. Unit changes are done on the decimal text, so reading what
:func:`write_cdm` wrote gives back the same floats.

Every key a message carries that is not modelled here is kept in ``extra``
(the message's header and relative data) or in each object's ``extra``, and
written back. A message that cannot be used (a missing mandatory key, a
value that is not a number, an unknown frame, a covariance that is not
positive semi-definite) raises :class:`CDMError`, a ``ValueError`` naming the
file, the line and the key.
"""

from __future__ import annotations

import datetime
import decimal
import math
import os
import re
import xml.parsers.expat
from dataclasses import dataclass, field
from decimal import Decimal, InvalidOperation
from fractions import Fraction
from typing import Any, Iterator, Optional, Sequence, Union
from xml.sax.saxutils import escape

import numpy as np

from .._quorvane import estimation

# The RTN turns (_covariance_from_rtn, _covariance_to_rtn, _vector_to_rtn) are
# private helpers of the extension, outside its stubs.
_estimation: Any = estimation
from .._quorvane.elements import CartesianState, CartesianVector
from .._quorvane.enums import ReferenceFrame, TimeSystem
from .._quorvane.time import Epoch

__all__ = ["CDMError", "ConjunctionObject", "ConjunctionMessage", "read_cdm", "write_cdm"]

Source = Union[str, "os.PathLike[str]"]
TEXT_SOURCE = "<text>"

HEADER_KEYS = ("CCSDS_CDM_VERS", "CREATION_DATE", "ORIGINATOR", "MESSAGE_FOR", "MESSAGE_ID")
RELATIVE_VECTOR_KEYS = tuple(f"RELATIVE_{kind}_{axis}" for kind in ("POSITION", "VELOCITY")
                             for axis in "RTN")
STATE_KEYS = ("X", "Y", "Z", "X_DOT", "Y_DOT", "Z_DOT")
OD_KEYS = ("TIME_LASTOB_START", "TIME_LASTOB_END", "RECOMMENDED_OD_SPAN", "ACTUAL_OD_SPAN",
           "OBS_AVAILABLE", "OBS_USED", "TRACKS_AVAILABLE", "TRACKS_USED",
           "RESIDUALS_ACCEPTED", "WEIGHTED_RMS")
ADDITIONAL_KEYS = ("AREA_PC", "AREA_DRG", "AREA_SRP", "MASS", "CD_AREA_OVER_MASS",
                   "CR_AREA_OVER_MASS", "THRUST_ACCELERATION", "SEDR")
OBJECT_MANDATORY = ("OBJECT", "OBJECT_DESIGNATOR", "CATALOG_NAME", "OBJECT_NAME",
                    "INTERNATIONAL_DESIGNATOR", "EPHEMERIS_NAME", "COVARIANCE_METHOD",
                    "MANEUVERABLE", "REF_FRAME")
MESSAGE_MANDATORY = ("CCSDS_CDM_VERS", "CREATION_DATE", "ORIGINATOR", "MESSAGE_ID", "TCA",
                     "MISS_DISTANCE")

# Covariance rows and columns in file order, with the power of ten that takes
# the file's unit of each axis to ours: m and m/s to km and km/s, thrust
# m/s^2 to km/s^2; drag and radiation-pressure terms (m^2/kg) stay.
AXES = ("R", "T", "N", "RDOT", "TDOT", "NDOT", "DRG", "SRP", "THR")
AXIS_SCALE = (-3, -3, -3, -3, -3, -3, 0, 0, -3)


def _covariance_keys(size: int) -> list[tuple[str, int, int]]:
    keys = []
    for i in range(size):
        for j in range(i + 1):
            keys.append((f"C{AXES[i]}_{AXES[j]}", i, j))
    return keys


COVARIANCE_6 = _covariance_keys(6)
COVARIANCE_9 = _covariance_keys(9)
COVARIANCE_KEYS = frozenset(key for key, _, _ in COVARIANCE_9)
FRAMES = {"GCRF": ReferenceFrame.J2000, "EME2000": ReferenceFrame.J2000,
          "ITRF": ReferenceFrame.ECR}
# A covariance of rank below its size (position-only uncertainty carried
# along an orbit, say), written with six or seven digits, reads back with
# correlation eigenvalues a little below zero; a real fault (a flipped sign,
# a correlation above one) lies far below this.
CORRELATION_ROUNDING = 1e-5
HBR_COMMENT = re.compile(r"^\s*HBR\s*=\s*(\S+)\s*(?:\[\s*(\w+)\s*\])?\s*$", re.IGNORECASE)
# Shifting the file's decimal text by a power of ten is exact with this many
# digits, far beyond any double's 17.
EXACT = decimal.Context(prec=60)


class CDMError(ValueError):
    """A conjunction data message that cannot be used, with where and why."""


@dataclass
class _Entry:
    value: str
    line: int


@dataclass
class _Block:
    """The keys of one part of a message, in file order, with their lines."""

    line: int
    entries: dict[str, _Entry] = field(default_factory=dict)
    comments: list[str] = field(default_factory=list)


@dataclass
class _RawMessage:
    source: str
    relative: _Block
    objects: list[_Block]


# ---- values ------------------------------------------------------------------


def _clean(text: str) -> str:
    return text.replace("\u2212", "-").strip()


def _where(source: str, line: int, key: str) -> str:
    return f"{source} line {line}, key {key}"


def _decimal(raw: _RawMessage, entry: _Entry, key: str) -> Decimal:
    try:
        value = Decimal(_clean(entry.value))
    except InvalidOperation:
        value = Decimal("NaN")
    if not value.is_finite():
        raise CDMError(f"{_where(raw.source, entry.line, key)}: {entry.value!r} is not a number")
    return value


def _scaled(value: Decimal, power: int) -> float:
    return float(value.scaleb(power, EXACT))


def _text(value: float, power: int = 0) -> str:
    """The shortest text of ``value`` in the file's unit, 10**power of ours."""
    if not math.isfinite(value):
        raise ValueError(f"cannot write a value that is not finite ({value!r})")
    scaled = Decimal(repr(float(value))).scaleb(power, EXACT).normalize(EXACT)
    if not scaled:
        return "0.0"
    if -6 <= scaled.adjusted() <= 15:
        text = format(scaled, "f")
        return text if "." in text else text + ".0"
    return str(scaled)


def _epoch_of(text: str, where: str) -> Epoch:
    """UTC epoch of ``YYYY-MM-DDThh:mm:ss.fff`` or ``YYYY-DDDThh:mm:ss.fff``."""
    match = re.fullmatch(
        r"\s*(\d{4})-(?:(\d{2})-(\d{2})|(\d{3}))T(\d{2}):(\d{2}):(\d{2}(?:\.\d*)?)Z?\s*", text)
    if match is None:
        raise CDMError(f"{where}: {text!r} is not a UTC time YYYY-MM-DDThh:mm:ss")
    year, month, day, ordinal, hour, minute, second = match.groups()
    try:
        if ordinal is not None:
            date = datetime.date(int(year), 1, 1) + datetime.timedelta(days=int(ordinal) - 1)
            if date.year != int(year) or int(ordinal) < 1:
                raise ValueError("day of year out of range")
        else:
            date = datetime.date(int(year), int(month), int(day))
    except ValueError as error:
        raise CDMError(f"{where}: {text!r} is not a date ({error})") from None
    if int(hour) > 23 or int(minute) > 59 or Fraction(second) >= 61:
        raise CDMError(f"{where}: {text!r} has a time of day out of range")
    days = (date - datetime.date(1949, 12, 31)).days
    seconds = int(hour) * 3600 + int(minute) * 60 + Fraction(second)
    return Epoch.from_days_since_1950(float(days + seconds / 86400), TimeSystem.UTC)


def _epoch_text(epoch: Epoch) -> str:
    """The shortest UTC text, from microseconds on, that reads back as ``epoch``."""
    days = Fraction(epoch.to_system(TimeSystem.UTC).days_since_1950)
    whole = math.floor(days)
    date = datetime.date(1949, 12, 31) + datetime.timedelta(days=whole)
    seconds = (days - whole) * 86400
    for digits in range(6, 16):
        units = round(seconds * 10**digits)
        second, fraction = divmod(units, 10**digits)
        text = (f"{date.isoformat()}T{second // 3600:02d}:{second // 60 % 60:02d}:"
                f"{second % 60:02d}.{fraction:0{digits}d}")
        if second < 86400 and _epoch_of(text, "").days_since_1950 == float(days):
            return text
    return text


# ---- the message model -------------------------------------------------------


@dataclass
class ConjunctionObject:
    """One object of a conjunction: its identity, its J2000 state at TCA (km,
    km/s) and its covariance in its own RTN axes (6x6, or 9x9 with drag,
    radiation-pressure and thrust terms; km, km/s, drag and radiation terms in
    m^2/kg, thrust in km/s^2). ``extra`` keeps the message's other keys of
    this object as text."""

    name: Optional[str]
    designator: Optional[str]
    state: CartesianState
    covariance_rtn: np.ndarray
    extra: dict[str, str] = field(default_factory=dict)

    @property
    def covariance(self) -> np.ndarray:
        """The position-velocity covariance in J2000 (6x6, km and km/s)."""
        p, v = self.state.position, self.state.velocity
        values = _estimation._covariance_from_rtn(
            [p.x, p.y, p.z, v.x, v.y, v.z],
            np.asarray(self.covariance_rtn)[:6, :6].ravel().tolist())
        return np.asarray(values).reshape(6, 6)


@dataclass
class ConjunctionMessage:
    """A conjunction data message: one close approach of two objects.

    ``tca`` is a UTC Epoch; ``miss_distance`` is in km, ``relative_speed`` in
    km/s (None when the message gives none), ``hard_body_radius`` in km (from
    a ``COMMENT HBR = ...`` line, else None). ``extra`` keeps the header and
    relative-data keys not modelled, as text, in file order.
    """

    message_id: str
    originator: str
    creation_date: str
    tca: Epoch
    miss_distance: float
    objects: tuple[ConjunctionObject, ConjunctionObject]
    relative_speed: Optional[float] = None
    reported_collision_probability: Optional[float] = None
    hard_body_radius: Optional[float] = None
    extra: dict[str, str] = field(default_factory=dict)

    def collision_probability(self, hard_body_radius: Optional[float] = None,
                              method: str = "2d", shape: str = "circle") -> float:
        """The probability of collision from the two states and covariances.

        ``hard_body_radius`` in km defaults to the message's own; a message
        without one needs it given (ValueError otherwise). ``method`` and
        ``shape`` are those of ``quorvane.conjunction.collision_probability``.

            >>> message = read_cdm("conjunction.cdm")[0]
            >>> message.collision_probability(0.010)
        """
        radius = self.hard_body_radius if hard_body_radius is None else hard_body_radius
        if radius is None:
            raise ValueError(f"message {self.message_id} gives no hard-body radius; pass "
                             "hard_body_radius (km)")
        from .probability import collision_probability

        first, second = self.objects
        (r1, v1), (r2, v2) = _vectors(first.state), _vectors(second.state)
        return float(collision_probability(r1, v1, first.covariance, r2, v2, second.covariance,
                                           float(radius), shape=shape, method=method))


def _vectors(state: CartesianState) -> tuple[np.ndarray, np.ndarray]:
    p, v = state.position, state.velocity
    return np.array([p.x, p.y, p.z]), np.array([v.x, v.y, v.z])


# ---- reading -----------------------------------------------------------------


def _kvn_messages(text: str, source: str) -> Iterator[_RawMessage]:
    raw: Optional[_RawMessage] = None
    block: Optional[_Block] = None
    for number, line in enumerate(text.splitlines(), start=1):
        stripped = line.strip()
        if not stripped:
            continue
        if stripped.startswith("COMMENT"):
            if block is None:
                raw = _RawMessage(source, _Block(number), [])
                block = raw.relative
            block.comments.append(stripped[len("COMMENT"):].strip())
            continue
        key, sep, value = stripped.partition("=")
        key = key.strip().upper()
        if not sep or not key:
            raise CDMError(f"{source} line {number}: {stripped[:40]!r} is not KEY = value")
        value = re.sub(r"\s*\[[^\]]*\]\s*$", "", value.strip())
        if key == "CCSDS_CDM_VERS" and (raw is None or raw.relative.entries or raw.objects):
            if raw is not None:
                yield raw
            raw = _RawMessage(source, _Block(number), [])
            block = raw.relative
        elif raw is None:
            raw = _RawMessage(source, _Block(number), [])
            block = raw.relative
        if key == "OBJECT":
            block = _Block(number)
            raw.objects.append(block)
        assert block is not None
        if key in block.entries:
            raise CDMError(f"{_where(source, number, key)}: the key appears twice")
        block.entries[key] = _Entry(value, number)
    if raw is not None:
        yield raw


class _Node:
    __slots__ = ("tag", "line", "children", "text", "parent", "attributes")

    def __init__(self, tag: str, line: int, parent: Optional["_Node"],
                 attributes: dict[str, str]):
        self.tag, self.line, self.parent, self.attributes = tag, line, parent, attributes
        self.children: list[_Node] = []
        self.text = ""


def _xml_tree(text: str, source: str) -> _Node:
    """The element tree with line numbers. Document type declarations and
    entities are refused: a message has no use for them, and expanding them
    is how hostile XML exhausts memory or reads local files."""
    parser = xml.parsers.expat.ParserCreate(namespace_separator="}")
    root = _Node("", 0, None, {})
    current = [root]

    def refuse(*_args):
        raise CDMError(f"{source} line {parser.CurrentLineNumber}: document type declarations "
                       "and entities are not accepted in a CDM")

    def start(tag, attributes):
        node = _Node(tag.rsplit("}", 1)[-1], parser.CurrentLineNumber, current[-1], attributes)
        current[-1].children.append(node)
        current.append(node)

    def end(_tag):
        current.pop()

    def data(chunk):
        current[-1].text += chunk

    parser.StartDoctypeDeclHandler = refuse
    parser.EntityDeclHandler = refuse
    parser.SkippedEntityHandler = refuse
    parser.ExternalEntityRefHandler = refuse
    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = data
    try:
        parser.Parse(text, True)
    except xml.parsers.expat.ExpatError as error:
        raise CDMError(f"{source} line {error.lineno}: not well-formed XML "
                       f"({xml.parsers.expat.ErrorString(error.code)})") from None
    return root


def _fill(block: _Block, node: _Node, source: str) -> None:
    for child in node.children:
        if child.children:
            _fill(block, child, source)
        elif child.tag.upper() == "COMMENT":
            block.comments.append(child.text.strip())
        else:
            key = child.tag.upper()
            if key in block.entries:
                raise CDMError(f"{_where(source, child.line, key)}: the key appears twice")
            block.entries[key] = _Entry(child.text.strip(), child.line)


def _xml_messages(text: str, source: str) -> Iterator[_RawMessage]:
    root = _xml_tree(text, source)

    def cdms(node: _Node) -> Iterator[_Node]:
        for child in node.children:
            if child.tag.lower() == "cdm":
                yield child
            else:
                yield from cdms(child)

    for cdm in cdms(root):
        raw = _RawMessage(source, _Block(cdm.line), [])
        if "version" in cdm.attributes:
            raw.relative.entries["CCSDS_CDM_VERS"] = _Entry(cdm.attributes["version"], cdm.line)
        for part in cdm.children:
            if part.tag.lower() == "header":
                _fill(raw.relative, part, source)
            elif part.tag.lower() == "body":
                for section in part.children:
                    if section.tag.lower() == "segment":
                        block = _Block(section.line)
                        _fill(block, section, source)
                        raw.objects.append(block)
                    elif section.tag.upper() == "COMMENT":
                        raw.relative.comments.append(section.text.strip())
                    else:
                        _fill(raw.relative, section, source)
            elif part.tag.upper() == "COMMENT":
                raw.relative.comments.append(part.text.strip())
        yield raw


def _take(raw: _RawMessage, block: _Block, key: str, what: str) -> _Entry:
    entry = block.entries.pop(key, None)
    if entry is None:
        raise CDMError(f"{_where(raw.source, block.line, key)}: {what} has no {key} "
                       "(a mandatory key)")
    return entry


def _optional_number(raw: _RawMessage, block: _Block, key: str, power: int) -> Optional[float]:
    entry = block.entries.pop(key, None)
    return None if entry is None else _scaled(_decimal(raw, entry, key), power)


def _hard_body_radius(raw: _RawMessage, comments: Sequence[str]) -> Optional[float]:
    for comment in comments:
        match = HBR_COMMENT.match(comment)
        if match is None:
            continue
        value, unit = match.groups()
        power = {None: -3, "M": -3, "KM": 0}.get(unit.upper() if unit else None)
        try:
            number = Decimal(_clean(value))
        except InvalidOperation:
            number = Decimal("NaN")
        if power is None or not number.is_finite() or number < 0:
            raise CDMError(f"{raw.source} line {raw.relative.line}, key COMMENT HBR: "
                           f"{comment!r} is not a radius in m or km")
        return _scaled(number, power)
    return None


def _negative_correlation_eigenvalue(covariance: np.ndarray) -> float:
    """The least eigenvalue of the correlation matrix: scale-free, so velocity
    terms count as much as position ones."""
    scale = np.sqrt(np.abs(np.diag(covariance)))
    scale[scale == 0] = 1.0
    return float(np.linalg.eigvalsh(covariance / np.outer(scale, scale)).min())


def _object(raw: _RawMessage, block: _Block, tca: Epoch, label: str) -> ConjunctionObject:
    what = f"the segment of {label}"
    for key in OBJECT_MANDATORY:
        if key not in block.entries:
            _take(raw, block, key, what)
    frame_entry = block.entries.pop("REF_FRAME")
    frame = FRAMES.get(_clean(frame_entry.value).upper())
    if frame is None:
        raise CDMError(f"{_where(raw.source, frame_entry.line, 'REF_FRAME')}: unknown frame "
                       f"{frame_entry.value!r} (GCRF, EME2000 or ITRF)")
    values = [_scaled(_decimal(raw, _take(raw, block, key, what), key), 0) for key in STATE_KEYS]
    state = CartesianState(tca, CartesianVector(*values[:3]), CartesianVector(*values[3:]),
                           frame).to_frame(ReferenceFrame.J2000)
    size = 9 if any(key in block.entries for key, i, _ in COVARIANCE_9 if i >= 6) else 6
    first_line = block.entries["CR_R"].line if "CR_R" in block.entries else block.line
    covariance = np.zeros((size, size))
    for key, i, j in (COVARIANCE_9 if size == 9 else COVARIANCE_6):
        value = _scaled(_decimal(raw, _take(raw, block, key, what), key),
                        AXIS_SCALE[i] + AXIS_SCALE[j])
        covariance[i, j] = covariance[j, i] = value
    if _negative_correlation_eigenvalue(covariance) < -CORRELATION_ROUNDING:
        last = COVARIANCE_9[-1][0] if size == 9 else COVARIANCE_6[-1][0]
        raise CDMError(f"{_where(raw.source, first_line, 'CR_R')}: the covariance of {label} "
                       f"(CR_R to {last}) is not positive semi-definite")
    name = block.entries["OBJECT_NAME"].value
    designator = block.entries["OBJECT_DESIGNATOR"].value
    extra = {key: entry.value for key, entry in block.entries.items()
             if key not in ("OBJECT_NAME", "OBJECT_DESIGNATOR")}
    return ConjunctionObject(name, designator, state, covariance, extra)


def _message(raw: _RawMessage) -> ConjunctionMessage:
    relative = raw.relative
    for key in MESSAGE_MANDATORY:
        if key not in relative.entries:
            _take(raw, relative, key, "the message")
    if len(raw.objects) != 2:
        raise CDMError(f"{raw.source} line {relative.line}, key OBJECT: a message has two "
                       f"object segments, this one has {len(raw.objects)}")
    tca_entry = relative.entries.pop("TCA")
    tca = _epoch_of(tca_entry.value, _where(raw.source, tca_entry.line, "TCA"))
    miss = _scaled(_decimal(raw, relative.entries.pop("MISS_DISTANCE"), "MISS_DISTANCE"), -3)
    speed = _optional_number(raw, relative, "RELATIVE_SPEED", -3)
    probability = _optional_number(raw, relative, "COLLISION_PROBABILITY", 0)
    radius = _hard_body_radius(raw, relative.comments + [c for o in raw.objects
                                                        for c in o.comments])
    objects = (_object(raw, raw.objects[0], tca, "OBJECT1"),
               _object(raw, raw.objects[1], tca, "OBJECT2"))
    header = {key: relative.entries.pop(key).value
              for key in ("MESSAGE_ID", "ORIGINATOR", "CREATION_DATE")}
    extra = {key: entry.value for key, entry in relative.entries.items()}
    return ConjunctionMessage(header["MESSAGE_ID"], header["ORIGINATOR"], header["CREATION_DATE"],
                              tca, miss, objects, speed, probability, radius, extra)


def read_cdm(path_or_text: Source) -> list[ConjunctionMessage]:
    """Every conjunction data message of a file or a text, KVN or XML.

    ``path_or_text`` is a path, or the message text itself (anything holding
    a line break or starting with ``<``). Returns the messages in order.
    Raises :class:`CDMError` (a ValueError) naming the file, line and key of
    the first message that cannot be used, and OSError for a file that
    cannot be read.

        >>> messages = read_cdm("conjunction.cdm")
        >>> messages[0].tca, messages[0].miss_distance, messages[0].objects[1].name
    """
    text = os.fspath(path_or_text)
    if "\n" in text or text.lstrip().startswith("<") or "=" in text:
        source = TEXT_SOURCE
    else:
        source = text
        with open(text, encoding="utf-8-sig") as handle:
            text = handle.read()
    if text.lstrip().startswith("<"):
        raws = list(_xml_messages(text, source))
    else:
        raws = list(_kvn_messages(text, source))
    if not raws:
        raise CDMError(f"{source} line 1, key CCSDS_CDM_VERS: no conjunction data message found")
    return [_message(raw) for raw in raws]


# ---- writing -----------------------------------------------------------------


def _relative_keys(message: ConjunctionMessage) -> tuple[list[tuple[str, str]], ...]:
    """The relative block: its leading keys, the relative state vector, the rest."""
    head = [("TCA", _epoch_text(message.tca)), ("MISS_DISTANCE", _text(message.miss_distance, 3))]
    if message.relative_speed is not None:
        head.append(("RELATIVE_SPEED", _text(message.relative_speed, 3)))
    kept = [(key, value) for key, value in message.extra.items() if key not in HEADER_KEYS]
    vector = [(key, value) for key, value in kept if key in RELATIVE_VECTOR_KEYS]
    rest = [(key, value) for key, value in kept if key not in RELATIVE_VECTOR_KEYS]
    if message.reported_collision_probability is not None:
        rest.append(("COLLISION_PROBABILITY", _text(message.reported_collision_probability)))
    return head, vector, rest


def _object_parts(obj: ConjunctionObject, label: str) -> dict[str, list[tuple[str, str]]]:
    parts: dict[str, list[tuple[str, str]]] = {
        "metadata": [("OBJECT", label), ("OBJECT_DESIGNATOR", obj.designator or ""),
                     ("OBJECT_NAME", obj.name or "")],
        "odParameters": [], "additionalParameters": [], "stateVector": [],
        "covarianceMatrix": []}
    for key, value in obj.extra.items():
        if key in ("OBJECT", "REF_FRAME"):
            continue
        part = ("odParameters" if key in OD_KEYS else
                "additionalParameters" if key in ADDITIONAL_KEYS else "metadata")
        parts[part].append((key, value))
    parts["metadata"].append(("REF_FRAME", "EME2000"))
    state = obj.state.to_frame(ReferenceFrame.J2000)
    p, v = state.position, state.velocity
    parts["stateVector"] = [(key, _text(value)) for key, value in
                            zip(STATE_KEYS, (p.x, p.y, p.z, v.x, v.y, v.z))]
    covariance = np.asarray(obj.covariance_rtn, dtype=float)
    if covariance.shape not in ((6, 6), (9, 9)):
        raise ValueError(f"{label}: covariance_rtn must be 6x6 or 9x9, not {covariance.shape}")
    for key, i, j in (COVARIANCE_9 if covariance.shape[0] == 9 else COVARIANCE_6):
        parts["covarianceMatrix"].append(
            (key, _text(covariance[i, j], -(AXIS_SCALE[i] + AXIS_SCALE[j]))))
    return parts


def _header(message: ConjunctionMessage) -> list[tuple[str, str]]:
    keys = [("CCSDS_CDM_VERS", message.extra.get("CCSDS_CDM_VERS", "1.0")),
            ("CREATION_DATE", message.creation_date), ("ORIGINATOR", message.originator)]
    if "MESSAGE_FOR" in message.extra:
        keys.append(("MESSAGE_FOR", message.extra["MESSAGE_FOR"]))
    keys.append(("MESSAGE_ID", message.message_id))
    return keys


def _hbr_comment(message: ConjunctionMessage) -> Optional[str]:
    if message.hard_body_radius is None:
        return None
    return f"HBR = {_text(message.hard_body_radius, 3)} [m]"


def _kvn(message: ConjunctionMessage) -> str:
    lines = [f"{key:<36} = {value}" for key, value in _header(message)]
    comment = _hbr_comment(message)
    if comment:
        lines.append(f"COMMENT {comment}")
    lines += [f"{key:<36} = {value}" for part in _relative_keys(message) for key, value in part]
    for k, obj in enumerate(message.objects):
        for part in _object_parts(obj, f"OBJECT{k + 1}").values():
            lines += [f"{key:<36} = {value}" for key, value in part]
    return "\n".join(lines) + "\n"


def _xml(message: ConjunctionMessage, indent: str = "") -> str:
    def leaves(pairs, depth):
        pad = indent + "  " * depth
        return [f"{pad}<{key}>{escape(value)}</{key}>" for key, value in pairs]

    header = _header(message)
    version = escape(header[0][1], {'"': "&quot;"})
    lines = [f'{indent}<cdm id="CCSDS_CDM_VERS" version="{version}">',
             f"{indent}  <header>"]
    lines += leaves(header[1:], 2)
    lines += [f"{indent}  </header>", f"{indent}  <body>", f"{indent}    <relativeMetadataData>"]
    comment = _hbr_comment(message)
    if comment:
        lines.append(f"{indent}      <COMMENT>{escape(comment)}</COMMENT>")
    head, vector, rest = _relative_keys(message)
    lines += leaves(head, 3)
    if vector:
        lines.append(f"{indent}      <relativeStateVector>")
        lines += leaves(vector, 4)
        lines.append(f"{indent}      </relativeStateVector>")
    lines += leaves(rest, 3)
    lines.append(f"{indent}    </relativeMetadataData>")
    for k, obj in enumerate(message.objects):
        parts = _object_parts(obj, f"OBJECT{k + 1}")
        lines += [f"{indent}    <segment>", f"{indent}      <metadata>"]
        lines += leaves(parts.pop("metadata"), 4)
        lines += [f"{indent}      </metadata>", f"{indent}      <data>"]
        for name, pairs in parts.items():
            if pairs:
                lines.append(f"{indent}        <{name}>")
                lines += leaves(pairs, 5)
                lines.append(f"{indent}        </{name}>")
        lines += [f"{indent}      </data>", f"{indent}    </segment>"]
    lines += [f"{indent}  </body>", f"{indent}</cdm>"]
    return "\n".join(lines) + "\n"


def write_cdm(message: Union[ConjunctionMessage, Sequence[ConjunctionMessage]], path: Source,
              format: str = "kvn") -> None:
    """Writes one message (or several, one after the other; in XML inside an
    ``<ndm>`` element) to ``path`` as KVN (``format="kvn"``) or XML
    (``"xml"``). States are written in EME2000 (J2000), distances in metres.

        >>> write_cdm(message, "conjunction.cdm")
        >>> read_cdm("conjunction.cdm")[0].miss_distance == message.miss_distance
        True
    """
    messages = [message] if isinstance(message, ConjunctionMessage) else list(message)
    if format == "kvn":
        text = "\n".join(_kvn(m) for m in messages)
    elif format == "xml":
        head = '<?xml version="1.0" encoding="UTF-8"?>\n'
        if len(messages) == 1:
            text = head + _xml(messages[0])
        else:
            text = head + "<ndm>\n" + "".join(_xml(m, "  ") for m in messages) + "</ndm>\n"
    else:
        raise ValueError(f'format must be "kvn" or "xml", not {format!r}')
    with open(os.fspath(path), "w", encoding="utf-8") as handle:
        handle.write(text)
