"""Readable representations of the value classes.

Constructible value classes show a call that rebuilds them; the others show
their identity and main values between angle brackets. Floats are written in
their shortest exact form, so no two distinct values share a representation.
"""

from ._quorvane import bodies, catalogs, elements, estimation, events, propagation


def _epoch(epoch):
    try:
        text = epoch.to_iso()
    except ValueError:
        text = f"day {epoch.days_since_1950!r}"
    return f"{text} {epoch.time_system.value}"


def _triple(vector):
    return f"({vector.x!r}, {vector.y!r}, {vector.z!r})"


def _call(obj, *fields):
    args = ", ".join(f"{name}={getattr(obj, name)!r}" for name in fields)
    return f"{type(obj).__name__}({args})"


def _named(name):
    return f" {name!r}" if name else ""


def _optional(obj, *fields):
    """' name=value' for each field that is not None."""
    return "".join(f" {name}={getattr(obj, name)!r}" for name in fields
                   if getattr(obj, name) is not None)


def _horizon(h):
    return (f"azimuth={h.azimuth!r} elevation={h.elevation!r}" +
            _optional(h, "range", "range_rate", "azimuth_rate", "elevation_rate"))


def _topocentric(t):
    return (f"right_ascension={t.right_ascension!r} declination={t.declination!r}" +
            _optional(t, "range", "range_rate", "right_ascension_rate", "declination_rate"))


_REPRS = {
    elements.CartesianVector: lambda v: _call(v, "x", "y", "z"),
    elements.SphericalVector: lambda v: _call(v, "range", "right_ascension", "declination"),
    elements.KeplerianElements: lambda k: _call(
        k, "semi_major_axis", "eccentricity", "inclination", "raan", "argument_of_perigee",
        "mean_anomaly"),
    elements.EquinoctialElements: lambda q: f"<EquinoctialElements mean_motion={q.mean_motion!r}>",
    elements.GeodeticPosition: lambda g: _call(g, "latitude", "longitude", "altitude"),
    elements.BoreToBodyAngles: lambda b: _call(b, "earth_angle", "sun_angle", "moon_angle"),
    elements.CartesianState: lambda s: (
        f"<CartesianState {s.get_frame().value} {_epoch(s.epoch)} "
        f"position={_triple(s.position)} velocity={_triple(s.velocity)}>"),
    elements.KeplerianState: lambda s: (
        f"<KeplerianState {s.type!r} {s.frame.value} {_epoch(s.epoch)} "
        f"a={s.semi_major_axis!r} e={s.eccentricity!r} i={s.inclination!r} "
        f"raan={s.raan!r} argp={s.argument_of_perigee!r} M={s.mean_anomaly!r}>"),
    elements.TLE: lambda t: f"<TLE {t.norad_id}{_named(t.name)} {_epoch(t.epoch)}>",
    elements.Ephemeris: lambda e: (
        f"<Ephemeris {e.satellite_id!r} ({e.norad_id}) {e.number_of_states} states>"),
    elements.RelativeState: lambda s: (
        f"<RelativeState {s.secondary_satellite_id!r} from {s.origin_satellite_id!r} "
        f"{_epoch(s.epoch)} position={_triple(s.position)} velocity={_triple(s.velocity)}>"),
    elements.OrbitPlotState: lambda s: (
        f"<OrbitPlotState {s.epoch} latitude={s.latitude!r} longitude={s.longitude!r} "
        f"altitude={s.altitude!r}>"),
    elements.OrbitPlotData: lambda d: (
        f"<OrbitPlotData {d.satellite_id!r} {len(d.epochs)} samples>"),
    propagation.ForceProperties: lambda f: (
        f"<ForceProperties b_star={f.b_star!r} drag_term={f.drag_term!r} "
        f"srp_term={f.srp_term!r}>"),
    propagation.InertialPropagator: lambda p: (
        f"<InertialPropagator {_epoch(p.keplerian_state.epoch)}>"),
    propagation.SGP4Output: lambda o: f"<SGP4Output {_epoch(o.cartesian_state.epoch)}>",
    bodies.Satellite: lambda s: f"<Satellite {s.norad_id}{_named(s.name)} id={s.id!r}>",
    bodies.Constellation: lambda c: f"<Constellation{_named(c.name)} {c.count} satellites>",
    catalogs.TLECatalog: lambda c: f"<TLECatalog{_named(c.name)} {c.count} element sets>",
    elements.TopocentricElements: lambda t: f"<TopocentricElements {_topocentric(t)}>",
    elements.TopocentricState: lambda s: (
        f"<TopocentricState {_epoch(s.epoch)} {_topocentric(s.elements)}>"),
    elements.HorizonElements: lambda h: f"<HorizonElements {_horizon(h)}>",
    elements.HorizonState: lambda s: f"<HorizonState {_epoch(s.epoch)} {_horizon(s.elements)}>",
    bodies.Sensor: lambda s: (
        f"<Sensor{_named(s.name)} id={s.id!r} angular_noise={s.angular_noise!r}>"),
    bodies.Observatory: lambda o: (
        f"<Observatory{_named(o.name)} id={o.id!r} latitude={o.latitude!r} "
        f"longitude={o.longitude!r} altitude={o.altitude!r} {len(o.sensors)} sensors>"),
    events.HorizonAccess: lambda a: (
        f"<HorizonAccess {a.satellite_id!r} from {a.observatory_id!r} "
        f"{_epoch(a.start.epoch)} to {_epoch(a.end.epoch)}>"),
    events.HorizonAccessReport: lambda r: (
        f"<HorizonAccessReport {len(r.accesses)} accesses above {r.elevation_threshold!r} deg "
        f"{_epoch(r.start)} to {_epoch(r.end)}>"),
    events.FieldOfViewReport: lambda r: (
        f"<FieldOfViewReport {len(r.candidates)} satellites within {r.fov_angle!r} deg "
        f"{_epoch(r.epoch)} {r.reference_frame.value}>"),
    estimation.Observation: lambda o: (
        f"<Observation id={o.id!r} {_epoch(o.epoch)} {_topocentric(o)}>"),
    estimation.ObservationResidual: lambda r: (
        f"<ObservationResidual range={r.range!r} radial={r.radial!r} in_track={r.in_track!r} "
        f"cross_track={r.cross_track!r}>"),
    estimation.ObservationAssociation: lambda a: (
        f"<ObservationAssociation {a.observation_id!r} {a.satellite_id!r} {a.confidence!r}>"),
    estimation.Covariance: lambda c: (
        f"<Covariance {c.covariance_type!r} sigmas={c.sigmas!r}>"),
    estimation.BatchLeastSquares: lambda b: (
        f"<BatchLeastSquares {len(b.observations)} observations, {b.iteration_count} iterations, "
        f"converged={b.converged!r} weighted_rms={b.weighted_rms!r}>"),
    events.CloseApproach: lambda a: (
        f"<CloseApproach {a.primary_id!r} {a.secondary_id!r} {_epoch(a.epoch)} "
        f"distance={a.distance!r}>"),
    events.CloseApproachReport: lambda r: (
        f"<CloseApproachReport {len(r.close_approaches)} approaches under "
        f"{r.distance_threshold!r} km {_epoch(r.start)} to {_epoch(r.end)}>"),
}


def _repr_method(cls, text):
    def __repr__(self):
        return text(self)

    __repr__.__qualname__ = f"{cls.__name__}.__repr__"
    __repr__.__doc__ = f"Readable text of the {cls.__name__}."
    return __repr__


def install():
    for cls, text in _REPRS.items():
        cls.__repr__ = _repr_method(cls, text)
