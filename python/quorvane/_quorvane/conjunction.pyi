import numpy

def encounter_probabilities(
    r1: numpy.ndarray, v1: numpy.ndarray, cov1: numpy.ndarray, r2: numpy.ndarray,
    v2: numpy.ndarray, cov2: numpy.ndarray, hard_body_radius: numpy.ndarray, shape: str,
) -> tuple[numpy.ndarray, numpy.ndarray]: ...
def plane_probabilities(
    miss_x: numpy.ndarray, miss_y: numpy.ndarray, sigma_x: numpy.ndarray,
    sigma_y: numpy.ndarray, correlation: numpy.ndarray, hard_body_radius: numpy.ndarray,
    shape: str,
) -> tuple[numpy.ndarray, numpy.ndarray]: ...
def max_probabilities(
    r1: numpy.ndarray, v1: numpy.ndarray, cov1: numpy.ndarray, r2: numpy.ndarray,
    v2: numpy.ndarray, cov2: numpy.ndarray, hard_body_radius: numpy.ndarray, known1: bool,
    known2: bool,
) -> tuple[numpy.ndarray, numpy.ndarray, numpy.ndarray, numpy.ndarray]: ...
def encounter_checks(
    r1: numpy.ndarray, v1: numpy.ndarray, cov1: numpy.ndarray, r2: numpy.ndarray,
    v2: numpy.ndarray, cov2: numpy.ndarray, hard_body_radius: numpy.ndarray,
) -> tuple[numpy.ndarray, numpy.ndarray, numpy.ndarray, numpy.ndarray]: ...
def monte_carlo_probabilities(
    r1: numpy.ndarray, v1: numpy.ndarray, cov1: numpy.ndarray, r2: numpy.ndarray,
    v2: numpy.ndarray, cov2: numpy.ndarray, hard_body_radius: numpy.ndarray,
    half_window: numpy.ndarray, samples: int, seed: int,
) -> tuple[numpy.ndarray, numpy.ndarray, numpy.ndarray, numpy.ndarray, numpy.ndarray]: ...
