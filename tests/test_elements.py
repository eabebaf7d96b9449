import math

import pytest
from sgp4.api import WGS72, Satrec
from sgp4.earth_gravity import wgs72

from quorvane._quorvane.elements import EquinoctialElements, KeplerianElements
from quorvane._quorvane.enums import KeplerianType

ISS = (
    "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537",
)


def two_body_mean_motion(semi_major_axis):
    """Revolutions per day of a WGS-72 two-body orbit: ke / a^1.5 in Earth radii and minutes."""
    return wgs72.xke * (semi_major_axis / wgs72.radiusearthkm) ** -1.5 * 1440.0 / (2 * math.pi)


@pytest.mark.parametrize("e, apo, peri", [(0.0, 7000.0, 7000.0), (0.1, 7700.0, 6300.0), (1.5, 17500.0, -3500.0)])
def test_apoapsis_and_periapsis(e, apo, peri):
    k = KeplerianElements(7000.0, e, 45.0, 0.0, 0.0, 0.0)
    assert (k.apoapsis, k.periapsis) == pytest.approx((apo, peri), rel=1e-15)


def test_fields_setters_and_deletion():
    k = KeplerianElements(7000, 0.01, 45, 10, 20, 30)
    assert (k.semi_major_axis, k.eccentricity, k.inclination, k.raan, k.argument_of_perigee,
            k.mean_anomaly) == (7000, 0.01, 45, 10, 20, 30)
    k.eccentricity = 3.0  # stored unchecked
    assert k.eccentricity == 3.0
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del k.raan
    with pytest.raises(TypeError, match="argument 'inclination'"):
        KeplerianElements(7000, 0.01, "x", 10, 20, 30)


def test_mean_motion_by_element_type():
    # Reference: the `sgp4` package recovers the Brouwer axis of the ISS element
    # set (Kozai n = 15.72125391 rev/day) with the same WGS-72 J2 theory. Given
    # that axis, the Brouwer mean motion is its two-body value and the Kozai one
    # is the line's, both to rounding.
    sat = Satrec.twoline2rv(*ISS, WGS72)
    k = KeplerianElements(sat.a * wgs72.radiusearthkm, sat.ecco, math.degrees(sat.inclo),
                          247.4627, 130.536, 325.0288)
    brouwer = two_body_mean_motion(k.semi_major_axis)
    for kind in (KeplerianType.MeanBrouwerGP, KeplerianType.MeanBrouwerXP,
                 KeplerianType.Osculating):
        assert k.get_mean_motion(kind) == pytest.approx(brouwer, rel=1e-14)
    assert k.get_mean_motion(KeplerianType.MeanKozaiGP) == pytest.approx(15.72125391, rel=1e-12)


@pytest.mark.parametrize(
    "elements",
    [
        (7000.0, 0.001, 51.6, 30.0, 40.0, 50.0),
        (26560.0, 0.7, 63.4, 250.0, 270.0, 10.0),
        (42164.0, 0.0002, 0.05, 80.0, 200.0, 300.0),
        (7000.0, 0.3, 120.0, 359.0, 1.0, 180.0),
    ],
)
def test_equinoctial_round_trip(elements):
    k = KeplerianElements(*elements)
    e = k.to_equinoctial()
    assert e.mean_motion == pytest.approx(two_body_mean_motion(elements[0]), rel=1e-14)
    back = e.to_keplerian()
    got = (back.semi_major_axis, back.eccentricity, back.inclination, back.raan,
           back.argument_of_perigee, back.mean_anomaly)
    assert got == pytest.approx(elements, rel=1e-11, abs=1e-9)


