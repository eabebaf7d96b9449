"""Conjunction assessment: the probability that two objects collide, and
conjunction data messages."""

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
from .cdm import CDMError, ConjunctionMessage, ConjunctionObject, read_cdm, write_cdm

__all__ = [
    "ConjunctionFlag",
    "EncounterCheck",
    "MaxProbability",
    "ProbabilityDetails",
    "collision_probability",
    "collision_probability_2d",
    "encounter_check",
    "max_collision_probability",
    "CDMError",
    "ConjunctionMessage",
    "ConjunctionObject",
    "read_cdm",
    "write_cdm",
]
