"""Conjunction assessment: the probability that two objects collide."""

from .probability import (
    ConjunctionFlag,
    ProbabilityDetails,
    collision_probability,
    collision_probability_2d,
)

__all__ = [
    "ConjunctionFlag",
    "ProbabilityDetails",
    "collision_probability",
    "collision_probability_2d",
]
