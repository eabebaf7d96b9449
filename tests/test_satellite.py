import math
import os
import re

import erfa
import numpy as np
import pytest
from sgp4.api import WGS72, Satrec

from quorvane._quorvane import astro_func_interface, set_jpl_ephemeris_file_path
from quorvane._quorvane import time_func_interface
from quorvane._quorvane.bodies import Satellite
from quorvane._quorvane.elements import (BoreToBodyAngles, Ephemeris, KeplerianElements,
                                         KeplerianState, OrbitPlotData, RelativeState, TLE)
from quorvane._quorvane.enums import (Classification, KeplerianType, ReferenceFrame,
                                      TimeSystem)
from quorvane._quorvane.propagation import ForceProperties
from quorvane._quorvane.saal import TLEInterface
from quorvane._quorvane.time import Epoch, TimeSpan

# Element sets at 2024-01-01 12:00 UTC (day 27029.5), written with the sgp4
# package's exporter: two low orbits, a navigation-like MEO, a GEO and a
# Molniya-like HEO (the last three take the deep-space branch).
ORBITS = {
    "LEO400": ("1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
               "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07"),
    "LEO1000": ("1 90002U          24001.50000000  .00000000  00000-0  20000-4 0    02",
                "2 90002  99.5000  30.0000 0012000  90.0000  10.0000 13.70000000    03"),
    "MEO": ("1 90003U          24001.50000000  .00000000  00000-0  00000+0 0    06",
            "2 90003  55.0000 120.0000 0100000  40.0000 200.0000  2.00560000    07"),
    "GEO": ("1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
            "2 90004   0.0500  80.0000 0002000 200.0000 100.0000  1.00270000    03"),
    "HEO": ("1 90005U          24001.50000000  .00000000  00000-0  00000+0 0    08",
            "2 90005  63.4000 300.0000 7400000 270.0000  10.0000  2.00620000    03"),
}
DAY0 = 27029.5
UUID4 = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")


def utc(day):
    return Epoch.from_days_since_1950(day, TimeSystem.UTC)


def satellite(orbit="LEO400"):
    return Satellite.from_tle(TLE.from_lines(*ORBITS[orbit]))


def xyz(v):
    return (v.x, v.y, v.z)


def brouwer_state(a=7000.0, e=0.01, epoch=DAY0, kind=KeplerianType.MeanBrouwerGP):
    elements = KeplerianElements(a, e, 45.0, 10.0, 20.0, 30.0)
    return KeplerianState(utc(epoch), elements, ReferenceFrame.TEME, kind)


def reference_from_brouwer(a, e, b_star, epoch=DAY0):
    """The `sgp4` package started from the elements of `brouwer_state`: its
    initialiser takes a Kozai mean motion, so iterate to the one whose own
    Brouwer recovery gives back the semi-major axis `a`."""
    sat = Satrec()
    angles = [math.radians(x) for x in (20.0, 45.0, 30.0)]  # perigee, inclination, anomaly
    n = 0.06
    for _ in range(20):
        sat.sgp4init(WGS72, "a", 99999, epoch, b_star, 0.0, 0.0, e, *angles, n, math.radians(10.0))
        n *= (sat.a * sat.radiusearthkm / a) ** 1.5
    assert sat.a * sat.radiusearthkm == pytest.approx(a, rel=1e-14)
    return sat


def assert_matches_reference(state, reference, day, epoch=DAY0):
    # Same theory and constants on both sides: agreement to rounding, taken at
    # the exact minutes the day count stands for.
    error, r, v = reference.sgp4_tsince((day - epoch) * 1440.0)
    assert error == 0
    assert xyz(state.position) == pytest.approx(r, abs=1e-6)
    assert xyz(state.velocity) == pytest.approx(v, abs=1e-9)


