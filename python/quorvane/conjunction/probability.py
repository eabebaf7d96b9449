"""Collision probability of conjunctions: argument handling around the
numerics of quorvane._quorvane.conjunction (broadcasting, shapes, results)."""

import enum
from typing import NamedTuple

import numpy as np

from .._quorvane import conjunction as _core


class ConjunctionFlag(enum.IntFlag):
    """What a probability's flags say, as bits of an integer.

    COVARIANCE_REPAIRED: a covariance was not positive definite: in the
        encounter plane, eigenvalues below (1e-4 * hard_body_radius)**2 were
        raised to it; for Monte Carlo, negative eigenvalues were set to 0.
    LOW_RELATIVE_SPEED: relative speed below 0.01 km/s.
    LONG_ENCOUNTER: the encounter lasts longer than the relative motion
        stays straight (see encounter_check).
    COVARIANCE_CHANGES: the encounter-plane covariance changes by more than
        10% across the encounter (6x6 covariances only).
    DILUTION_REGION: a smaller covariance would give a larger probability
        (see max_collision_probability).
    """

    COVARIANCE_REPAIRED = 1
    LOW_RELATIVE_SPEED = 2
    LONG_ENCOUNTER = 4
    COVARIANCE_CHANGES = 8
    DILUTION_REGION = 16


class ProbabilityDetails(NamedTuple):
    """A probability with its flags (ConjunctionFlag bits, as integers) and
    its 95% confidence interval [low, high] (Monte Carlo; the probability
    itself for the two-dimensional method)."""

    probability: "np.ndarray | float"
    flags: "np.ndarray | int"
    low: "np.ndarray | float"
    high: "np.ndarray | float"


class MaxProbability(NamedTuple):
    """Result of max_collision_probability (see there)."""

    probability: "np.ndarray | float"
    covariance_scale: "np.ndarray | float"
    added_sigma: "np.ndarray | float"
    flags: "np.ndarray | int"


class EncounterCheck(NamedTuple):
    """Result of encounter_check (see there)."""

    flags: "np.ndarray | int"
    duration: "np.ndarray | float"
    linear_span: "np.ndarray | float"
    relative_speed: "np.ndarray | float"


_VECTOR = (3,)
_COVARIANCES = ((3, 3), (6, 6))


def _array(value, name):
    try:
        return np.asarray(value, dtype=np.float64)
    except (TypeError, ValueError):
        raise TypeError(f"argument '{name}': expected an array of numbers") from None


def _leading_shape(arrays):
    """The broadcast of the arrays' leading dimensions; `arrays` holds
    (name, array, trailing shapes allowed)."""
    leading = []
    for name, array, trailing in arrays:
        for shape in trailing:
            if array.shape[array.ndim - len(shape):] == shape and array.ndim >= len(shape):
                leading.append(array.shape[:array.ndim - len(shape)])
                break
        else:
            wanted = " or ".join(f"(..., {', '.join(map(str, s))})" if s else "(...)"
                                 for s in trailing)
            raise ValueError(f"argument '{name}': expected shape {wanted}, got {array.shape}")
    try:
        return np.broadcast_shapes(*leading)
    except ValueError:
        shapes = ", ".join(f"{name} {array.shape}" for name, array, _ in arrays)
        raise ValueError(f"leading dimensions do not broadcast: {shapes}") from None


def _flat(array, leading, trailing):
    """`array` broadcast to leading + trailing, as a C-contiguous (n, ...) array."""
    full = np.broadcast_to(array, leading + trailing)
    return np.ascontiguousarray(full.reshape((-1,) + trailing))


def _shaped(leading, arrays):
    """Arrays of shape `leading`, or Python numbers when it is ()."""
    if leading == ():
        return [array[0].item() for array in arrays]
    return [array.reshape(leading) for array in arrays]


def _result(leading, probability, flags, return_details, low=None, high=None):
    low = probability if low is None else low
    high = probability if high is None else high
    values = _shaped(leading, [probability, flags, low, high])
    return ProbabilityDetails(*values) if return_details else values[0]


