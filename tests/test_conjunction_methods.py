"""Maximum probability, the short-encounter usage check and the Monte Carlo
estimate."""

import math
import subprocess
import sys

import numpy as np
import pytest

from quorvane.conjunction import (ConjunctionFlag, collision_probability,
                                  collision_probability_2d, encounter_check,
                                  max_collision_probability)

from conjunction_reference import encounter_plane, plane_log_probability

pytest.importorskip("scipy")

R1, V1 = np.array([7000.0, 0.0, 0.0]), np.array([0.0, 7.5, 0.0])
V2 = np.array([0.0, 0.3, 7.4])


def _covariance(sigmas):
    return np.diag(np.asarray(sigmas, float) ** 2)


@pytest.mark.filterwarnings("ignore::scipy.integrate.IntegrationWarning")
@pytest.mark.parametrize("miss, sigma, diluted", [
    (0.3, 0.05, False),   # covariance narrower than the miss: the maximum is wider
    (0.05, 0.3, True),    # covariance wider than the miss: dilution
])
def test_scaled_maximum_matches_a_scipy_scan(miss, sigma, diluted):
    r2 = R1 + [0.0, 0.0, 0.0]
    r2[0] += miss
    cov1, cov2 = _covariance([sigma, 0.6 * sigma, 0.8 * sigma]), _covariance([0.02] * 3)
    radius = 0.02
    best = max_collision_probability(R1, V1, cov1, r2, V2, cov2, radius)
    (mx, my), plane = encounter_plane(R1, V1, cov1, r2, V2, cov2)
    sx, sy = math.sqrt(plane[0, 0]), math.sqrt(plane[1, 1])
    rho = plane[0, 1] / (sx * sy)
    scan = [(math.exp(plane_log_probability(mx, my, sx * math.sqrt(k), sy * math.sqrt(k),
                                            radius, rho)), k)
            for k in np.geomspace(1e-3, 1e3, 61)]
    top, k_top = max(scan)
    # The maximum is at least every scanned value, and a scan this dense
    # (a factor 1.26 in k) falls below a smooth peak by under 2%.
    assert top * (1 - 1e-9) <= best.probability <= top * 1.02
    assert best.covariance_scale == pytest.approx(k_top, rel=0.3)
    assert bool(best.flags & ConjunctionFlag.DILUTION_REGION) == diluted
    assert math.isnan(best.added_sigma)


def test_unknown_covariance_maximum_beats_every_full_covariance():
    r2 = R1 + [0.2, 0.0, 0.05]
    known = _covariance([0.03, 0.05, 0.04])
    radius = 0.01
    best = max_collision_probability(R1, V1, known, r2, V2, None, radius)
    assert math.isnan(best.covariance_scale) and best.added_sigma > 0
    # Every added covariance (two sigmas, an angle) on a grid does no better.
    (mx, my), plane = encounter_plane(R1, V1, known, r2, V2, np.zeros((3, 3)))
    scanned = 0.0
    for a in np.geomspace(0.01, 1.0, 12):
        for b in np.geomspace(0.001, 1.0, 10):
            for angle in np.linspace(0, math.pi, 13)[:-1]:
                c, s = math.cos(angle), math.sin(angle)
                added = np.array([[a * a * c * c + b * b * s * s, (a * a - b * b) * c * s],
                                  [(a * a - b * b) * c * s, a * a * s * s + b * b * c * c]])
                total = plane + added
                sx, sy = math.sqrt(total[0, 0]), math.sqrt(total[1, 1])
                scanned = max(scanned, collision_probability_2d(
                    mx, my, sx, sy, radius, correlation=total[0, 1] / (sx * sy)))
    assert scanned <= best.probability * (1 + 1e-9)
    assert best.probability <= scanned * 1.05
    # Nothing known at all: the thin-line bound 2 R / (d sqrt(2 pi e)) for d >> R.
    far = R1 + [5.0, 0.0, 0.0]
    none = max_collision_probability(R1, V1, None, far, V2, None, radius)
    assert none.probability == pytest.approx(2 * radius / (5.0 * math.sqrt(2 * math.pi * math.e)),
                                             rel=1e-3)


def test_miss_inside_the_hard_body_has_maximum_one():
    r2 = R1 + [0.005, 0.0, 0.0]
    best = max_collision_probability(R1, V1, _covariance([0.1] * 3), r2, V2,
                                     _covariance([0.1] * 3), 0.01)
    assert best.probability == 1.0 and best.covariance_scale == 0.0


def _full(position_sigma, velocity_sigma):
    return np.diag([position_sigma ** 2] * 3 + [velocity_sigma ** 2] * 3)


