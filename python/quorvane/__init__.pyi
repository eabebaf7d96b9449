from . import _quorvane as _quorvane
from ._quorvane import (
    astro_func_interface as astro_func_interface,
    bodies as bodies,
    catalogs as catalogs,
    elements as elements,
    enums as enums,
    estimation as estimation,
    events as events,
    propagation as propagation,
    saal as saal,
    time as time,
    time_func_interface as time_func_interface,
)
from ._quorvane import (
    get_thread_count as get_thread_count,
    propagate as propagate,
    set_jpl_ephemeris_file_path as set_jpl_ephemeris_file_path,
    set_thread_count as set_thread_count,
)
from ._quorvane.bodies import (
    Constellation as Constellation,
    Earth as Earth,
    Observatory as Observatory,
    Satellite as Satellite,
    Sensor as Sensor,
)
from ._quorvane.catalogs import TLECatalog as TLECatalog
from ._quorvane.elements import (
    BoreToBodyAngles as BoreToBodyAngles,
    CartesianState as CartesianState,
    CartesianVector as CartesianVector,
    Ephemeris as Ephemeris,
    EquinoctialElements as EquinoctialElements,
    GeodeticPosition as GeodeticPosition,
    HorizonElements as HorizonElements,
    HorizonState as HorizonState,
    KeplerianElements as KeplerianElements,
    KeplerianState as KeplerianState,
    OrbitPlotData as OrbitPlotData,
    OrbitPlotState as OrbitPlotState,
    RelativeState as RelativeState,
    SphericalVector as SphericalVector,
    TLE as TLE,
    TopocentricElements as TopocentricElements,
    TopocentricState as TopocentricState,
)
from ._quorvane.enums import (
    AssociationConfidence as AssociationConfidence,
    Classification as Classification,
    CovarianceType as CovarianceType,
    EquinoxType as EquinoxType,
    GeodeticModel as GeodeticModel,
    KeplerianType as KeplerianType,
    ReferenceFrame as ReferenceFrame,
    SAALKeyMode as SAALKeyMode,
    TimeSystem as TimeSystem,
)
from ._quorvane.estimation import (
    BatchLeastSquares as BatchLeastSquares,
    Covariance as Covariance,
    Observation as Observation,
    ObservationAssociation as ObservationAssociation,
    ObservationResidual as ObservationResidual,
)
from ._quorvane.events import (
    CloseApproach as CloseApproach,
    CloseApproachReport as CloseApproachReport,
    FieldOfViewReport as FieldOfViewReport,
    HorizonAccess as HorizonAccess,
    HorizonAccessReport as HorizonAccessReport,
)
from ._quorvane.propagation import (
    ForceProperties as ForceProperties,
    InertialPropagator as InertialPropagator,
    SGP4Output as SGP4Output,
    b_star_to_drag_coefficient as b_star_to_drag_coefficient,
    drag_coefficient_to_b_star as drag_coefficient_to_b_star,
)
from ._quorvane.time import Epoch as Epoch, TimeComponents as TimeComponents, TimeSpan as TimeSpan
from .exceptions import (
    InternalFault as InternalFault,
    MalformedInputFault as MalformedInputFault,
    SAALError as SAALError,
)

__all__: list[str]