def _conjunction_arrays(r1, v1, cov1, r2, v2, cov2, hard_body_radius):
    """Leading shape and flat (n, ...) arrays of a conjunction's arguments."""
    args = [("r1", _array(r1, "r1"), (_VECTOR,)), ("v1", _array(v1, "v1"), (_VECTOR,)),
            ("cov1", _array(cov1, "cov1"), _COVARIANCES),
            ("r2", _array(r2, "r2"), (_VECTOR,)), ("v2", _array(v2, "v2"), (_VECTOR,)),
            ("cov2", _array(cov2, "cov2"), _COVARIANCES),
            ("hard_body_radius", _array(hard_body_radius, "hard_body_radius"), ((),))]
    leading = _leading_shape(args)
    flat = [_flat(array, leading, array.shape[array.ndim - len(trailing[0]):]
                  if name.startswith("cov") else trailing[0])
            for name, array, trailing in args]
    return leading, flat


def collision_probability(r1, v1, cov1, r2, v2, cov2, hard_body_radius, *, shape="circle",
                          method="2d", return_details=False, samples=1_000_000, seed=0,
                          window=None):
    """Probability that two objects collide.

    r1, v1, r2, v2: position (km) and velocity (km/s) of each object, in
        one inertial frame, shape (..., 3).
    cov1, cov2: each object's covariance in that frame, position (..., 3, 3)
        or position-velocity (..., 6, 6), km and km/s units.
    hard_body_radius: radius (km) of the sphere enclosing both objects.
    shape: the hard body seen in the encounter plane: "circle", "square"
        (the square enclosing the circle) or "square-equal-area" (the square
        of the circle's area); squares lie along the principal axes of the
        combined covariance in that plane. Used by method "2d".
    method: "2d", the short-encounter method: both objects move along
        straight lines to the closest approach of their relative motion
        (a 6x6 covariance moves with them); the sum of the two position
        covariances there is integrated over the hard body in the plane
        normal to the relative velocity. Relative error below 1e-9 down to
        probabilities near the smallest double.
        "monte-carlo", for long or slow encounters (see encounter_check):
        `samples` draws of both states from their Gaussians (6x6; a 3x3
        covariance leaves the velocity exact), each moved by two-body
        motion; a hit is a smallest separation below the radius within
        `window` seconds (default: the encounter duration of
        encounter_check) of the straight-line closest approach. Seeded by
        `seed`; the same for any thread count.
    return_details: return ProbabilityDetails(probability, flags, low,
        high): ConjunctionFlag bits (for "2d" with the usage checks of
        encounter_check) and the 95% interval (Wilson) of a Monte Carlo
        estimate.

    The leading dimensions of all arguments broadcast: n conjunctions give
    n probabilities; one gives a float. ValueError for non-finite values,
    covariances that are not symmetric or of the wrong shape, a negative
    radius, or two objects with the same velocity.

    >>> import numpy as np
    >>> r1, v1 = [7000.0, 0.0, 0.0], [0.0, 7.5, 0.0]
    >>> r2, v2 = [7000.0, 0.0, 0.1], [0.0, 0.0, 7.5]
    >>> cov = np.diag([0.1, 0.1, 0.1]) ** 2
    >>> round(collision_probability(r1, v1, cov, r2, v2, cov, 0.01), 6)
    0.002204
    """
    leading, flat = _conjunction_arrays(r1, v1, cov1, r2, v2, cov2, hard_body_radius)
    if method == "2d":
        probability, flags = _core.encounter_probabilities(*flat, shape)
        if return_details:
            flags = flags | _core.encounter_checks(*flat)[0]
        return _result(leading, probability, flags, return_details)
    if method == "monte-carlo":
        if window is None:
            half_window = _core.encounter_checks(*flat)[1]
        else:
            half_window = _flat(_array(window, "window"), leading, ())
        probability, low, high, _, flags = _core.monte_carlo_probabilities(
            *flat, half_window, samples, seed)
        return _result(leading, probability, flags, return_details, low, high)
    raise ValueError(f"method must be '2d' or 'monte-carlo', got {method!r}")


