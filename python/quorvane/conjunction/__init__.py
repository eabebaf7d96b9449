"""Conjunction assessment: the probability that two objects collide."""

from .probability import (
    ConjunctionFlag,
    EncounterCheck,
    MaxProbability,
    ProbabilityDetails,
    collision_probability,
    collision_probability_2d,
    encounter_check,
    max_collision_probability,
)

__all__ = [
    "ConjunctionFlag",
    "EncounterCheck",
    "MaxProbability",
    "ProbabilityDetails",
    "collision_probability",
    "collision_probability_2d",
    "encounter_check",
    "max_collision_probability",
]