def test_bare_satellite_defaults():
    s = Satellite()
    assert UUID4.match(s.id) and s.id != Satellite().id
    assert (s.norad_id, s.name, s.keplerian_state) == (99999, None, None)
    assert s.force_properties.drag_term == pytest.approx(0.01)
    assert s.get_state_at_epoch(utc(DAY0)) is None
    assert s.get_ephemeris(utc(DAY0), utc(DAY0 + 1), TimeSpan.from_minutes(10)) is None
    assert s.get_plot_data(utc(DAY0), utc(DAY0 + 1), TimeSpan.from_minutes(10)) is None
    assert (s.periapsis, s.apoapsis, s.geodetic_position, s.to_tle()) == (None,) * 4
    with pytest.raises(ValueError, match="^Inertial propagator is not set$"):
        s.step_to_epoch(utc(DAY0))


def test_from_tle_copies_identity_and_keeps_the_callers_set():
    tle = TLE.from_lines("0 ISS", *ORBITS["LEO400"])
    s = Satellite.from_tle(tle)
    assert (s.id, s.norad_id, s.name) == (tle.id, 90001, "ISS")
    assert s.keplerian_state.type == KeplerianType.MeanKozaiGP
    del s
    assert tle.lines[0].startswith("1 90001U")


def test_identity_setters():
    s = Satellite()
    s.id, s.name, s.norad_id = "sat-a", "Alpha", 42
    assert (s.id, s.name, s.norad_id) == ("sat-a", "Alpha", 42)
    s.name = None
    assert s.name is None
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del s.name
    with pytest.raises(TypeError, match="argument 'norad_id'"):
        s.norad_id = "x"


def test_mean_state_makes_a_bare_satellite_propagatable():
    s = Satellite()
    s.keplerian_state = brouwer_state()
    # Default force model: drag term 0.01, so B* = 0.01 / 12.741621.
    reference = reference_from_brouwer(7000.0, 0.01, 0.01 / 12.741621)
    assert_matches_reference(s.get_state_at_epoch(utc(DAY0 + 0.1)), reference, DAY0 + 0.1)
    tle = s.to_tle()
    assert tle.classification == Classification.Unclassified and tle.designator == ""
    assert tle.id == s.id and tle.norad_id == 99999
    assert (s.periapsis, s.apoapsis) == (pytest.approx(6930.0), pytest.approx(7070.0))


def test_osculating_state_is_stored_but_keeps_the_previous_orbit():
    s = satellite()
    before = xyz(s.get_state_at_epoch(utc(DAY0)).position)
    with pytest.raises(ValueError, match="^Osculating elements not implemented$"):
        s.keplerian_state = brouwer_state(kind=KeplerianType.Osculating)
    assert s.keplerian_state.type == KeplerianType.Osculating
    assert xyz(s.get_state_at_epoch(utc(DAY0)).position) == before
    assert s.to_tle().type == KeplerianType.Osculating
    bare = Satellite()
    with pytest.raises(ValueError, match="^Osculating elements not implemented$"):
        bare.keplerian_state = brouwer_state(kind=KeplerianType.Osculating)
    assert bare.get_state_at_epoch(utc(DAY0)) is None


@pytest.mark.parametrize("attribute, value", [
    ("keplerian_state", brouwer_state(e=1.5)),
    ("keplerian_state", brouwer_state(a=-7000.0)),
    ("keplerian_state", brouwer_state(a=float("nan"))),
    ("force_properties", ForceProperties(0.03, 1.0, float("nan"), 1.0, 1.0, 0.0, 0.0)),
])
def test_values_the_element_set_refuses_raise_value_error_and_keep_the_orbit(attribute, value):
    s = satellite()
    before = xyz(s.get_state_at_epoch(utc(DAY0)).position)
    with pytest.raises(ValueError):
        setattr(s, attribute, value)
    assert xyz(s.get_state_at_epoch(utc(DAY0)).position) == before


def test_force_properties_rebuild_the_propagator():
    s = Satellite()
    s.keplerian_state = brouwer_state(a=6700.0, e=0.001)
    slow = s.get_state_at_epoch(utc(DAY0 + 3))
    fp = ForceProperties(0.0, 1.0, 2.2, 0.01, 1.0, 0.0, 0.0)
    s.force_properties = fp
    assert s.force_properties.drag_coefficient == 2.2
    fast = s.get_state_at_epoch(utc(DAY0 + 3))
    # Drag term Cd * A / m: 0.01 by default, then 2.2 * 0.01 / 1.
    for state, drag_term in ((slow, 0.01), (fast, 0.022)):
        reference = reference_from_brouwer(6700.0, 0.001, drag_term / 12.741621)
        assert_matches_reference(state, reference, DAY0 + 3)
    assert math.dist(xyz(slow.position), xyz(fast.position)) > 1.0


