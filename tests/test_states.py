import math
import warnings

import erfa
import numpy as np
import pytest
from sgp4.earth_gravity import wgs72

from quorvane._quorvane.elements import (CartesianState, CartesianVector, GeodeticPosition,
                                         KeplerianElements, KeplerianState)
from quorvane._quorvane.enums import KeplerianType, ReferenceFrame, TimeSystem
from quorvane._quorvane.time import Epoch

JD_OF_DS50_ZERO = 2433281.5  # day count 1.0 is 1950-01-01 00:00
R = [-2000.0, 6500.0, 1500.0]
V = [-5.5, -2.0, 4.0]
# 0h UTC days (1999, 2010, 2021, 2025), where the daily Earth-orientation
# records are used as they are, without interpolation.
DAYS = [18000.0, 22000.0, 26000.0, 27500.0]


def epoch(day, system=TimeSystem.UTC):
    return Epoch.from_days_since_1950(day, system)


def state(day, frame=ReferenceFrame.TEME, r=R, v=V, system=TimeSystem.UTC):
    return CartesianState(epoch(day, system), CartesianVector(*r), CartesianVector(*v), frame)


def vec(v):
    return np.array([v.x, v.y, v.z])


def teme_from_j2000(tai_day):
    jd2 = tai_day + 32.184 / 86400.0
    dpsi, deps = erfa.nut80(JD_OF_DS50_ZERO, jd2)
    n = erfa.numat(erfa.obl80(JD_OF_DS50_ZERO, jd2), dpsi, deps)
    eqeq = erfa.rz(erfa.eqeq94(JD_OF_DS50_ZERO, jd2), np.eye(3))
    return eqeq @ n @ erfa.pmat76(JD_OF_DS50_ZERO, jd2)


def tai_minus_utc_days(day):
    return erfa.dat(*erfa.jd2cal(JD_OF_DS50_ZERO, day)) / 86400.0


@pytest.mark.filterwarnings("ignore::erfa.ErfaWarning")  # leap seconds after 2026 unknown
@pytest.mark.parametrize("day", DAYS + [3653.5, 36524.7])
def test_teme_to_j2000_matches_erfa_iau_1976_1980(day):
    # Reference: pyerfa building the same chain (IAU-1976 precession, IAU-1980
    # nutation, 1994 equation of the equinoxes) at TT = UTC + (TAI-UTC) + 32.184 s.
    # Tolerance: 1 mm / 1e-9 km/s, the bound asked of the rotation; both sides
    # evaluate the same series in double precision.
    j = state(day).to_frame(ReferenceFrame.J2000)
    m = teme_from_j2000(day + tai_minus_utc_days(day))
    assert np.abs(vec(j.position) - m.T @ R).max() <= 1e-6
    assert np.abs(vec(j.velocity) - m.T @ V).max() <= 1e-9
    back = j.to_frame(ReferenceFrame.TEME)
    assert np.abs(vec(back.position) - R).max() <= 1e-9
    assert j.get_frame() == ReferenceFrame.J2000


@pytest.fixture(scope="module")
def astropy_frames():
    from astropy.utils import iers
    iers.conf.auto_download = False
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        from astropy import units as u
        from astropy.coordinates import (GCRS, ITRS, TEME, CartesianDifferential,
                                         CartesianRepresentation)
        from astropy.time import Time

    def convert(day, target):
        t = Time(JD_OF_DS50_ZERO + day, format="jd", scale="utc")
        rep = CartesianRepresentation(R * u.km, differentials=CartesianDifferential(V * u.km / u.s))
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            out = TEME(rep, obstime=t).transform_to({"ITRS": ITRS, "GCRS": GCRS}[target](obstime=t))
        return out.cartesian.xyz.to_value(u.km), out.velocity.d_xyz.to_value(u.km / u.s)

    return convert


@pytest.mark.parametrize("day", DAYS)
def test_teme_to_ecr_matches_astropy_itrs(day, astropy_frames):
    # Reference: astropy TEME -> ITRS (GMST-82 on UT1, IERS polar motion), with
    # the same IERS data as the built-in time constants. Tolerance: 1 m, the
    # bound asked; measured 0.1 mm. Velocity: astropy differentiates
    # numerically and the Earth's rate differs by the length-of-day term,
    # measured 5e-8 km/s, bound 1e-6 km/s.
    ecr = state(day).to_frame(ReferenceFrame.ECR)
    r_ref, v_ref = astropy_frames(day, "ITRS")
    assert np.linalg.norm(vec(ecr.position) - r_ref) <= 1e-3
    assert np.linalg.norm(vec(ecr.velocity) - v_ref) <= 1e-6


