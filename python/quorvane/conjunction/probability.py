"""Collision probability of conjunctions: argument handling around the
numerics of quorvane._quorvane.conjunction (broadcasting, shapes, results)."""

import enum
from typing import NamedTuple

import numpy as np

from .._quorvane import conjunction as _core


class ConjunctionFlag(enum.IntFlag):
    """What a probability's flags say, as bits of an integer.

    COVARIANCE_REPAIRED: the combined covariance in the encounter plane was
        not positive definite; eigenvalues below (1e-4 * hard_body_radius)**2
        were raised to it.
    """

    COVARIANCE_REPAIRED = 1


class ProbabilityDetails(NamedTuple):
    """A probability with its flags (ConjunctionFlag bits, as integers)."""

    probability: "np.ndarray | float"
    flags: "np.ndarray | int"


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


def _result(leading, probability, flags, return_details):
    if leading == ():
        probability, flags = float(probability[0]), int(flags[0])
    else:
        probability, flags = probability.reshape(leading), flags.reshape(leading)
    return ProbabilityDetails(probability, flags) if return_details else probability


def collision_probability(r1, v1, cov1, r2, v2, cov2, hard_body_radius, *, shape="circle",
                          method="2d", return_details=False):
    """Probability that two objects collide in a short encounter.

    r1, v1, r2, v2: position (km) and velocity (km/s) of each object, in
        one inertial frame, shape (..., 3).
    cov1, cov2: each object's covariance in that frame, position (..., 3, 3)
        or position-velocity (..., 6, 6), km and km/s units.
    hard_body_radius: radius (km) of the sphere enclosing both objects.
    shape: the hard body seen in the encounter plane: "circle", "square"
        (the square enclosing the circle) or "square-equal-area" (the square
        of the circle's area); squares lie along the principal axes of the
        combined covariance in that plane.
    method: "2d", the short-encounter method: both objects move along
        straight lines to the closest approach of their relative motion
        (a 6x6 covariance moves with them); the sum of the two position
        covariances there is integrated over the hard body in the plane
        normal to the relative velocity. Relative error below 1e-9 down to
        probabilities near the smallest double.
    return_details: also return the flags (ConjunctionFlag bits) as a
        ProbabilityDetails(probability, flags).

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
    if method != "2d":
        raise ValueError(f"method must be '2d', got {method!r}")
    args = [("r1", _array(r1, "r1"), (_VECTOR,)), ("v1", _array(v1, "v1"), (_VECTOR,)),
            ("cov1", _array(cov1, "cov1"), _COVARIANCES),
            ("r2", _array(r2, "r2"), (_VECTOR,)), ("v2", _array(v2, "v2"), (_VECTOR,)),
            ("cov2", _array(cov2, "cov2"), _COVARIANCES),
            ("hard_body_radius", _array(hard_body_radius, "hard_body_radius"), ((),))]
    leading = _leading_shape(args)
    flat = [_flat(array, leading, array.shape[array.ndim - len(trailing[0]):]
                  if name.startswith("cov") else trailing[0])
            for name, array, trailing in args]
    probability, flags = _core.encounter_probabilities(*flat, shape)
    return _result(leading, probability, flags, return_details)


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
