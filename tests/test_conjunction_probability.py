"""Short-encounter collision probability against published cases and a
two-dimensional adaptive integral (tests/conjunction_reference.py)."""

import math

import numpy as np
import pytest

from quorvane.conjunction import ConjunctionFlag, collision_probability, collision_probability_2d

from conjunction_reference import encounter_plane, plane_log_probability

pytest.importorskip("scipy")

# Published encounter-plane cases (m): miss x, y, sigma x, y, radius, and
# the probability as printed. The first is printed truncated (9.7415e-3).
PUBLISHED = [
    (0, 10, 25, 50, 5, "9.741e-3"),
    (10, 0, 25, 50, 5, "9.181e-3"),
    (0, 1000, 1000, 3000, 10, "1.577e-5"),
    (10000, 0, 1000, 3000, 10, "3.219e-27"),
    (5000, 0, 1000, 3000, 50, "1.564e-9"),
    (84.875546, 60.583685, 57.918666, 152.8814468, 10.3, "1.9002e-3"),
    (102.177247, 693.405893, 94.230921, 643.409272, 5.3, "7.2003e-5"),
]


@pytest.mark.parametrize("x, y, sx, sy, radius, printed", PUBLISHED)
def test_published_cases_to_their_digits(x, y, sx, sy, radius, printed):
    p = collision_probability_2d(x / 1e3, y / 1e3, sx / 1e3, sy / 1e3, radius / 1e3)
    mantissa, exponent = printed.split("e")
    unit = 10.0 ** (int(exponent) - len(mantissa.split(".")[1]))
    assert abs(p - float(printed)) < unit


# Hard cases (km): thin covariances (axis ratio 1e4) with a radius several
# minor sigmas wide, tails down to 1e-300, radii much larger than both
# sigmas, correlated axes. Reference: scipy dblquad at 1e-13.
HARD = [
    (0.0, 0.0, 10.0, 1e-3, 5e-3, 0.0),
    (0.3, 2e-3, 10.0, 1e-3, 5e-3, 0.0),
    (1.0, 8e-3, 10.0, 1e-3, 7e-3, 0.0),
    (0.0, 0.0035, 1.0, 1e-4, 4e-4, 0.0),
    (0.0, 0.1, 0.2, 0.0027, 0.01, 0.0),
    (7.4, 0.0, 0.2, 0.1, 0.01, 0.0),
    (5.0, 3.0, 0.3, 0.2, 0.05, 0.0),
    (0.002, -0.001, 1e-4, 5e-5, 0.01, 0.0),
    (0.3, 0.2, 0.1, 0.05, 0.02, 0.8),
    (0.05, -0.4, 0.3, 0.1, 0.01, -0.95),
]


@pytest.mark.parametrize("x, y, sx, sy, radius, rho", HARD)
def test_matches_adaptive_integral(x, y, sx, sy, radius, rho):
    p = collision_probability_2d(x, y, sx, sy, radius, correlation=rho)
    reference = math.exp(plane_log_probability(x, y, sx, sy, radius, rho))
    assert p > 0
    assert abs(p - reference) <= 1e-9 * reference


def test_tail_near_smallest_double_is_not_zero():
    x, y, sx, sy, radius = 0.0, 0.38, 0.5, 0.01, 0.01
    reference = plane_log_probability(x, y, sx, sy, radius)
    assert -700 < reference < math.log(1e-295)
    p = collision_probability_2d(x, y, sx, sy, radius)
    assert abs(math.log(p) - reference) <= 1e-9


@pytest.mark.parametrize("x, y, expected", [(0.0, 0.0, 1.0), (0.005, -0.008, 1.0),
                                             (0.0099, 0.0, 1.0), (0.02, 0.0, 0.0)])
def test_point_like_covariance_is_floored_and_gives_inside_or_outside(x, y, expected):
    p, flags, _, _ = collision_probability_2d(x, y, 1e-9, 0.0, 0.01, return_details=True)
    assert p == pytest.approx(expected, abs=1e-12)
    assert flags == ConjunctionFlag.COVARIANCE_REPAIRED


@pytest.mark.parametrize("shape, half_side", [("square", 1.0), ("square-equal-area",
                                                               math.sqrt(math.pi) / 2)])
def test_squares_lie_along_the_principal_axes(shape, half_side):
    from scipy.stats import norm
    x, y, sx, sy, radius = 0.02, -0.01, 0.03, 0.015, 0.01
    a = half_side * radius
    expected = ((norm.cdf(a, x, sx) - norm.cdf(-a, x, sx)) *
                (norm.cdf(a, y, sy) - norm.cdf(-a, y, sy)))
    assert collision_probability_2d(x, y, sx, sy, radius, shape=shape) == pytest.approx(
        expected, rel=1e-12)
    # Turning the axes by 90 degrees changes nothing.
    assert collision_probability_2d(-y, x, sy, sx, radius, shape=shape) == pytest.approx(
        expected, rel=1e-12)


