"""Independent references for the conjunction tests and bench: the collision
probability as a two-dimensional adaptive integral (scipy), in log space so
that probabilities far below 1e-300 keep their digits."""

import math

import numpy as np
from scipy import integrate


def plane_log_probability(miss_x, miss_y, sigma_x, sigma_y, radius, correlation=0.0):
    """log of the mass of N((miss_x, miss_y), covariance) over the disc of
    `radius` about the origin, by scipy.integrate.dblquad at 1e-13."""
    cov = np.array([[sigma_x ** 2, correlation * sigma_x * sigma_y],
                    [correlation * sigma_x * sigma_y, sigma_y ** 2]])
    inverse = np.linalg.inv(cov)
    a, b, c = inverse[0, 0], inverse[0, 1], inverse[1, 1]
    # Shift the exponent so the integrand peaks near 1 over the disc.
    distance = math.hypot(miss_x, miss_y)
    scale = 0.0
    if distance > radius:
        ux, uy = miss_x * (1 - radius / distance), miss_y * (1 - radius / distance)
        scale = 0.5 * (a * ux * ux + 2 * b * ux * uy + c * uy * uy)

    def density(y, x):
        dx, dy = x - miss_x, y - miss_y
        return math.exp(scale - 0.5 * (a * dx * dx + 2 * b * dx * dy + c * dy * dy))

    def chord(x):
        return math.sqrt(max(radius * radius - x * x, 0.0))

    value, _ = integrate.dblquad(density, -radius, radius, lambda x: -chord(x), chord,
                                 epsabs=0, epsrel=1e-13)
    return math.log(value) - scale - math.log(2 * math.pi * math.sqrt(np.linalg.det(cov)))


def encounter_plane(r1, v1, cov1, r2, v2, cov2):
    """Miss (x, y) and 2x2 covariance in the plane normal to the relative
    velocity after straight-line motion to the closest approach."""
    r1, v1, r2, v2 = (np.asarray(a, float) for a in (r1, v1, r2, v2))
    r, v = r2 - r1, v2 - v1
    t = -r @ v / (v @ v)
    miss = r + v * t

    def position_cov(cov):
        cov = np.asarray(cov, float)
        if cov.shape == (3, 3):
            return cov
        return cov[:3, :3] + t * (cov[:3, 3:] + cov[3:, :3]) + t * t * cov[3:, 3:]

    combined = position_cov(cov1) + position_cov(cov2)
    ez = v / np.linalg.norm(v)
    ex = miss / np.linalg.norm(miss)
    ey = np.cross(ez, ex)
    frame = np.array([ex, ey])
    return frame @ miss, frame @ combined @ frame.T