def test_step_to_epoch_moves_the_orbit_to_the_new_epoch():
    s = satellite()
    target = utc(DAY0 + 0.5)
    want = xyz(s.get_state_at_epoch(target).position)
    s.step_to_epoch(target)
    assert s.keplerian_state.epoch.days_since_1950 == pytest.approx(DAY0 + 0.5, abs=1e-8)
    # The re-epoched set goes through element text: mean anomaly to 1e-4
    # degree is ~12 m at this radius.
    assert xyz(s.get_state_at_epoch(target).position) == pytest.approx(want, abs=0.05)


def test_geodetic_position_of_an_equatorial_orbit():
    s = Satellite()
    elements = KeplerianElements(7000.0, 0.0, 0.0, 0.0, 0.0, 0.0)
    s.keplerian_state = KeplerianState(utc(DAY0), elements, ReferenceFrame.TEME,
                                       KeplerianType.MeanBrouwerGP)
    g = s.geodetic_position
    assert g.latitude == pytest.approx(0.0, abs=1e-9)
    # Height above the WGS-84 equator (6378.137 km).
    assert g.altitude == pytest.approx(7000.0 - 6378.137, abs=1e-6)
    # All angles zero put the satellite on the TEME x axis, which lies west of
    # Greenwich by ERFA's 1982 GMST of the instant.
    gmst = math.degrees(erfa.gmst82(2433281.5, time_func_interface.ds50_utc_to_ut1(DAY0)))
    assert g.longitude == pytest.approx(-gmst if gmst <= 180.0 else 360.0 - gmst, abs=1e-9)


@pytest.mark.parametrize("day, minutes", [(1e200, r"1\.4\d*e\+203"), (-1e300, r"-1\.4\d*e\+303")])
def test_stepping_to_a_far_epoch_names_the_time_in_full(day, minutes):
    with pytest.raises(ValueError, match=f" at {minutes} min from epoch: "):
        satellite().step_to_epoch(utc(day))


def test_geodetic_position_of_an_epoch_without_a_sidereal_angle_is_none():
    s = Satellite()
    with pytest.raises(ValueError, match="Osculating"):
        s.keplerian_state = brouwer_state(epoch=1e200, kind=KeplerianType.Osculating)
    assert s.geodetic_position is None


def test_ephemeris_quarter_span_and_cache():
    s = satellite()
    start, end = utc(DAY0), utc(DAY0 + 1 / 24)
    e = s.get_ephemeris(start, end, TimeSpan.from_minutes(30))
    assert isinstance(e, Ephemeris) and e.number_of_states == 5
    assert e.satellite_id == s.id and e.norad_id == 90001
    for k in range(5):
        # Samples are stored entries: their epochs come from repeated
        # addition of the step, equal to k steps within 1e-10 day.
        got = e.get_state_at_epoch(utc(DAY0 + k * 15 / 1440))
        assert got.epoch.days_since_1950 == pytest.approx(DAY0 + k * 15 / 1440, abs=1e-10)
        want = s.get_state_at_epoch(got.epoch)
        assert xyz(got.position) == pytest.approx(xyz(want.position), abs=1e-9)
    assert s.get_ephemeris(start, end, TimeSpan.from_minutes(30)).id == e.id
    s.step_to_epoch(utc(DAY0 + 2))
    assert s.get_ephemeris(start, end, TimeSpan.from_minutes(30)).id == e.id
    # Same day counts in another time system share the key.
    tai = Epoch.from_days_since_1950(DAY0, TimeSystem.TAI)
    assert s.get_ephemeris(tai, utc(DAY0 + 1 / 24), TimeSpan.from_minutes(30)).id == e.id
    assert s.get_ephemeris(start, end, TimeSpan.from_minutes(20)).id != e.id


