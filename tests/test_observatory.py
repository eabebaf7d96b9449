import math
import re

import erfa
import numpy as np
import pytest
from sgp4.api import WGS72, Satrec
from sgp4.earth_gravity import wgs72

import quorvane
from quorvane._quorvane.bodies import Earth, Observatory, Satellite, Sensor
from quorvane._quorvane.elements import TLE
from quorvane._quorvane.enums import ReferenceFrame, TimeSystem
from quorvane._quorvane.exceptions import SAALError
from quorvane._quorvane.time import Epoch
from test_satellite import DAY0, ORBITS, UUID4, utc, xyz
from test_site_views import EARTH_RATE, JD_OF_DAY0, j2000_to_teme

WGS84_A, WGS84_F = 6378.137, 1.0 / 298.257223563


def site_teme(latitude, longitude, altitude, theta):
    """A geodetic point on the WGS-84 ellipsoid, turned by the Greenwich angle theta."""
    lat, lon = math.radians(latitude), math.radians(longitude)
    e2 = WGS84_F * (2.0 - WGS84_F)
    n = WGS84_A / math.sqrt(1.0 - e2 * math.sin(lat) ** 2)
    x, y = (n + altitude) * math.cos(lat) * math.cos(lon), (n + altitude) * math.cos(lat) * math.sin(lon)
    c, s = math.cos(theta), math.sin(theta)
    return np.array([c * x - s * y, s * x + c * y, (n * (1.0 - e2) + altitude) * math.sin(lat)])


def test_new_observatory_and_its_sensors():
    o = Observatory(latitude=10.0, longitude=20.0, altitude=0.5)
    assert UUID4.match(o.id) and o.name is None and o.sensors == []
    o.name, o.id = "Ridge", "site-1"
    assert (o.name, o.id) == ("Ridge", "site-1")
    o.name = None
    assert o.name is None
    s = Sensor(0.001)
    assert UUID4.match(s.id) and s.name is None and s.range_noise is None
    o.add_sensor(s)
    s.range_noise = 0.01
    assert s.range_noise == 0.01
    assert o.sensors[0].range_noise is None and o.sensors[0].id == s.id
    copy = o.sensors[0]
    copy.range_noise = 0.5
    assert o.sensors[0].range_noise is None
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del o.latitude


@pytest.mark.parametrize("args, message", [
    ((90.5, 0.0, 0.0), "latitude must be within -90..90"),
    ((float("nan"), 0.0, 0.0), "latitude must be within -90..90"),
    ((0.0, float("inf"), 0.0), "longitude must be a finite number"),
    ((0.0, 0.0, float("nan")), "altitude must be a finite number"),
])
def test_bad_site_values_are_refused(args, message):
    with pytest.raises(ValueError, match=message):
        Observatory(*args)
    o = Observatory(0.0, 0.0, 0.0)
    with pytest.raises(ValueError, match=message):
        setattr(o, ("latitude", "longitude", "altitude")[[a != 0.0 for a in args].index(True)],
                next(a for a in args if a != 0.0))


@pytest.mark.parametrize("value", [float("nan"), -0.1, float("inf")])
def test_bad_noise_is_refused(value):
    with pytest.raises(ValueError, match="angular_noise must be a finite number not below 0"):
        Sensor(value)
    s = Sensor(0.001)
    with pytest.raises(ValueError, match="range_rate_noise"):
        s.range_rate_noise = value
    with pytest.raises(TypeError, match="argument 'range_noise'"):
        s.range_noise = None


def test_site_state_theta_and_round_trip():
    e = utc(DAY0 + 0.3)
    o = Observatory(0.0, 0.0, 0.0)
    state = o.get_state_at_epoch(e)
    assert xyz(state.velocity) == (0.0, 0.0, 0.0)
    assert state.get_frame() == ReferenceFrame.TEME and state.position.z == 0.0
    assert state.epoch.days_since_1950 == e.days_since_1950
    east = Observatory(0.0, 90.0, 0.0)
    # The Greenwich angle itself is checked against ERFA's GMST 1982 in test_time.
    assert east.get_theta(e) == pytest.approx(e.to_fk5_greenwich_angle() + math.pi / 2, abs=1e-15)
    assert Observatory(0.0, 720.0, 0.0).get_theta(e) > 4 * math.pi  # not reduced
    site = Observatory(47.5, -122.25, 0.12)
    assert xyz(site.get_state_at_epoch(e).position) == pytest.approx(
        site_teme(47.5, -122.25, 0.12, e.to_fk5_greenwich_angle()), abs=1e-9)
    site.add_sensor(Sensor(0.01))
    back = Observatory.from_cartesian_state(site.get_state_at_epoch(e))
    assert (back.latitude, back.longitude, back.altitude) == pytest.approx((47.5, -122.25, 0.12),
                                                                          abs=1e-9)
    assert back.id != site.id and back.sensors == []


