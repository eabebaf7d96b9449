"""Collision probabilities and conjunction messages for screened approaches.

``CloseApproachReport.assess`` and ``CloseApproachReport.to_cdm`` live here.
The report keeps the element sets it was screened on; each member's
covariance, given at its element-set epoch, is carried to every time of
closest approach by SGP4's finite-difference state transition (C++, on the
worker pool), and the probabilities come from
``quorvane.conjunction.collision_probability`` in one batched call.
"""

from __future__ import annotations

import datetime
import math
import os
import re
from collections.abc import Callable, Mapping, Sequence
from typing import TYPE_CHECKING, Any, Union

import numpy as np

from .._quorvane import estimation

# The RTN turns (_covariance_from_rtn, _covariance_to_rtn, _vector_to_rtn) are
# private helpers of the extension, outside its stubs.
_estimation: Any = estimation
from .._quorvane.elements import CartesianState, CartesianVector
from .._quorvane.enums import ReferenceFrame
from .cdm import ConjunctionMessage, ConjunctionObject, _epoch_text, _text, write_cdm
from .probability import collision_probability

if TYPE_CHECKING:
    from .._quorvane.events import CloseApproachReport

__all__ = ["assess", "to_cdm"]

Covariances = Union[Mapping[str, "np.typing.ArrayLike"], Callable[[str], "np.typing.ArrayLike"],
                    Sequence[float]]


def _member_ids(report: "CloseApproachReport") -> list[str]:
    ids: dict[str, None] = {}
    for approach in report.close_approaches:
        ids.setdefault(approach.primary_id)
        ids.setdefault(approach.secondary_id)
    return list(ids)


def _matrix(value: object, member: str) -> list[float]:
    matrix = np.asarray(value, dtype=float)
    if matrix.shape != (6, 6):
        raise ValueError(f"the covariance of member {member} must be 6x6, not {matrix.shape}")
    return matrix.ravel().tolist()


def _sigma_matrix(sigmas: Sequence[float]) -> list[float]:
    values = np.asarray(sigmas, dtype=float)
    if values.shape not in ((3,), (6,)) or not np.all(np.isfinite(values)) or np.any(values < 0):
        raise ValueError("default sigmas are 3 (R, T, N in km) or 6 (and their rates in km/s) "
                         f"non-negative numbers, not {sigmas!r}")
    diagonal = np.zeros(6)
    diagonal[:values.size] = values**2
    return np.diag(diagonal).ravel().tolist()


def _members_at_approaches(report: "CloseApproachReport", covariances: Covariances,
                           j2000: bool):
    """States and covariances of both members at every approach, in J2000 or
    (cheaper, and enough for a probability) TEME there."""
    if isinstance(covariances, Mapping):
        given = {member: _matrix(covariances[member], member)
                 for member in _member_ids(report) if member in covariances}
        return report._members_at_approaches(given, None, False, j2000)
    if callable(covariances):
        given = {member: _matrix(covariances(member), member) for member in _member_ids(report)}
        return report._members_at_approaches(given, None, False, j2000)
    if isinstance(covariances, (str, bytes)) or not isinstance(covariances, Sequence):
        raise TypeError("covariances must be a mapping {member id: 6x6 J2000 covariance}, a "
                        "callable member id -> covariance, or RTN sigmas (R, T, N[, rates]), "
                        f"not {type(covariances).__name__}")
    return report._members_at_approaches(None, _sigma_matrix(covariances), True, j2000)


def _check_radius(hard_body_radius: float) -> float:
    radius = float(hard_body_radius)
    if not math.isfinite(radius) or radius <= 0:
        raise ValueError("hard_body_radius must be a positive number of km, not "
                         f"{hard_body_radius!r}")
    return radius


def _probabilities(members, radius: float, method: str) -> np.ndarray:
    if len(members[0]) == 0:
        return np.zeros(0)
    r1, v1, c1, r2, v2, c2 = members
    return np.asarray(collision_probability(r1, v1, c1, r2, v2, c2, radius, method=method),
                      dtype=float)


def assess(self: "CloseApproachReport", covariances: Covariances, hard_body_radius: float, *,
           method: str = "2d") -> np.ndarray:
    """The collision probability of every approach, in report order.

    ``covariances`` gives each member's 6x6 position-velocity covariance
    (km, km/s) in J2000 at the epoch of its element set, as a mapping
    {member id: covariance}, as a callable member id -> covariance, or, for
    catalogs without covariances, as one tuple of RTN sigmas (R, T, N in km,
    optionally followed by the three rates in km/s) for every member. Each
    covariance is carried to the time of closest approach by SGP4's own
    state transition. ``hard_body_radius`` is the combined radius in km;
    ``method`` is that of ``quorvane.conjunction.collision_probability``.
    The probabilities are kept: ``collision_probabilities`` and
    ``to_numpy()`` / ``to_pandas()`` carry them.

        >>> report = constellation.get_ca_report_vs_many(start, end, 5.0)
        >>> report.assess((0.1, 0.5, 0.1), 0.010)
        >>> report.to_pandas().sort_values("collision_probability").tail()
    """
    radius = _check_radius(hard_body_radius)
    members = _members_at_approaches(self, covariances, False)
    probabilities = _probabilities(members, radius, method)
    self._set_collision_probabilities(probabilities.tolist())
    return probabilities