@pytest.mark.parametrize("end_day, step_minutes", [
    (DAY0 - 0.1, 10.0),   # end before start
    (DAY0, 10.0),         # empty span
])
def test_ephemeris_without_a_forward_step_holds_the_first_state(end_day, step_minutes):
    e = satellite().get_ephemeris(utc(DAY0), utc(end_day), TimeSpan.from_minutes(step_minutes))
    assert e.number_of_states == 1
    assert e.get_state_at_epoch(utc(DAY0 + 5)).epoch.days_since_1950 == DAY0


@pytest.mark.parametrize("method", ["get_ephemeris", "get_plot_data"])
@pytest.mark.parametrize("start_day, end_day, step, message", [
    (DAY0, DAY0 + 0.1, TimeSpan.from_minutes(0.0), "positive finite"),
    (DAY0, DAY0 + 0.1, TimeSpan.from_minutes(-1.0), "positive finite"),
    (DAY0, DAY0 - 0.1, TimeSpan.from_minutes(-1.0), "positive finite"),
    (DAY0, DAY0 + 1, TimeSpan.from_minutes(5e-324), "positive finite"),
    (DAY0, DAY0 + 1, TimeSpan.from_minutes(1e-10), "more than 10000000 states"),
    (DAY0, DAY0 + 1, TimeSpan.from_minutes(1e-9), "more than 10000000 states"),
    (DAY0, DAY0 + 1, TimeSpan.from_minutes(1e-6), "more than 10000000 states"),
    (DAY0, DAY0 + 1e-6, TimeSpan.from_days(1e-17), "more than 10000000 states"),
    (DAY0, DAY0 + 1e30, TimeSpan.from_minutes(10.0), "more than 10000000 states"),
    (-1e308, 1e308, TimeSpan.from_days(1e300), "more than 10000000 states"),
    (1e15, 1e15 + 1, TimeSpan.from_minutes(1.0), "cannot advance day count"),
])
def test_sampling_refuses_bad_steps_and_runaway_sizes(method, start_day, end_day, step,
                                                      message):
    with pytest.raises(ValueError, match=message):
        getattr(satellite(), method)(utc(start_day), utc(end_day), step)


def test_plot_data_samples_on_the_step():
    s = satellite()
    d = s.get_plot_data(start=utc(DAY0), end=utc(DAY0 + 1 / 24), step=TimeSpan.from_minutes(30))
    assert isinstance(d, OrbitPlotData) and d.satellite_id == s.id
    assert d.epochs == ["2024-01-01T12:00:00.000", "2024-01-01T12:30:00.000",
                        "2024-01-01T13:00:00.000"]
    columns = [d.latitudes, d.longitudes, d.altitudes, d.semi_major_axes, d.eccentricities,
               d.inclinations, d.raans, d.radii, d.apogee_radii, d.perigee_radii]
    assert all(len(c) == 3 for c in columns)
    for k in range(3):
        day = DAY0 + k / 48
        state = s.get_state_at_epoch(utc(day))
        r, v = np.array(xyz(state.position)), np.array(xyz(state.velocity))
        # Two-body elements of the state (WGS-72 GM, SGP4's): vis-viva axis,
        # eccentricity vector, plane from the angular momentum.
        mu, radius = 398600.8, np.linalg.norm(r)
        h = np.cross(r, v)
        a = 1.0 / (2.0 / radius - v @ v / mu)
        e = np.linalg.norm(np.cross(v, h) / mu - r / radius)
        assert d.radii[k] == pytest.approx(radius, rel=1e-14)
        assert d.semi_major_axes[k] == pytest.approx(a, rel=1e-13)
        assert d.eccentricities[k] == pytest.approx(e, abs=1e-13)
        assert d.inclinations[k] == pytest.approx(math.degrees(math.acos(h[2] / np.linalg.norm(h))),
                                                  abs=1e-11)
        assert d.raans[k] == pytest.approx(math.degrees(math.atan2(h[0], -h[1])) % 360, abs=1e-11)
        assert (d.apogee_radii[k], d.perigee_radii[k]) == pytest.approx((a * (1 + e), a * (1 - e)),
                                                                        rel=1e-13)
        # Geodetic point: TEME turned by ERFA's 1982 GMST of the instant's UT1
        # to Earth-fixed axes, then ERFA's WGS-84 geodetic reading.
        theta = erfa.gmst82(2433281.5, time_func_interface.ds50_utc_to_ut1(day))
        lon, lat, height = erfa.gc2gde(6378.137, 1 / 298.257223563,
                                       erfa.rz(theta, np.eye(3)) @ r)
        assert (d.latitudes[k], d.longitudes[k]) == pytest.approx(
            (math.degrees(lat), math.degrees(lon)), abs=1e-10)
        assert d.altitudes[k] == pytest.approx(height, abs=1e-9)
    d.radii.append(1.0)
    assert len(d.radii) == 3