@pytest.mark.parametrize("day", DAYS)
def test_teme_to_efg_matches_skyfield_without_polar_motion(day):
    # Reference: skyfield's TEME -> ITRF with the same UT1 (ours) and polar
    # motion set to zero, which is what EFG is. Tolerance 1 m; measured < 1 cm.
    from skyfield.sgp4lib import TEME_to_ITRF
    from quorvane._quorvane import time_func_interface as tfi
    ut1 = JD_OF_DS50_ZERO + tfi.ds50_utc_to_ut1(day)
    r_ref, v_ref = TEME_to_ITRF(ut1, np.array(R), np.array(V) * 86400.0)
    efg = state(day).to_frame(ReferenceFrame.EFG)
    assert np.linalg.norm(vec(efg.position) - r_ref) <= 1e-3
    assert np.linalg.norm(vec(efg.velocity) - v_ref / 86400.0) <= 1e-6


def test_teme_to_j2000_against_astropy_gcrs_is_within_the_model_difference(astropy_frames):
    # Sanity check only: astropy's GCRS uses IAU-2006/2000A and the frame bias,
    # which the IAU-1976/1980 J2000 leaves out (23 mas = 0.8 m at 7000 km).
    # Measured residual: 0.15 to 0.37 m over 1999-2025.
    for day in DAYS:
        j = state(day).to_frame(ReferenceFrame.J2000)
        r_ref, _ = astropy_frames(day, "GCRS")
        assert np.linalg.norm(vec(j.position) - r_ref) <= 1e-3  # 1 m


@pytest.mark.parametrize(
    "start, via",
    [(ReferenceFrame.TEME, ReferenceFrame.ECR), (ReferenceFrame.J2000, ReferenceFrame.EFG),
     (ReferenceFrame.ECR, ReferenceFrame.J2000), (ReferenceFrame.EFG, ReferenceFrame.TEME)],
)
def test_frame_round_trips(start, via):
    s = state(26000.3, start)
    back = s.to_frame(via).to_frame(start)
    assert np.abs(vec(back.position) - R).max() <= 1e-9
    assert np.abs(vec(back.velocity) - V).max() <= 1e-12
    assert back.get_frame() == start


def test_same_frame_and_time_system_rules():
    s = state(26000.3, system=TimeSystem.TAI)
    same = s.to_frame(ReferenceFrame.TEME)
    assert vec(same.position).tolist() == R and vec(same.velocity).tolist() == V
    # The day count is read as UTC whatever the tag; the tag is kept.
    tai = s.to_frame(ReferenceFrame.ECR)
    utc = state(26000.3).to_frame(ReferenceFrame.ECR)
    assert vec(tai.position).tolist() == vec(utc.position).tolist()
    assert tai.epoch.time_system == TimeSystem.TAI
    assert tai.epoch.days_since_1950 == 26000.3


ECCENTRICITIES = [0.0, 1e-9, 0.01, 0.3, 0.7, 0.9, 0.99]
INCLINATIONS = [0.0, 1e-8, 28.5, 63.4, 90.0, 98.7, 145.0, 180.0]


@pytest.mark.parametrize("e", ECCENTRICITIES)
@pytest.mark.parametrize("inc", INCLINATIONS)
def test_keplerian_cartesian_round_trip(e, inc):
    # Includes e = 0 and i = 0 exactly. Tolerance 1e-12 relative on the state:
    # the conversion is closed-form apart from Kepler's equation (solved to
    # 1e-15); where the perigee or node is undefined the mean anomaly carries it.
    elements = KeplerianElements(7000.0 / (1.0 - e), e, inc, 40.0, 100.0, 250.0)
    k = KeplerianState(epoch(26000.0), elements, ReferenceFrame.TEME, KeplerianType.Osculating)
    c = k.to_cartesian()
    c2 = c.to_keplerian().to_cartesian()
    r, r2 = vec(c.position), vec(c2.position)
    v, v2 = vec(c.velocity), vec(c2.velocity)
    assert np.linalg.norm(r2 - r) <= 1e-12 * np.linalg.norm(r)
    assert np.linalg.norm(v2 - v) <= 1e-12 * np.linalg.norm(v)
    back = c.to_keplerian()
    assert back.semi_major_axis == pytest.approx(elements.semi_major_axis, rel=1e-12)
    assert back.eccentricity == pytest.approx(e, abs=1e-12)
    assert back.inclination == pytest.approx(inc, abs=1e-10)
    if 1e-6 < e and 1.0 < inc < 179.0:
        assert (back.raan, back.argument_of_perigee, back.mean_anomaly) == pytest.approx(
            (40.0, 100.0, 250.0), abs=1e-8)


