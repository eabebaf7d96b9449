"""Conjunction assessment: collision probabilities, conjunction data messages."""

from .cdm import CDMError, ConjunctionMessage, ConjunctionObject, read_cdm, write_cdm

__all__ = ["CDMError", "ConjunctionMessage", "ConjunctionObject", "read_cdm", "write_cdm"]