def test_plot_data_and_ephemeris_to_numpy_hold_the_same_values():
    s = satellite()
    d = s.get_plot_data(start=utc(DAY0), end=utc(DAY0 + 1 / 24), step=TimeSpan.from_minutes(30))
    records = d.to_numpy()
    assert records.shape == (3,) and records.dtype.names == (
        "days_since_1950", "latitude", "longitude", "altitude", "semi_major_axis", "eccentricity",
        "inclination", "raan", "radius", "apogee_radius", "perigee_radius")
    assert records["days_since_1950"].tolist() == [DAY0, DAY0 + 1 / 48, DAY0 + 1 / 24]
    assert records["altitude"].tolist() == d.altitudes and records["raan"].tolist() == d.raans
    assert records["perigee_radius"].tolist() == d.perigee_radii

    e = s.get_ephemeris(utc(DAY0), utc(DAY0 + 1 / 24), TimeSpan.from_minutes(10))
    days, states = e.to_numpy()
    assert days.shape == (7,) and states.shape == (7, 6)
    for day, row in zip(days, states):
        got = e.get_state_at_epoch(utc(day))
        assert row.tolist() == [*xyz(got.position), *xyz(got.velocity)]


@pytest.mark.parametrize("start_system, end_system", [
    (TimeSystem.TT, TimeSystem.UTC),
    (TimeSystem.UT1, TimeSystem.TAI),
])
def test_ephemeris_between_systems_without_a_conversion_raises_runtime_error(start_system,
                                                                             end_system):
    start = Epoch.from_days_since_1950(DAY0, start_system)
    end = Epoch.from_days_since_1950(DAY0 + 1 / 24, end_system)
    with pytest.raises(RuntimeError, match="conversion not supported$"):
        satellite().get_ephemeris(start, end, TimeSpan.from_minutes(30))


def test_plot_data_keeps_the_tai_reading():
    d = satellite().get_plot_data(Epoch.from_days_since_1950(DAY0, TimeSystem.TAI), utc(DAY0),
                                  TimeSpan.from_minutes(10))
    assert d.epochs == ["2024-01-01T12:00:00.000"]


def test_relative_state_in_the_origin_frame():
    a, b = satellite("LEO400"), satellite("LEO1000")
    epoch = utc(DAY0 + 0.2)
    r = b.get_relative_state_at_epoch(a, epoch)
    assert isinstance(r, RelativeState)
    assert (r.origin_satellite_id, r.secondary_satellite_id) == (a.id, b.id)
    assert r.epoch.days_since_1950 == epoch.days_since_1950
    sa, sb = a.get_state_at_epoch(epoch), b.get_state_at_epoch(epoch)
    ra, va = np.array(xyz(sa.position)), np.array(xyz(sa.velocity))
    # The origin's orbit axes: radial, in-track (completing the triad),
    # cross-track along the angular momentum; both differences (secondary minus
    # origin) resolved on them.
    radial = ra / np.linalg.norm(ra)
    cross_track = np.cross(ra, va) / np.linalg.norm(np.cross(ra, va))
    axes = np.array([radial, np.cross(cross_track, radial), cross_track])
    assert xyz(r.position) == pytest.approx(axes @ (np.array(xyz(sb.position)) - ra), abs=1e-8)
    assert xyz(r.velocity) == pytest.approx(axes @ (np.array(xyz(sb.velocity)) - va), abs=1e-11)
    assert b.get_relative_state_at_epoch(Satellite(), epoch) is None