def max_collision_probability(r1, v1, cov1, r2, v2, cov2, hard_body_radius):
    """Largest circle probability when covariances are untrusted or missing.

    Arguments as for collision_probability; cov1 or cov2 (or both) may be
    None for an object without covariance. Returns MaxProbability
    (probability, covariance_scale, added_sigma, flags):

    - both covariances given: the maximum over k > 0 of the probability with
      the combined covariance C scaled to k C; covariance_scale is the
      maximising k, added_sigma NaN. DILUTION_REGION is flagged when k < 1:
      the nominal covariance is wider than the one that maximises the
      probability, so more uncertainty would give a lower probability and
      a low value does not show safety.
    - a covariance missing: the maximum over every covariance the missing
      object could have, added to the known one (zero if none): thin ones
      s**2 w w^T along any direction w of the encounter plane, which
      dilute least; added_sigma is the maximising s (km, 0 when adding
      nothing is best), covariance_scale NaN.

    A miss inside the hard body gives 1 (covariance_scale 0).

    >>> r1, v1 = [7000.0, 0.0, 0.0], [0.0, 7.5, 0.0]
    >>> r2, v2 = [7000.0, 0.0, 0.1], [0.0, 0.0, 7.5]
    >>> best = max_collision_probability(r1, v1, None, r2, v2, None, 0.01)
    >>> round(best.probability, 4), round(best.added_sigma, 3)
    (0.0684, 0.07)
    """
    known1, known2 = cov1 is not None, cov2 is not None
    absent = np.zeros((3, 3))
    leading, flat = _conjunction_arrays(r1, v1, cov1 if known1 else absent, r2, v2,
                                        cov2 if known2 else absent, hard_body_radius)
    found = _core.max_probabilities(*flat, known1, known2)
    return MaxProbability(*_shaped(leading, found))


def encounter_check(r1, v1, cov1, r2, v2, cov2, hard_body_radius):
    """Whether the short-encounter (method "2d") assumptions hold.

    Arguments as for collision_probability. Returns EncounterCheck(flags,
    duration, linear_span, relative_speed):

    - duration (s): time the relative motion takes to cross the region
      where the objects can touch, 2 (5 sigma + R) / |v_rel|, sigma the
      combined position sigma along the relative velocity.
    - linear_span (s): time around closest approach in which the relative
      path leaves its straight line by less than 1% of the smaller
      encounter-plane sigma, under the gravity gradient.
    - relative_speed (km/s).
    - flags: LOW_RELATIVE_SPEED (below 0.01 km/s), LONG_ENCOUNTER (duration
      longer than linear_span), COVARIANCE_CHANGES (encounter-plane
      covariance more than 10% different at either end of the duration;
      6x6 covariances only). Where any is set, prefer method="monte-carlo".

    >>> r1, v1 = [7000.0, 0.0, 0.0], [0.0, 7.5, 0.0]
    >>> r2, v2 = [7000.0, 0.0, 0.1], [0.0, 7.5, 0.001]
    >>> cov = [[0.01, 0, 0], [0, 0.01, 0], [0, 0, 0.01]]
    >>> check = encounter_check(r1, v1, cov, r2, v2, cov, 0.01)
    >>> ConjunctionFlag(check.flags)
    <ConjunctionFlag.LOW_RELATIVE_SPEED|LONG_ENCOUNTER: 6>
    """
    leading, flat = _conjunction_arrays(r1, v1, cov1, r2, v2, cov2, hard_body_radius)
    return EncounterCheck(*_shaped(leading, _core.encounter_checks(*flat)))


def collision_probability_2d(miss_x, miss_y, sigma_x, sigma_y, hard_body_radius, *,
                             correlation=0.0, shape="circle", return_details=False):
    """Collision probability from the encounter plane directly.

    miss_x, miss_y: the miss vector in the encounter plane (km).
    sigma_x, sigma_y: standard deviations of the combined relative position
        along x and y (km), with correlation coefficient `correlation`.
    hard_body_radius: km. shape and return_details: as for
        collision_probability. Arguments broadcast; one case gives a float.

    >>> p = collision_probability_2d(0.0, 0.010, 0.025, 0.050, 0.005)
    >>> f"{p:.4e}"
    '9.7415e-03'
    """
    names = ("miss_x", "miss_y", "sigma_x", "sigma_y", "correlation", "hard_body_radius")
    values = (miss_x, miss_y, sigma_x, sigma_y, correlation, hard_body_radius)
    args = [(name, _array(value, name), ((),)) for name, value in zip(names, values)]
    leading = _leading_shape(args)
    flat = [_flat(array, leading, ()) for _, array, _ in args]
    probability, flags = _core.plane_probabilities(*flat, shape)
    return _result(leading, probability, flags, return_details)
