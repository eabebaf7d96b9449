class SAALError(Exception): ...

class InternalFault(BaseException):
    """An internal invariant of quorvane was violated."""

class MalformedInputFault(InternalFault, ValueError):
    """Malformed input (text, a file, an epoch in the wrong system) reported as an
    InternalFault; also a ValueError, so `except ValueError` catches it."""
