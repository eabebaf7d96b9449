from .elements import (BoreToBodyAngles, CartesianState, Ephemeris, GeodeticPosition,
                       KeplerianState, OrbitPlotData, RelativeState, TLE)
from .propagation import ForceProperties
from .time import Epoch, TimeSpan

class Satellite:
    def __init__(self) -> None: ...
    @staticmethod
    def from_tle(tle: TLE) -> Satellite: ...
    id: str
    name: str | None
    norad_id: int
    @property
    def keplerian_state(self) -> KeplerianState | None: ...
    @keplerian_state.setter
    def keplerian_state(self, value: KeplerianState) -> None: ...
    force_properties: ForceProperties
    @property
    def periapsis(self) -> float | None: ...
    @property
    def apoapsis(self) -> float | None: ...
    @property
    def geodetic_position(self) -> GeodeticPosition | None: ...
    def to_tle(self) -> TLE | None: ...
    def step_to_epoch(self, epoch: Epoch) -> None: ...
    def get_state_at_epoch(self, epoch: Epoch) -> CartesianState | None: ...
    def get_ephemeris(self, start_epoch: Epoch, end_epoch: Epoch,
                      step: TimeSpan) -> Ephemeris | None:
        """TEME states from start_epoch to end_epoch on a step of at most `step` and at
        most a quarter of the span; cached for the same three arguments.

        An end not after the start gives the start state alone. Raises ValueError,
        before sampling, for a step that is not positive, a step too small to advance
        the epochs' day counts, and a window of more than 10 million states (the limit
        per call). None without a propagator or when a sample cannot be propagated."""
    def get_plot_data(self, start: Epoch, end: Epoch, step: TimeSpan) -> OrbitPlotData | None:
        """Plot series from start to end on `step` (no quarter-span limit).

        An end not after the start gives one sample. Raises ValueError, before
        sampling, for a step that is not positive, a step too small to advance the
        epochs' day counts, and a window of more than 10 million states (the limit per
        call). None without a propagator or when a sample cannot be propagated."""
    def get_body_angles_at_epoch(self, other: Satellite,
                                 epoch: Epoch) -> BoreToBodyAngles | None: ...
    def get_relative_state_at_epoch(self, origin: Satellite,
                                    epoch: Epoch) -> RelativeState | None: ...
