import math

import erfa
import numpy as np
import pytest

import quorvane
from quorvane._quorvane.bodies import Observatory, Satellite
from quorvane._quorvane.elements import (CartesianState, CartesianVector, HorizonElements,
                                         HorizonState, TLE, TopocentricElements,
                                         TopocentricState)
from quorvane._quorvane.enums import ReferenceFrame, TimeSystem
from quorvane._quorvane.time import Epoch
from test_satellite import DAY0, ORBITS, utc, xyz

EARTH_RATE = 7.292115146706979e-5  # rad/s, the rotation the layer's horizon frame turns with
JD_OF_DAY0 = 2433281.5  # Julian date of day count 0


def j2000_to_teme(day):
    """ERFA's rotation from J2000 mean axes to TEME (true equator, mean
    equinox of date) at a UTC day count: IAU 1976/1980 precession-nutation,
    then the equation of the equinoxes back to the mean equinox."""
    tt = erfa.taitt(*erfa.utctai(JD_OF_DAY0, day))
    return erfa.rz(erfa.eqeq94(*tt), erfa.pnm80(*tt))


def test_horizon_elements_and_state_fields():
    h = HorizonElements(10.0, 45.0)
    assert h.xa_rae == [1.0, 10.0, 45.0, 0.0, 0.0, 0.0]
    h.range, h.azimuth_rate = 1000.0, 0.5
    assert h.xa_rae == [1000.0, 10.0, 45.0, 0.0, 0.5, 0.0]
    h.range = None
    assert h.range is None
    s = HorizonState(utc(DAY0), h)
    s.azimuth = 20.0
    assert s.elements.azimuth == 20.0
    view = s.elements
    view.elevation = 5.0
    assert s.elevation == 45.0  # elements are copies
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del s.azimuth


def test_topocentric_direction_follows_the_angles():
    t = TopocentricElements(0.0, 90.0)
    assert xyz(t.observed_direction) == pytest.approx((0.0, 0.0, 1.0), abs=1e-15)
    t.right_ascension, t.declination = 90.0, 0.0
    assert xyz(t.observed_direction) == pytest.approx((0.0, 1.0, 0.0), abs=1e-15)
    assert t.range is None and t.declination_rate is None
    state = TopocentricState(utc(DAY0), t)
    assert (state.right_ascension, state.declination, state.range) == (90.0, 0.0, None)
    with pytest.raises(AttributeError):
        state.elements = t


def test_topocentric_from_j2000_rotates_to_date():
    got = TopocentricElements.from_j2000(utc(DAY0), 10.0, 20.0)
    ra, dec = erfa.c2s(j2000_to_teme(DAY0) @ erfa.s2c(math.radians(10.0), math.radians(20.0)))
    assert (got.right_ascension, got.declination) == pytest.approx(
        (math.degrees(ra), math.degrees(dec)), abs=1e-9)
    assert got.range is None
    assert xyz(got.observed_direction) == pytest.approx(
        xyz(TopocentricElements(got.right_ascension, got.declination).observed_direction))


def test_horizon_from_topocentric_keeps_range_only():
    site = Observatory(40.0, -105.0, 1.6)
    t = TopocentricElements(120.0, 30.0)
    h = HorizonState.from_topocentric_state(TopocentricState(utc(DAY0), t), site)
    assert h.range is None and h.range_rate is None and h.azimuth_rate is None
    t.range = 500.0
    h = HorizonState.from_topocentric_state(TopocentricState(utc(DAY0), t), site)
    assert h.range == 500.0 and h.elevation_rate is None


@pytest.mark.parametrize("present", [
    {"azimuth_rate": 0.1},
    {"range": 800.0, "range_rate": -2.0, "azimuth_rate": 0.2, "elevation_rate": -0.05},
])
def test_horizon_to_topocentric_round_trip(present):
    site = Observatory(35.0, 139.0, 0.05)
    h = HorizonElements(210.0, 40.0)
    for name, value in present.items():
        setattr(h, name, value)
    t = TopocentricState.from_horizon_state(HorizonState(utc(DAY0), h), site)
    assert (t.right_ascension_rate is not None) == ("azimuth_rate" in present)
    assert (t.declination_rate is not None) == ("elevation_rate" in present)
    assert (t.range_rate is not None) == ("range_rate" in present)
    assert t.range == present.get("range")
    back = HorizonState.from_topocentric_state(t, site)
    assert (back.azimuth, back.elevation) == pytest.approx((210.0, 40.0), abs=1e-9)


def test_conversions_need_a_ut1_epoch():
    site = Observatory(0.0, 0.0, 0.0)
    h = HorizonState(Epoch.from_days_since_1950(DAY0, TimeSystem.TT), HorizonElements(0.0, 10.0))
    with pytest.raises(BaseException, match="conversion not supported") as info:
        TopocentricState.from_horizon_state(h, site)
    assert type(info.value) is quorvane.MalformedInputFault