def _conjunction(rng, offset_s=0.0, full=False):
    """A LEO crossing a little off its closest approach, with covariances."""
    r1 = np.array([7000.0, 0.0, 0.0])
    v1 = np.array([0.0, 7.5, 0.2])
    v2 = np.array([0.1, -2.0, 7.2])
    miss = np.array([0.0, 0.0, 0.0])
    miss[0] = rng.normal(0, 0.2)
    r2 = r1 + miss + (v2 - v1) * offset_s

    def covariance():
        a = rng.normal(size=(6 if full else 3,) * 2) * 0.05
        cov = a @ a.T + np.eye(a.shape[0]) * 1e-3
        if full:
            cov[3:, 3:] *= 1e-4
            cov[:3, 3:] *= 1e-2
            cov[3:, :3] *= 1e-2
        return cov
    return r1, v1, covariance(), r2, v2, covariance()


@pytest.mark.parametrize("offset_s, full", [(0.0, False), (0.4, False), (-0.7, True)])
def test_states_move_to_closest_approach_and_project(offset_s, full):
    rng = np.random.default_rng(7)
    r1, v1, c1, r2, v2, c2 = _conjunction(rng, offset_s, full)
    radius = 0.02
    (mx, my), cov = encounter_plane(r1, v1, c1, r2, v2, c2)
    sx, sy = math.sqrt(cov[0, 0]), math.sqrt(cov[1, 1])
    reference = math.exp(plane_log_probability(mx, my, sx, sy, radius, cov[0, 1] / (sx * sy)))
    p = collision_probability(r1, v1, c1, r2, v2, c2, radius)
    assert isinstance(p, float)
    assert p == pytest.approx(reference, rel=1e-9)


def test_leading_dimensions_broadcast():
    rng = np.random.default_rng(3)
    cases = [_conjunction(rng) for _ in range(4)]
    r1, v1, c1, r2, v2, c2 = (np.array(column) for column in zip(*cases))
    radii = np.array([0.01, 0.02])[:, None]  # (2, 1) against (4,)
    p = collision_probability(r1, v1, c1, r2, v2, c2, radii)
    assert p.shape == (2, 4)
    for j, case in enumerate(cases):
        assert p[1, j] == collision_probability(*case, 0.02)
    # One covariance shared by every conjunction.
    shared = collision_probability(r1, v1, c1[0], r2, v2, c2[0], 0.01)
    assert shared[2] == collision_probability(r1[2], v1[2], c1[0], r2[2], v2[2], c2[0], 0.01)


def test_covariance_not_positive_definite_is_repaired_and_flagged():
    r1, v1, r2, v2 = [7000.0, 0, 0], [0, 7.5, 0], [7000.0, 0, 0.01], [0, 0, 7.5]
    good = np.diag([0.01, 0.01, 0.01])
    bad = np.diag([0.01, -0.02, -0.02])
    p, flags, _, _ = collision_probability(r1, v1, good, r2, v2, bad, 0.01, return_details=True)
    assert math.isfinite(p) and 0 < p <= 1
    assert flags & ConjunctionFlag.COVARIANCE_REPAIRED
    _, clean, _, _ = collision_probability(r1, v1, good, r2, v2, good, 0.01, return_details=True)
    assert clean == 0


STATE = [[7000.0, 0, 0], [0, 7.5, 0], np.eye(3) * 1e-2, [7000.0, 0, 0.01], [0, 0, 7.5],
         np.eye(3) * 1e-2, 0.01]


def _with(*changes):
    args = list(STATE)
    for index, value in zip(changes[::2], changes[1::2]):
        args[index] = value
    return args


@pytest.mark.parametrize("args, message", [
    (_with(0, [np.nan, 0, 0]), "state of object 1 is not finite"),
    (_with(4, [0, np.inf, 0]), "state of object 2 is not finite"),
    (_with(2, [[1e-2, 1e-3, 0], [0, 1e-2, 0], [0, 0, 1e-2]]), "cov1 is not symmetric"),
    (_with(5, np.eye(4)), "argument 'cov2': expected shape"),
    (_with(1, [0, 7.5]), "argument 'v1': expected shape"),
    (_with(6, -0.01), "hard_body_radius must be finite and non-negative"),
    (_with(3, STATE[0], 4, STATE[1]), "same velocity"),
    (_with(0, np.zeros((2, 3)), 6, np.zeros(3)), "do not broadcast"),
])
def test_bad_input_is_a_value_error(args, message):
    with pytest.raises(ValueError, match=message):
        collision_probability(*args)


@pytest.mark.parametrize("kwargs, message", [
    ({"shape": "triangle"}, "shape must be"), ({"method": "3d"}, "method must be")])
def test_unknown_shape_or_method(kwargs, message):
    with pytest.raises(ValueError, match=message):
        collision_probability(*STATE, **kwargs)
