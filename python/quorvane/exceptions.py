"""Exceptions raised by quorvane."""

from ._quorvane.exceptions import InternalFault, MalformedInputFault, SAALError

__all__ = ["SAALError", "InternalFault", "MalformedInputFault"]