def test_earth_angle_is_180_for_a_target_straight_above():
    low = Satellite()
    low.keplerian_state = brouwer_state(a=7000.0, e=0.0)
    high = Satellite()
    high.keplerian_state = brouwer_state(a=7000.0, e=0.0)
    epoch = utc(DAY0)
    # Same elements but a larger orbit at the same anomaly: radially outward
    # only to first order, so compare against the exact geometry as well.
    high.keplerian_state = brouwer_state(a=7100.0, e=0.0)
    angles = low.get_body_angles_at_epoch(high, epoch)
    assert isinstance(angles, BoreToBodyAngles)
    p1, p2 = xyz(low.get_state_at_epoch(epoch).position), xyz(high.get_state_at_epoch(epoch).position)
    b = [q - p for p, q in zip(p1, p2)]
    cosine = -sum(x * y for x, y in zip(b, p1)) / (math.hypot(*b) * math.hypot(*p1))
    assert angles.earth_angle == pytest.approx(math.degrees(math.acos(cosine)), abs=1e-9)
    assert angles.earth_angle > 170.0
    assert low.get_body_angles_at_epoch(Satellite(), epoch) is None


# Worst interpolation error over one day of a satellite's ephemeris against
# direct propagation of the same satellite (our SGP4, itself checked against
# the sgp4 package). Measured (km, km/s), queries at five points of every
# interval:
#   LEO400   1 min 3.8e-4 3.4e-5 | 2 min 6.0e-3 1.6e-4 | 10 min 3.7    1.9e-2
#   LEO1000  1 min 2.6e-4 2.8e-5 | 2 min 4.0e-3 1.1e-4 | 10 min 2.5    1.3e-2
#   MEO      1 min 6.1e-5 1.6e-5 | 2 min 1.2e-4 1.6e-5 | 10 min 4.4e-3 2.6e-5
#   GEO      1 min 4.1e-4 1.1e-4 | 2 min 8.2e-4 1.1e-4 | 10 min 4.1e-3 1.1e-4
#   HEO      1 min 1.0e-2 2.7e-3 | 2 min 2.2e-2 2.6e-3 | 10 min 9.5    5.0e-2
# Low orbits follow the h^4 law of cubic Hermite interpolation (x16 from 1 to
# 2 min, ~x600 to 10 min). The deep-space orbits have a floor: SGP4's
# deep-space terms are not smooth in time, so the velocity error stays near
# 1e-5..3e-3 km/s whatever the step. Bounds are the measured values with a
# margin of 2 to 3.
ACCURACY_BOUNDS = [
    ("LEO400", 1, 1e-3, 1e-4), ("LEO400", 2, 1.5e-2, 4e-4), ("LEO400", 10, 8.0, 4e-2),
    ("LEO1000", 1, 1e-3, 1e-4), ("LEO1000", 2, 1e-2, 3e-4), ("LEO1000", 10, 5.0, 3e-2),
    ("MEO", 1, 2e-4, 5e-5), ("MEO", 2, 3e-4, 5e-5), ("MEO", 10, 1e-2, 6e-5),
    ("GEO", 1, 1e-3, 3e-4), ("GEO", 2, 2e-3, 3e-4), ("GEO", 10, 1e-2, 3e-4),
    ("HEO", 1, 3e-2, 6e-3), ("HEO", 2, 5e-2, 6e-3), ("HEO", 10, 20.0, 0.1),
]