def textbook_state(a, e, inc, raan, argp, mean_anomaly, mu=398600.8):
    """Two-body position and velocity: Kepler's equation by Newton's method, then the
    perifocal state along the P and Q unit vectors; mu of WGS-72, as TEME sets use."""
    m = math.radians(mean_anomaly)
    ecc_anom = m if e < 0.8 else math.pi
    for _ in range(50):
        ecc_anom -= (ecc_anom - e * math.sin(ecc_anom) - m) / (1.0 - e * math.cos(ecc_anom))
    nu = 2.0 * math.atan2(math.sqrt(1 + e) * math.sin(ecc_anom / 2),
                          math.sqrt(1 - e) * math.cos(ecc_anom / 2))
    p = a * (1.0 - e * e)
    o, w, i = (math.radians(x) for x in (raan, argp, inc))
    P = np.array([math.cos(o) * math.cos(w) - math.sin(o) * math.sin(w) * math.cos(i),
                  math.sin(o) * math.cos(w) + math.cos(o) * math.sin(w) * math.cos(i),
                  math.sin(w) * math.sin(i)])
    Q = np.array([-math.cos(o) * math.sin(w) - math.sin(o) * math.cos(w) * math.cos(i),
                  -math.sin(o) * math.sin(w) + math.cos(o) * math.cos(w) * math.cos(i),
                  math.cos(w) * math.sin(i)])
    r = p / (1.0 + e * math.cos(nu))
    return (r * (math.cos(nu) * P + math.sin(nu) * Q),
            math.sqrt(mu / p) * (-math.sin(nu) * P + (e + math.cos(nu)) * Q))


@pytest.mark.parametrize("elements", [
    (7000.0, 0.001, 51.6, 30.0, 40.0, 50.0), (26560.0, 0.7, 63.4, 250.0, 270.0, 10.0),
    (42164.0, 0.3, 120.0, 359.0, 1.0, 180.0), (700000.0, 0.99, 98.7, 40.0, 100.0, 250.0),
])
def test_keplerian_to_cartesian_matches_the_textbook_formulas(elements):
    # Anchors the round trip above, which a matching error both ways would pass.
    # Tolerance: rounding, measured 4e-15 relative at e = 0.99.
    c = KeplerianState(epoch(26000.0), KeplerianElements(*elements), ReferenceFrame.TEME,
                       KeplerianType.Osculating).to_cartesian()
    r, v = textbook_state(*elements)
    assert np.linalg.norm(vec(c.position) - r) <= 1e-13 * np.linalg.norm(r)
    assert np.linalg.norm(vec(c.velocity) - v) <= 1e-13 * np.linalg.norm(v)


def test_keplerian_state_properties_and_type_rules():
    elements = KeplerianElements(6731.47, 0.0006703, 51.6416, 247.4627, 130.536, 325.0288)
    k = KeplerianState(epoch(21100.5), elements, ReferenceFrame.TEME, KeplerianType.MeanKozaiGP)
    # The ISS set's Kozai n = 15.72125391 rev/day, from which the `sgp4` package
    # recovers the Brouwer axis 6731.47097 km; rounding the axis to 10 m costs
    # 2.2e-7 of the mean motion.
    assert k.mean_motion == pytest.approx(15.72125391, rel=3e-7)
    k.type = KeplerianType.MeanBrouwerGP
    # Two-body WGS-72: ke / a^1.5, a in Earth radii, radians per minute.
    n = wgs72.xke * (6731.47 / wgs72.radiusearthkm) ** -1.5 * 1440.0 / (2 * math.pi)
    assert k.mean_motion == pytest.approx(n, rel=1e-14) and k.semi_major_axis == 6731.47
    assert (k.apoapsis, k.periapsis) == pytest.approx((6731.47 * 1.0006703, 6731.47 * 0.9993297))
    k.epoch = epoch(21101.0)
    assert k.epoch.days_since_1950 == 21101.0 and k.raan == 247.4627
    same = k.to_frame(ReferenceFrame.TEME)
    assert same.type == KeplerianType.Osculating
    assert same.semi_major_axis == pytest.approx(6731.47, rel=1e-12)
    j = k.to_frame(ReferenceFrame.J2000)
    assert j.frame == ReferenceFrame.J2000 and j.type == KeplerianType.Osculating
    assert state(26000.0).to_keplerian().type == KeplerianType.Osculating
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del k.type