@pytest.mark.parametrize("position, message", [
    ((0.0, 0.0, 0.0), "zero vector"),
    ((float("nan"), 7000.0, 0.0), "finite"),
])
def test_site_from_a_state_without_a_geodetic_point(position, message):
    from quorvane._quorvane.elements import CartesianState, CartesianVector
    state = CartesianState(utc(DAY0), CartesianVector(*position), CartesianVector(0.0, 0.0, 0.0),
                           ReferenceFrame.TEME)
    with pytest.raises(ValueError, match=message):
        Observatory.from_cartesian_state(state)


def test_topocentric_view_of_a_satellite():
    day = DAY0 + 0.1
    e = utc(day)
    sat = Satellite.from_tle(TLE.from_lines(*ORBITS["GEO"]))
    site = Observatory(10.0, 100.0, 0.0)
    teme = site.get_topocentric_to_satellite(e, sat, ReferenceFrame.TEME)
    j2000 = site.get_topocentric_to_satellite(e, sat, ReferenceFrame.J2000)
    efg = site.get_topocentric_to_satellite(e, sat, ReferenceFrame.EFG)
    assert (efg.right_ascension, efg.declination) == (teme.right_ascension, teme.declination)
    for name in ("range", "range_rate", "right_ascension_rate", "declination_rate"):
        assert getattr(j2000, name) == getattr(teme, name) is not None
    # Reference: the sgp4 package's state seen from the WGS-84 site, which
    # moves with the Earth's rotation; rates in degrees per second.
    _, r, v = Satrec.twoline2rv(*ORBITS["GEO"], WGS72).sgp4(JD_OF_DAY0, day)
    point = site_teme(10.0, 100.0, 0.0, e.to_fk5_greenwich_angle())
    rho = np.array(r) - point
    rho_dot = np.array(v) - np.cross([0.0, 0.0, EARTH_RATE], point)
    (x, y, z), (dx, dy, dz), rng = rho, rho_dot, np.linalg.norm(rho)
    range_rate = rho @ rho_dot / rng
    want = (math.degrees(math.atan2(y, x)) % 360.0, math.degrees(math.asin(z / rng)), rng, range_rate,
            math.degrees((x * dy - y * dx) / (x * x + y * y)),
            math.degrees((dz * rng - z * range_rate) / (rng * math.hypot(x, y))))
    got = (teme.right_ascension, teme.declination, teme.range, teme.range_rate,
           teme.right_ascension_rate, teme.declination_rate)
    # SGP4 here and in the sgp4 package agree to a micrometre at GEO.
    assert got == pytest.approx(want, abs=1e-8)
    ra, dec = erfa.c2s(j2000_to_teme(day).T @ (rho / rng))
    assert (j2000.right_ascension, j2000.declination) == pytest.approx(
        (math.degrees(ra) % 360.0, math.degrees(dec)), abs=1e-8)


def test_topocentric_view_without_a_state_raises_saal_error():
    e = utc(DAY0)
    with pytest.raises(SAALError, match="^Satellite state not available at epoch 2024-01-01T12:00:00.000$"):
        Observatory(0.0, 0.0, 0.0).get_topocentric_to_satellite(e, Satellite(), ReferenceFrame.TEME)


def test_epoch_without_ut1_is_a_fault():
    tt = Epoch.from_days_since_1950(DAY0, TimeSystem.TT)
    with pytest.raises(BaseException, match="conversion not supported") as info:
        Observatory(0.0, 0.0, 0.0).get_theta(tt)
    assert type(info.value) is quorvane.MalformedInputFault


def test_earth_constants():
    assert Earth.get_equatorial_radius() == wgs72.radiusearthkm
    assert Earth.get_ke() == pytest.approx(wgs72.xke, rel=1e-12)
    with pytest.raises(TypeError, match="No constructor defined for Earth"):
        Earth()
