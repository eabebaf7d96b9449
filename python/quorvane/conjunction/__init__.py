"""Conjunction assessment: the probability that two objects collide, and
conjunction data messages."""

from .probability import (
    ConjunctionFlag,
    ProbabilityDetails,
    collision_probability,
    collision_probability_2d,
)
from .cdm import CDMError, ConjunctionMessage, ConjunctionObject, read_cdm, write_cdm

__all__ = [
    "ConjunctionFlag",
    "ProbabilityDetails",
    "collision_probability",
    "collision_probability_2d",
    "CDMError",
    "ConjunctionMessage",
    "ConjunctionObject",
    "read_cdm",
    "write_cdm",
]