def test_geodetic_position():
    g = GeodeticPosition(10.0, -20.0, 0.5)
    assert (g.latitude, g.longitude, g.altitude) == (10.0, -20.0, 0.5)
    with pytest.raises(AttributeError):
        g.latitude = 1.0
    with pytest.raises(TypeError, match="argument 'altitude'"):
        GeodeticPosition(1.0, 2.0, "high")


@pytest.mark.parametrize(
    "call, text",
    [
        (lambda: state(26000.0, v=[0.0, 12.0, 0.0], r=[7000.0, 0.0, 0.0]).to_keplerian(),
         "not elliptic"),
        (lambda: state(26000.0, r=[0.0, 0.0, 0.0]).to_keplerian(), "zero vector"),
        (lambda: state(26000.0, r=[float("nan"), 0.0, 0.0]).to_frame(ReferenceFrame.J2000),
         "^no J2000 state at epoch 26000 UTC: .*finite"),
        (lambda: KeplerianState(epoch(26000.0), KeplerianElements(7000, 1.5, 0, 0, 0, 0),
                                ReferenceFrame.TEME, KeplerianType.Osculating).to_cartesian(),
         "eccentricity must be in \\[0, 1\\)"),
    ],
)
def test_impossible_states_raise_value_error(call, text):
    # Hyperbolic and degenerate states, NaN: a clear error, never NaN elements.
    with pytest.raises(ValueError, match=text):
        call()


@pytest.mark.parametrize("day, text", [(-1e308, r"-1e\+308 UTC"), (1e200, r"1e\+200 UTC")])
@pytest.mark.parametrize("start, target", [
    (ReferenceFrame.TEME, ReferenceFrame.J2000), (ReferenceFrame.J2000, ReferenceFrame.TEME),
    (ReferenceFrame.TEME, ReferenceFrame.EFG), (ReferenceFrame.ECR, ReferenceFrame.TEME),
    (ReferenceFrame.TEME, ReferenceFrame.ECR),
])
def test_epochs_too_far_out_for_a_frame_raise_naming_the_epoch(day, text, start, target):
    # Such day counts are accepted, but no rotation is finite there.
    with pytest.raises(ValueError, match=f"at epoch {text}"):
        state(day, frame=start).to_frame(target)
    kep = KeplerianState(epoch(day), KeplerianElements(7000, 0.01, 45, 10, 20, 30), start,
                         KeplerianType.Osculating)
    with pytest.raises(ValueError, match=f"at epoch {text}"):
        kep.to_frame(target)


@pytest.mark.parametrize(
    "call, name",
    [
        (lambda: CartesianState(1.0, CartesianVector(1, 2, 3), CartesianVector(1, 2, 3),
                                ReferenceFrame.TEME), "epoch"),
        (lambda: CartesianState(epoch(1.0), [1, 2, 3], CartesianVector(1, 2, 3),
                                ReferenceFrame.TEME), "position"),
        (lambda: CartesianState(epoch(1.0), CartesianVector(1, 2, 3), CartesianVector(1, 2, 3),
                                0), "frame"),
        (lambda: KeplerianState(epoch(1.0), KeplerianElements(7000, 0, 0, 0, 0, 0),
                                ReferenceFrame.TEME, 6), "keplerian_type"),
    ],
)
def test_wrong_argument_types_name_the_argument(call, name):
    with pytest.raises(TypeError, match=f"argument '{name}'"):
        call()