@pytest.mark.parametrize("v2, cov, expected", [
    (V2, _full(0.05, 1e-5), ConjunctionFlag(0)),
    (V1 + [0.0, 0.0, 0.001], _full(0.05, 1e-7),
     ConjunctionFlag.LOW_RELATIVE_SPEED | ConjunctionFlag.LONG_ENCOUNTER),
    (V1 + [0.0, 0.0, 0.05], _full(0.05, 5e-3), ConjunctionFlag.COVARIANCE_CHANGES),
])
def test_usage_check_flags_where_the_straight_line_model_fails(v2, cov, expected):
    r2 = R1 + [0.05, 0.0, 0.0]
    check = encounter_check(R1, V1, cov, r2, v2, cov, 0.01)
    assert ConjunctionFlag(check.flags) == expected
    speed = np.linalg.norm(v2 - V1)
    assert check.relative_speed == pytest.approx(speed)
    # Isotropic covariances: sigma along the relative velocity is sqrt(2) 0.05.
    assert check.duration == pytest.approx(2 * (5 * math.sqrt(2) * 0.05 + 0.01) / speed)


def test_monte_carlo_agrees_with_the_short_encounter_method():
    r2 = R1 + [0.03, 0.0, 0.0]
    cov = _full(0.05, 1e-5)
    expected = collision_probability(R1, V1, cov, r2, V2, cov, 0.02)
    found = collision_probability(R1, V1, cov, r2, V2, cov, 0.02, method="monte-carlo",
                                  samples=400_000, seed=11, return_details=True)
    assert found.low < expected < found.high
    assert found.high - found.low < 0.1 * expected
    again = collision_probability(R1, V1, cov, r2, V2, cov, 0.02, method="monte-carlo",
                                  samples=400_000, seed=11)
    assert again == found.probability


def _two_body_closest_approach(r1, v1, r2, v2, window):
    """Smallest separation within +-window s, by scipy's solve_ivp on both
    two-body orbits (mu of WGS-84) and a bounded minimisation."""
    from scipy.integrate import solve_ivp
    from scipy.optimize import minimize_scalar
    mu = 398600.4418

    def rhs(_, y):
        out = np.empty(12)
        for k in (0, 6):
            r = y[k:k + 3]
            out[k:k + 3] = y[k + 3:k + 6]
            out[k + 3:k + 6] = -mu * r / np.linalg.norm(r) ** 3
        return out
    start = np.concatenate([r1, v1, r2, v2])
    arcs = [solve_ivp(rhs, (0, end), start, rtol=1e-12, atol=1e-12, dense_output=True).sol
            for end in (window, -window)]

    def separation(t):
        y = arcs[0](t) if t >= 0 else arcs[1](t)
        return np.linalg.norm(y[6:9] - y[:3])
    times = np.linspace(-window, window, 2001)
    i = int(np.argmin([separation(t) for t in times]))
    return minimize_scalar(separation, bracket=tuple(times[i - 1:i + 2]), tol=1e-12).fun


def test_monte_carlo_follows_two_body_motion():
    # A slow encounter 6 minutes ahead: the orbits bring the objects 13 m
    # closer than straight lines do. Near-zero covariances make every
    # sample hit, or none, as the radius lies just above or below the true
    # closest approach.
    r1 = np.array([7000.0, 0.0, 0.0])
    v1 = np.array([0.0, math.sqrt(398600.4418 / 7000.0), 0.0])
    r2, v2 = r1 + [0.0, 0.3, 0.0], v1 + [0.0, -0.0005, 0.0004]
    window = 1200.0
    closest = _two_body_closest_approach(r1, v1, r2, v2, window)
    cov = np.eye(6) * 1e-16
    assert encounter_check(r1, v1, cov, r2, v2, cov, closest).flags & (
        ConjunctionFlag.LOW_RELATIVE_SPEED | ConjunctionFlag.LONG_ENCOUNTER)
    for factor, expected in [(0.995, 0.0), (1.005, 1.0)]:
        found = collision_probability(r1, v1, cov, r2, v2, cov, closest * factor,
                                      method="monte-carlo", samples=2000, window=window)
        assert found == expected
    assert collision_probability(r1, v1, cov, r2, v2, cov, closest * 1.005) == 0.0


SCRIPT = """
import numpy as np, quorvane
quorvane.set_thread_count({threads})
from quorvane.conjunction import collision_probability
r1, v1 = np.array([7000.0, 0, 0]), np.array([0, 7.5, 0])
cov = np.diag([0.05 ** 2] * 3 + [1e-10] * 3)
r2 = r1 + np.array([[0.03, 0, 0], [0.0, 0, 0.04]])
print(collision_probability(r1, v1, cov, r2, np.array([0, 0.3, 7.4]), cov, 0.02,
                            method="monte-carlo", samples=50_000, seed=5).tolist())
"""


def test_monte_carlo_does_not_depend_on_the_thread_count():
    outputs = {subprocess.run([sys.executable, "-c", SCRIPT.format(threads=n)], check=True,
                              capture_output=True, text=True).stdout for n in (1, 2, 3)}
    assert len(outputs) == 1


@pytest.mark.parametrize("kwargs, message", [
    ({"samples": 0}, "samples must be positive"),
    ({"window": -1.0}, "window must be finite and positive"),
])
def test_monte_carlo_bad_settings(kwargs, message):
    cov = _full(0.05, 1e-5)
    with pytest.raises(ValueError, match=message):
        collision_probability(R1, V1, cov, R1 + [0.03, 0, 0], V2, cov, 0.02,
                              method="monte-carlo", **kwargs)