def test_equinoctial_components_follow_their_definition():
    # e (cos, sin) of raan + perigee, tan(i/2) (sin, cos) of raan, mean longitude
    # raan + perigee + anomaly: a = 7000, e = 0.1, i = 60, raan 30, perigee 60, M 10.
    k = EquinoctialElements(0.1 * math.cos(math.radians(90)), 0.1, math.tan(math.radians(30)) * 0.5,
                            math.tan(math.radians(30)) * math.cos(math.radians(30)), 100.0,
                            two_body_mean_motion(7000.0)).to_keplerian()
    assert (k.semi_major_axis, k.eccentricity, k.inclination, k.raan, k.argument_of_perigee,
            k.mean_anomaly) == pytest.approx((7000.0, 0.1, 60.0, 30.0, 60.0, 10.0), abs=1e-9)


def test_to_mean_inverts_the_sgp4_short_period_terms():
    # Reference: the `sgp4` package (Vallado's SGP4, WGS-72) at the element
    # set's epoch. Its state is the Brouwer mean elements plus the J2
    # short-period terms (which to_mean removes) and J3 long-period terms in
    # e*sin(w) and the mean longitude (which it keeps). So the mean axis,
    # inclination and node come back to rounding (measured 1e-12 km), while
    # the eccentricity keeps the long-period part (0.0014 against 0.00067).
    sat = Satrec.twoline2rv(*ISS, WGS72)
    _, r, v = sat.sgp4_tsince(0.0)
    kep = _osculating_from_state(r, v)
    mean = kep.to_mean()
    assert mean.semi_major_axis == pytest.approx(sat.a * 6378.135, abs=1e-6)
    assert mean.inclination == pytest.approx(math.degrees(sat.inclo), abs=1e-9)
    assert mean.raan == pytest.approx(math.degrees(sat.nodeo), abs=1e-9)
    assert kep.semi_major_axis == pytest.approx(6725.54, abs=0.01)  # osculating differs by 6 km


def _osculating_from_state(r, v):
    # Two-body elements of an SGP4 state, independent of the layer (textbook
    # vector formulas), to feed to_mean.
    mu = 398600.8
    rm = math.sqrt(sum(x * x for x in r))
    v2 = sum(x * x for x in v)
    a = 1.0 / (2.0 / rm - v2 / mu)
    h = (r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0])
    hm = math.sqrt(sum(x * x for x in h))
    rv = sum(x * y for x, y in zip(r, v))
    ev = [((v2 - mu / rm) * r[k] - rv * v[k]) / mu for k in range(3)]
    e = math.sqrt(sum(x * x for x in ev))
    inc = math.degrees(math.acos(h[2] / hm))
    node = math.atan2(h[0], -h[1])
    nvec = (math.cos(node), math.sin(node), 0.0)
    argp = math.acos(sum(x * y for x, y in zip(nvec, ev)) / e)
    if ev[2] < 0:
        argp = 2 * math.pi - argp
    nu = math.acos(sum(x * y for x, y in zip(ev, r)) / (e * rm))
    if rv < 0:
        nu = 2 * math.pi - nu
    ecc_anom = 2 * math.atan(math.sqrt((1 - e) / (1 + e)) * math.tan(nu / 2))
    mean_anom = ecc_anom - e * math.sin(ecc_anom)
    return KeplerianElements(a, e, inc, math.degrees(node) % 360, math.degrees(argp),
                             math.degrees(mean_anom) % 360)


@pytest.mark.parametrize(
    "call",
    [
        lambda: KeplerianElements(7000, 1.2, 10, 0, 0, 0).to_mean(),
        lambda: KeplerianElements(-7000, 0.1, 10, 0, 0, 0).to_equinoctial(),
        lambda: KeplerianElements(7000, float("nan"), 10, 0, 0, 0).to_mean(),
        lambda: KeplerianElements(-7000, 0.1, 10, 0, 0, 0).get_mean_motion(KeplerianType.Osculating),
        lambda: EquinoctialElements(0.9, 0.9, 0, 0, 0, 15).to_keplerian(),
    ],
)
def test_impossible_conversions_raise_instead_of_returning_nan(call):
    with pytest.raises(ValueError):
        call()