def _state(epoch, values: np.ndarray, velocity: np.ndarray) -> CartesianState:
    return CartesianState(epoch, CartesianVector(*map(float, values)),
                          CartesianVector(*map(float, velocity)), ReferenceFrame.J2000)


def _international(designator: str) -> str:
    """``YYYY-NNNP`` of an element set's ``YYNNNP`` (years 57 to 99 in the
    1900s, as in the two-line form)."""
    match = re.fullmatch(r"(\d{2})(\d{3})([A-Z]{1,3})", designator.strip())
    if match is None:
        return designator.strip() or "UNKNOWN"
    year = int(match.group(1))
    return f"{1900 + year if year >= 57 else 2000 + year}-{match.group(2)}{match.group(3)}"


def _identity(identities, member: str) -> tuple[str, str, str]:
    norad, name, designator = identities.get(member, (None, None, ""))
    return (str(norad) if norad is not None else member, name or member,
            _international(designator))


def _message(report, index: int, members, probability: float, radius: float,
             identities, covariance_method: str, created: str) -> ConjunctionMessage:
    approach = report.close_approaches[index]
    r1, v1, c1, r2, v2, c2 = (array[index] for array in members)
    state1 = [*r1, *v1]
    relative = _estimation._vector_to_rtn(state1, [*(r2 - r1), *(v2 - v1)])
    objects = []
    for member, r, v, c in ((approach.primary_id, r1, v1, c1),
                            (approach.secondary_id, r2, v2, c2)):
        state = [*r, *v]
        designator, name, international = _identity(identities, member)
        extra = {"CATALOG_NAME": "SATCAT", "INTERNATIONAL_DESIGNATOR": international,
                 "EPHEMERIS_NAME": "NONE", "COVARIANCE_METHOD": covariance_method,
                 "MANEUVERABLE": "N/A"}
        rtn = np.asarray(_estimation._covariance_to_rtn(state, c.ravel().tolist())).reshape(6, 6)
        objects.append(ConjunctionObject(name, designator, _state(approach.epoch, r, v), rtn,
                                         extra))
    threshold = _text(report.distance_threshold, 3)
    extra = {"CCSDS_CDM_VERS": "1.0"}
    extra.update(zip(("RELATIVE_POSITION_R", "RELATIVE_POSITION_T", "RELATIVE_POSITION_N",
                      "RELATIVE_VELOCITY_R", "RELATIVE_VELOCITY_T", "RELATIVE_VELOCITY_N"),
                     (_text(value, 3) for value in relative)))
    extra.update({"START_SCREEN_PERIOD": _epoch_text(report.start),
                  "STOP_SCREEN_PERIOD": _epoch_text(report.end),
                  "SCREEN_VOLUME_FRAME": "RTN", "SCREEN_VOLUME_SHAPE": "ELLIPSOID",
                  "SCREEN_VOLUME_X": threshold, "SCREEN_VOLUME_Y": threshold,
                  "SCREEN_VOLUME_Z": threshold})
    tca = _epoch_text(approach.epoch).replace("-", "").replace(":", "")[:15]
    message_id = f"{objects[0].designator}_{objects[1].designator}_{tca}"
    return ConjunctionMessage(message_id, "QUORVANE", created, approach.epoch, approach.distance,
                              (objects[0], objects[1]), float(np.linalg.norm(v2 - v1)),
                              probability, radius, extra)


def to_cdm(self: "CloseApproachReport", directory: Union[str, "os.PathLike[str]"],
           covariances: Covariances, hard_body_radius: float, *,
           format: str = "kvn") -> list[str]:
    """Writes one conjunction data message per approach into ``directory``
    (made if missing) and returns their paths, in report order.

    ``covariances`` and ``hard_body_radius`` (km) are those of assess(); the
    messages carry both members' J2000 states at TCA, their covariances there
    in RTN, the two-dimensional collision probability and the radius (as a
    ``COMMENT HBR`` line). Files are named after the two catalogue numbers
    and the TCA; ``format`` is "kvn" or "xml".

        >>> paths = report.to_cdm("cdms", (0.1, 0.5, 0.1), 0.010)
    """
    if format not in ("kvn", "xml"):
        raise ValueError(f'format must be "kvn" or "xml", not {format!r}')
    radius = _check_radius(hard_body_radius)
    members = _members_at_approaches(self, covariances, True)
    probabilities = _probabilities(members, radius, "2d")
    identities = self._member_identities()
    method = "DEFAULT" if not isinstance(covariances, Mapping) and not callable(covariances) \
        else "CALCULATED"
    created = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%f")
    os.makedirs(directory, exist_ok=True)
    paths = []
    for index in range(len(probabilities)):
        message = _message(self, index, members, float(probabilities[index]), radius, identities,
                           method, created)
        path = os.path.join(os.fspath(directory),
                            f"{message.message_id}.{'xml' if format == 'xml' else 'cdm'}")
        if path in paths:
            path = path[:path.rindex(".")] + f"_{index}" + path[path.rindex("."):]
        write_cdm(message, path, format=format)
        paths.append(path)
    return paths
