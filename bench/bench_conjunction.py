"""Collision probability: batched short-encounter probabilities per second
per core, their largest relative error against a two-dimensional adaptive
integral (scipy dblquad, tests/conjunction_reference.py) over random cases,
and Monte Carlo two-body samples per second per core.

Per core: conjunctions (or samples) over the process CPU time of the call,
which sums every worker thread; the best of several runs.

Run: PYTHONPATH=build-<name>/pkg:tests .venv/bin/python bench/bench_conjunction.py
"""

import math
import pathlib
import sys
import time
import warnings

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests"))

from conjunction_reference import plane_log_probability  # noqa: E402
from quorvane.conjunction import collision_probability, collision_probability_2d  # noqa: E402

GOAL_PER_CORE = 2e6
GOAL_SAMPLES_PER_CORE = 1e6


def realistic_conjunctions(rng, n):
    """LEO crossings at their closest approach: sigmas 20 m to 2 km, axis
    ratios to 30, radii 5 to 30 m, misses within a few sigmas."""
    r1 = np.tile([7000.0, 0.0, 0.0], (n, 1))
    v1 = np.tile([0.0, 7.5, 0.0], (n, 1))
    angle = rng.uniform(0.2, math.pi - 0.2, n)
    v2 = np.stack([np.zeros(n), 7.5 * np.cos(angle), 7.5 * np.sin(angle)], axis=1)
    sigma = 10 ** rng.uniform(-1.7, 0.3, (n, 2, 3))
    sigma[:, :, 1] *= 10 ** rng.uniform(0, 1.5, (n, 2))
    cov = np.zeros((n, 2, 3, 3))
    cov[:, :, [0, 1, 2], [0, 1, 2]] = sigma ** 2
    miss = rng.normal(0, 1, n) * sigma[:, 0, 0]
    r2 = r1 + np.stack([miss, np.zeros(n), np.zeros(n)], axis=1)
    radius = rng.uniform(0.005, 0.03, n)
    return r1, v1, cov[:, 0], r2, v2, cov[:, 1], radius


def per_core(call, count, repeats=3):
    """Best of `repeats` runs (the machine may be shared)."""
    best_core = best_wall = 0.0
    for _ in range(repeats):
        cpu, wall = time.process_time(), time.perf_counter()
        call()
        best_core = max(best_core, count / (time.process_time() - cpu))
        best_wall = max(best_wall, count / (time.perf_counter() - wall))
    return best_core, best_wall


def accuracy_cases(rng, n):
    """Encounter-plane cases of every kind: axis ratios to 1e4, radii from
    1e-3 to 15 minor sigmas, misses into tails near 1e-300."""
    sy = 10 ** rng.uniform(-3, 0, n)
    sx = sy * 10 ** rng.uniform(0, 4, n)
    radius = sy * 10 ** rng.uniform(-3, 1.2, n)
    kind = rng.integers(0, 3, n)
    x = np.where(kind == 1, radius + sx * rng.uniform(0, 37, n), rng.normal(0, 2, n) * sx)
    y = np.where(kind == 2, radius + sy * rng.uniform(0, 37, n), rng.normal(0, 2, n) * sy)
    return x, y, sx, sy, radius


def main():
    rng = np.random.default_rng(20)
    n = 400_000
    args = realistic_conjunctions(rng, n)
    collision_probability(*(a[:1000] for a in args))  # warm the pool
    core, wall = per_core(lambda: collision_probability(*args), n, 5)
    print(f"2-D probability, {n} realistic conjunctions (states, 3x3 covariances):")
    print(f"  {core / 1e6:.2f} M/s per core (goal {GOAL_PER_CORE / 1e6:.0f} M/s: "
          f"{'met' if core >= GOAL_PER_CORE else 'NOT met'}), {wall / 1e6:.2f} M/s wall")

    cases = accuracy_cases(rng, 2000)
    start = time.perf_counter()
    ours = collision_probability_2d(*cases)
    ours_time = time.perf_counter() - start
    worst, smallest, reference_time = 0.0, 1.0, 0.0
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for i, (p, case) in enumerate(zip(ours, zip(*cases))):
            start = time.perf_counter()
            log_reference = plane_log_probability(*case)
            reference_time += time.perf_counter() - start
            if log_reference < math.log(1e-300):
                continue
            reference = math.exp(log_reference)
            smallest = min(smallest, reference)
            worst = max(worst, abs(p - reference) / reference)
    print(f"  max relative error vs scipy dblquad over {len(ours)} cases (thin to 1e4, "
          f"probabilities down to {smallest:.1e}): {worst:.1e} (goal 1e-9: "
          f"{'met' if worst <= 1e-9 else 'NOT met'})")
    print(f"  same cases: {reference_time / ours_time:.0f} times faster than scipy dblquad")

    cov = np.diag([0.05 ** 2] * 3 + [1e-5 ** 2] * 3)
    r1, v1 = np.array([7000.0, 0.0, 0.0]), np.array([0.0, 7.5, 0.0])
    r2, v2 = r1 + [0.03, 0.0, 0.0], np.array([0.0, 0.3, 7.4])
    samples = 2_000_000
    core, wall = per_core(lambda: collision_probability(
        r1, v1, cov, r2, v2, cov, 0.02, method="monte-carlo", samples=samples), samples)
    print(f"Monte Carlo, two-body samples: {core / 1e6:.2f} M/s per core (goal "
          f"{GOAL_SAMPLES_PER_CORE / 1e6:.0f} M/s: "
          f"{'met' if core >= GOAL_SAMPLES_PER_CORE else 'NOT met'}), {wall / 1e6:.2f} M/s wall")


if __name__ == "__main__":
    main()