def test_from_teme_states_uses_the_sensor_epoch():
    sat = Satellite.from_tle(TLE.from_lines(*ORBITS["GEO"]))
    target = sat.get_state_at_epoch(utc(DAY0))
    sensor = Observatory(0.0, 80.0, 0.0).get_state_at_epoch(utc(DAY0))
    shifted = CartesianState(Epoch.from_days_since_1950(DAY0 + 0.3, TimeSystem.TAI),
                             target.position, target.velocity, ReferenceFrame.TEME)
    a = HorizonState.from_teme_states(sensor, target)
    b = HorizonState.from_teme_states(sensor, shifted)
    assert a.epoch.days_since_1950 == DAY0 and a.epoch.time_system == TimeSystem.UTC
    assert (a.azimuth, a.elevation, a.range) == (b.azimuth, b.elevation, b.range)


def test_coincident_states_are_a_fault():
    sensor = Observatory(0.0, 0.0, 0.0).get_state_at_epoch(utc(DAY0))
    with pytest.raises(BaseException, match="zero range") as info:
        HorizonState.from_teme_states(sensor, sensor)
    assert not isinstance(info.value, Exception)


# ---- accuracy against skyfield ---------------------------------------------

SITES = {"equator": (0.0, 75.0, 0.0), "70N": (70.0, 95.0, 0.1), "3km": (35.0, 120.0, 3.0)}


def views_over_a_day(sat, site):
    obs = Observatory(*site)
    out = []
    for k in range(0, 1440, 2):
        e = utc(DAY0 + k / 1440)
        out.append((e, HorizonState.from_teme_states(obs.get_state_at_epoch(e),
                                                     sat.get_state_at_epoch(e))))
    return out


def pick(views, kind):
    """The epoch of the highest view, or of one low above the horizon."""
    up = [(e, h) for e, h in views if h.elevation > 0.0]
    if kind == "high":
        return max(up, key=lambda v: v[1].elevation)[0]
    return min(up, key=lambda v: abs(v[1].elevation - 5.0))[0]


def skyfield_view(sat_state, theta, site):
    """Elevation, azimuth (deg), range (km) and their rates (deg/s, km/s) from
    skyfield, given the satellite's Earth-fixed state under the same Greenwich
    angle the module uses (so Earth orientation is shared, not compared)."""
    from skyfield.api import load, wgs84
    from skyfield.framelib import itrs
    from skyfield.positionlib import ICRF
    from skyfield.units import Distance, Velocity

    ts = load.timescale(builtin=True)
    c, s = math.cos(theta), math.sin(theta)
    rot = np.array([[c, s, 0.0], [-s, c, 0.0], [0.0, 0.0, 1.0]])
    r = rot @ np.array(xyz(sat_state.position))
    v = rot @ np.array(xyz(sat_state.velocity)) - np.cross([0.0, 0.0, EARTH_RATE], r)
    comps = sat_state.epoch.to_time_components()
    t = ts.utc(comps.year, comps.month, comps.day, comps.hour, comps.minute, comps.second)
    sat = ICRF.from_time_and_frame_vectors(t, itrs, Distance(km=r), Velocity(km_per_s=v))
    sat.center = 399
    topos = wgs84.latlon(site[0], site[1], elevation_m=site[2] * 1000.0)
    rel = sat - topos.at(t)
    el, az, dist, el_rate, az_rate, dist_rate = rel.frame_latlon_and_rates(topos)
    return (el.degrees, az.degrees % 360.0, dist.km, el_rate.degrees.per_second,
            az_rate.degrees.per_second, dist_rate.km_per_s)


@pytest.mark.parametrize("orbit, site, kind", [
    ("LEO1000", "equator", "high"), ("LEO1000", "70N", "high"), ("LEO400", "3km", "high"),
    ("LEO1000", "equator", "low"), ("LEO1000", "70N", "low"), ("LEO400", "3km", "low"),
    ("GEO", "equator", "high"), ("GEO", "70N", "high"), ("GEO", "3km", "high"),
])
def test_horizon_view_against_skyfield(orbit, site, kind):
    # Residuals measured: angles below 1e-12 deg, range below 1e-10 km, angle
    # rates below 1e-14 deg/s, range rate below 1e-13 km/s (rounding only).
    pytest.importorskip("skyfield")
    sat = Satellite.from_tle(TLE.from_lines(*ORBITS[orbit]))
    e = pick(views_over_a_day(sat, SITES[site]), kind)
    obs = Observatory(*SITES[site])
    state = sat.get_state_at_epoch(e)
    h = HorizonState.from_teme_states(obs.get_state_at_epoch(e), state)
    theta = obs.get_theta(e) - math.radians(obs.longitude)
    el, az, rng, el_rate, az_rate, rng_rate = skyfield_view(state, theta, SITES[site])
    assert h.elevation == pytest.approx(el, abs=1e-9)
    assert h.azimuth == pytest.approx(az, abs=1e-9)
    assert h.range == pytest.approx(rng, abs=1e-6)
    assert h.elevation_rate == pytest.approx(el_rate, abs=1e-12)
    assert h.azimuth_rate == pytest.approx(az_rate, abs=1e-12)
    assert h.range_rate == pytest.approx(rng_rate, abs=1e-9)