@pytest.mark.parametrize("orbit, step_minutes, max_km, max_km_s", ACCURACY_BOUNDS)
def test_ephemeris_interpolation_error_over_a_day(orbit, step_minutes, max_km, max_km_s):
    s = satellite(orbit)
    e = s.get_ephemeris(utc(DAY0), utc(DAY0 + 1), TimeSpan.from_minutes(step_minutes))
    assert e.number_of_states == 1440 // step_minutes + 1
    worst_km = worst_km_s = 0.0
    for k in range(1440 // step_minutes):
        for tau in (0.15, 0.35, 0.5, 0.65, 0.85):
            epoch = utc(DAY0 + (k + tau) * step_minutes / 1440)
            got, want = e.get_state_at_epoch(epoch), s.get_state_at_epoch(epoch)
            worst_km = max(worst_km, math.dist(xyz(got.position), xyz(want.position)))
            worst_km_s = max(worst_km_s, math.dist(xyz(got.velocity), xyz(want.velocity)))
    assert worst_km < max_km and worst_km_s < max_km_s


@pytest.fixture(scope="module")
def de421_path():
    skyfield_data = pytest.importorskip("skyfield_data")
    path = os.path.join(os.path.dirname(skyfield_data.__file__), "data", "de421.bsp")
    set_jpl_ephemeris_file_path(path)
    return path


def angle_deg(u, v):
    cosine = sum(a * b for a, b in zip(u, v)) / (math.hypot(*u) * math.hypot(*v))
    return math.degrees(math.acos(max(-1.0, min(1.0, cosine))))


@pytest.mark.parametrize("day", [DAY0, DAY0 + 100.3, DAY0 + 2000.7, DAY0 - 365.6])
def test_body_angles_against_skyfield(de421_path, day):
    # Reference: skyfield's geometric geocentric Sun and Moon from DE421 in its
    # TEME frame. Both sides use the same DE421 and an IAU-1976/1980 TEME;
    # they differ by the 23 mas frame bias and skyfield's finer nutation, a
    # few milliarcseconds, so 2e-5 degree (72 mas) is a safe bound.
    from skyfield.api import load, load_file
    from skyfield.sgp4lib import TEME
    a, b = satellite("LEO400"), satellite("GEO")
    epoch = utc(day)
    angles = a.get_body_angles_at_epoch(b, epoch)
    p1, p2 = xyz(a.get_state_at_epoch(epoch).position), xyz(b.get_state_at_epoch(epoch).position)
    boresight = [q - p for p, q in zip(p1, p2)]
    ts = load.timescale(builtin=True)
    t = ts.utc(1950, 1, day)
    planets = load_file(de421_path)
    earth = planets["earth"]
    sun = (planets["sun"] - earth).at(t).frame_xyz(TEME).km
    moon = (planets["moon"] - earth).at(t).frame_xyz(TEME).km
    assert angles.sun_angle == pytest.approx(
        angle_deg(boresight, [s - p for s, p in zip(sun, p1)]), abs=2e-5)
    assert angles.moon_angle == pytest.approx(
        angle_deg(boresight, [m - p for m, p in zip(moon, p1)]), abs=2e-5)
    assert angles.earth_angle == pytest.approx(angle_deg(boresight, [-p for p in p1]), abs=1e-9)
    # The same vectors as the layer's own Sun and Moon give.
    sun_ours, moon_ours = astro_func_interface.get_jpl_sun_and_moon_position(day)
    assert angles.sun_angle == pytest.approx(
        angle_deg(boresight, [s - p for s, p in zip(sun_ours, p1)]), abs=1e-9)
    assert angles.moon_angle == pytest.approx(
        angle_deg(boresight, [m - p for m, p in zip(moon_ours, p1)]), abs=1e-9)


def test_dropped_satellites_leave_no_element_sets_loaded():
    before = TLEInterface.count_loaded()
    sats = [satellite(name) for name in ORBITS]
    bare = Satellite()
    bare.keplerian_state = brouwer_state()
    bare.keplerian_state = brouwer_state(a=7100.0)
    bare.force_properties = ForceProperties(0.0, 1.0, 2.2, 0.01, 1.0, 0.0, 0.0)
    sats[0].step_to_epoch(utc(DAY0 + 1))
    sats[1].to_tle()
    assert TLEInterface.count_loaded() == before + len(ORBITS) + 1
    del sats, bare
    assert TLEInterface.count_loaded() == before
