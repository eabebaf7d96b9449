from typing import Sequence

import numpy
import numpy.typing

from . import (
    astro_func_interface as astro_func_interface,
    bodies as bodies,
    catalogs as catalogs,
    conjunction as conjunction,
    elements as elements,
    enums as enums,
    estimation as estimation,
    events as events,
    exceptions as exceptions,
    propagation as propagation,
    saal as saal,
    time as time,
    time_func_interface as time_func_interface,
)

def get_thread_count() -> int: ...
def set_thread_count(count: int) -> None: ...
def set_jpl_ephemeris_file_path(jpl_path: str) -> None: ...
def propagate(
    satellites: bodies.Constellation | catalogs.TLECatalog | Sequence[elements.TLE | bodies.Satellite],
    epochs: numpy.typing.ArrayLike | Sequence[time.Epoch],
    *,
    zipped: bool = False,
    frame: enums.ReferenceFrame = ...,
    out: numpy.ndarray | tuple[numpy.ndarray, numpy.ndarray] | None = None,
) -> tuple[numpy.ndarray, numpy.ndarray]: ...

__all__: list[str]
