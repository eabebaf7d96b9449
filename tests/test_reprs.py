"""Readable representations: short, with the values that tell objects apart."""

import pytest

import quorvane as q

LINES = (
    "ISS (ZARYA)",
    "1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009",
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 10006",
)
NOON = q.Epoch.from_iso("2024-01-01T12:00:00", q.TimeSystem.UTC)


def _state():
    return q.CartesianState(NOON, q.CartesianVector(7000.0, 0.0, 0.0),
                            q.CartesianVector(0.0, 7.5, 0.0), q.ReferenceFrame.J2000)


def _ranged_horizon():
    view = q.HorizonElements(90.0, 30.0)
    view.range = 1000.0
    return view


def _observatory():
    site = q.Observatory(38.8, -104.5, 1.9)
    site.id = "site-1"
    site.name = "SITE"
    site.add_sensor(q.Sensor(0.01))
    return site


def _observation():
    observation = q.Observation(q.Sensor(0.01), NOON, q.TopocentricElements(10.0, 20.0),
                                q.CartesianVector(6378.0, 0.0, 0.0))
    observation.id = "obs-1"
    return observation


def _satellite():
    satellite = q.Satellite()
    satellite.id = "sat-1"
    satellite.name = "ONE"
    satellite.norad_id = 42
    return satellite


@pytest.mark.parametrize(
    "make, expected",
    [
        (lambda: q.CartesianVector(1.0, -2.5, 0.1), "CartesianVector(x=1.0, y=-2.5, z=0.1)"),
        (lambda: q.SphericalVector(7000.0, 10.0, -5.0),
         "SphericalVector(range=7000.0, right_ascension=10.0, declination=-5.0)"),
        (lambda: q.KeplerianElements(7000.0, 0.001, 51.6, 10.0, 20.0, 30.0),
         "KeplerianElements(semi_major_axis=7000.0, eccentricity=0.001, inclination=51.6, "
         "raan=10.0, argument_of_perigee=20.0, mean_anomaly=30.0)"),
        (lambda: q.GeodeticPosition(45.0, -120.0, 0.5),
         "GeodeticPosition(latitude=45.0, longitude=-120.0, altitude=0.5)"),
        (lambda: q.BoreToBodyAngles(1.0, 2.0, 3.0),
         "BoreToBodyAngles(earth_angle=1.0, sun_angle=2.0, moon_angle=3.0)"),
        (_state, "<CartesianState J2000 2024-01-01T12:00:00.000 UTC "
                 "position=(7000.0, 0.0, 0.0) velocity=(0.0, 7.5, 0.0)>"),
        (lambda: q.KeplerianState(NOON, q.KeplerianElements(7000.0, 0.001, 51.6, 10.0, 20.0, 30.0),
                                  q.ReferenceFrame.TEME, q.KeplerianType.MeanBrouwerGP),
         "<KeplerianState KeplerianType.MeanBrouwerGP TEME 2024-01-01T12:00:00.000 UTC "
         "a=7000.0 e=0.001 i=51.6 raan=10.0 argp=20.0 M=30.0>"),
        (lambda: q.TLE.from_lines(*LINES), "<TLE 25544 'ISS (ZARYA)' 2024-01-01T12:00:00.000 UTC>"),
        (lambda: q.TLE.from_lines(*LINES[1:]), "<TLE 25544 2024-01-01T12:00:00.000 UTC>"),
        (lambda: q.Ephemeris("sat-1", 42, _state()), "<Ephemeris 'sat-1' (42) 1 states>"),
        (lambda: q.RelativeState(NOON, q.CartesianVector(1.0, 2.0, 3.0),
                                 q.CartesianVector(0.0, 0.0, 0.5), "a", "b"),
         "<RelativeState 'b' from 'a' 2024-01-01T12:00:00.000 UTC position=(1.0, 2.0, 3.0) "
         "velocity=(0.0, 0.0, 0.5)>"),
        (lambda: q.ForceProperties(1.0, 0.0, 2.2, 0.0, 1000.0, 0.0, 0.0),
         "<ForceProperties b_star=0.0 drag_term=0.0 srp_term=0.0>"),
        (lambda: q.InertialPropagator.from_tle(q.TLE.from_lines(*LINES)),
         "<InertialPropagator 2024-01-01T12:00:00.000 UTC>"),
        (_satellite, "<Satellite 42 'ONE' id='sat-1'>"),
        (lambda: q.TopocentricElements(10.0, -5.5),
         "<TopocentricElements right_ascension=10.0 declination=-5.5>"),
        (_ranged_horizon, "<HorizonElements azimuth=90.0 elevation=30.0 range=1000.0>"),
        (lambda: q.HorizonState(NOON, _ranged_horizon()),
         "<HorizonState 2024-01-01T12:00:00.000 UTC azimuth=90.0 elevation=30.0 range=1000.0>"),
        (lambda: q.TopocentricState(NOON, q.TopocentricElements(10.0, -5.5)),
         "<TopocentricState 2024-01-01T12:00:00.000 UTC right_ascension=10.0 "
         "declination=-5.5>"),
        (_observatory, "<Observatory 'SITE' id='site-1' latitude=38.8 longitude=-104.5 "
                       "altitude=1.9 1 sensors>"),
        (lambda: q.FieldOfViewReport(NOON, q.CartesianVector(6378.0, 0.0, 0.0),
                                     q.TopocentricElements(0.0, 0.0), 5.0, q.ReferenceFrame.TEME),
         "<FieldOfViewReport 0 satellites within 5.0 deg 2024-01-01T12:00:00.000 UTC TEME>"),
        (_observation, "<Observation id='obs-1' 2024-01-01T12:00:00.000 UTC "
                       "right_ascension=10.0 declination=20.0>"),
        (q.TLECatalog, "<TLECatalog 0 element sets>"),
        (q.Constellation, "<Constellation 0 satellites>"),
        (lambda: q.CloseApproachReport(NOON, NOON + q.TimeSpan.from_days(1), 5.0),
         "<CloseApproachReport 0 approaches under 5.0 km 2024-01-01T12:00:00.000 UTC to "
         "2024-01-02T12:00:00.000 UTC>"),
    ],
)
def test_repr(make, expected):
    assert repr(make()) == expected


def test_spec_defined_reprs_are_kept():
    # Epoch and TimeSpan keep Python's default text forms.
    assert repr(NOON).startswith("<Epoch object at")
    assert repr(q.TimeSpan.from_hours(36)).startswith("<TimeSpan object at")
    assert repr(q.TimeSystem.UTC) == "TimeSystem.UTC"
    assert repr(q.TimeComponents(2024, 1, 2, 3, 4, 5.5)).startswith("TimeComponents(year=2024")
