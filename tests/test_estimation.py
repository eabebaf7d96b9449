import math

import numpy as np
import pytest

import quorvane
from quorvane._quorvane.bodies import Constellation, Satellite, Sensor
from quorvane._quorvane.elements import (CartesianVector, EquinoctialElements,
                                         KeplerianElements, KeplerianState, TLE,
                                         TopocentricElements)
from quorvane._quorvane.enums import (AssociationConfidence, CovarianceType, KeplerianType,
                                      ReferenceFrame, TimeSystem)
from quorvane._quorvane.estimation import (BatchLeastSquares, Covariance, Observation,
                                           ObservationAssociation, ObservationResidual)
from quorvane._quorvane.propagation import ForceProperties
from quorvane._quorvane.time import Epoch

from tracking import Site, overhead_site, simulate

LEO = ("1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
       "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07")
GEO = ("1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
       "2 90004   0.0500  80.0000 0002000 200.0000 100.0000  1.00270000    03")
DAY0 = 27029.5
RADAR = Site(40.0, -105.0, 1.6, angular_noise=0.01, range_noise=0.02)
OPTICAL = [Site(32.0, -110.0, 2.0, 0.0005), Site(-30.0, -70.0, 2.2, 0.0005),
           Site(38.0, 15.0, 0.5, 0.0005)]
GEO_SITES = [Site(20.0, 40.0, 1.0, 0.0005), Site(-25.0, 120.0, 0.3, 0.0005),
             Site(35.0, 140.0, 0.1, 0.0005)]


def utc(day):
    return Epoch.from_days_since_1950(day, TimeSystem.UTC)


def sensor_of(site):
    sensor = Sensor(site.angular_noise)
    if site.range_noise is not None:
        sensor.range_noise = site.range_noise
    return sensor


def observation_of(track):
    observed = TopocentricElements(track.right_ascension, track.declination)
    observed.range = track.range
    return Observation(sensor_of(track.site), utc(track.day), observed,
                       CartesianVector(*track.observer))


def truth(lines=LEO):
    return Satellite.from_tle(TLE.from_lines(*lines))


def equinoctial(sat):
    """The fit's state elements a_f, a_g, chi, psi, mean longitude (deg) and
    two-body mean motion (rev/day, WGS-72) of the satellite's mean elements."""
    k = sat.keplerian_state
    node, peri = math.radians(k.raan), math.radians(k.raan + k.argument_of_perigee)
    tan_half_i = math.tan(math.radians(k.inclination) / 2.0)
    n = 0.0743669161 * (k.semi_major_axis / 6378.135) ** -1.5 * 1440.0 / (2.0 * math.pi)
    return np.array([k.eccentricity * math.cos(peri), k.eccentricity * math.sin(peri),
                     tan_half_i * math.sin(node), tan_half_i * math.cos(node),
                     (k.mean_anomaly + k.raan + k.argument_of_perigee) % 360.0, n])


def element_error(estimate, reference):
    error = equinoctial(estimate) - equinoctial(reference)
    error[4] = (error[4] + 180.0) % 360.0 - 180.0
    return error


def a_priori(lines, in_track_km=1.0, cross_track_m_s=1.0):
    """The truth moved about `in_track_km` along the orbit and turned by a
    cross-track velocity change of `cross_track_m_s`."""
    sat = truth(lines)
    k = sat.keplerian_state
    speed = math.sqrt(398600.4418 / k.semi_major_axis)
    sat.keplerian_state = KeplerianState(
        k.epoch,
        KeplerianElements(k.semi_major_axis, k.eccentricity,
                          k.inclination + math.degrees(cross_track_m_s / 1000.0 / speed),
                          k.raan, k.argument_of_perigee,
                          k.mean_anomaly + math.degrees(in_track_km / k.semi_major_axis)),
        ReferenceFrame.TEME, k.type)
    return sat


def on_line_of_sight(sat, day, sensor=None, observer=(6378.0, 0.0, 0.0)):
    """An observation that sees `sat` exactly along its predicted direction."""
    r = sat.get_state_at_epoch(utc(day)).position
    rho = np.array([r.x, r.y, r.z]) - np.array(observer)
    ra = math.degrees(math.atan2(rho[1], rho[0])) % 360.0
    dec = math.degrees(math.asin(rho[2] / np.linalg.norm(rho)))
    return Observation(sensor or Sensor(0.001), utc(day), TopocentricElements(ra, dec),
                       CartesianVector(*observer))


@pytest.fixture(scope="module")
def leo_tracks():
    sites = [RADAR, overhead_site(LEO, DAY0, 0.01, 0.02)] + OPTICAL
    return simulate(LEO, sites, DAY0 - 2.0, DAY0, 30.0 / 86400.0, seed=7, limit=300)


# ---- observations and residuals ------------------------------------------------


def test_estimation_classes_in_registration_order():
    from quorvane._quorvane import estimation
    assert estimation.__all__ == ["Observation", "ObservationResidual", "BatchLeastSquares",
                                  "Covariance", "ObservationAssociation"]
    for cls in (ObservationResidual, ObservationAssociation):
        with pytest.raises(TypeError, match="No constructor defined for " + cls.__name__):
            cls()


def test_observation_derives_site_and_keeps_values():
    sensor = Sensor(0.01)
    obs = Observation(sensor, utc(DAY0), TopocentricElements(10.0, 20.0),
                      CartesianVector(6378.137, 0.0, 0.0))
    assert obs.epoch.days_since_1950 == DAY0
    assert obs.sensor.angular_noise == 0.01 and obs.sensor.id == sensor.id
    assert (obs.right_ascension, obs.declination) == (10.0, 20.0)
    assert obs.range is None and obs.observed_satellite_id is None
    obs.range, obs.observed_satellite_id = 1000.0, 25544
    assert obs.range == 1000.0 and obs.observed_satellite_id == 25544
    obs.range = None
    assert obs.range is None


@pytest.mark.parametrize("bad", [
    dict(ra=float("nan")), dict(dec=float("inf")), dict(observer=(float("nan"), 0.0, 0.0)),
    dict(range=float("nan")),
])
def test_observation_refuses_non_finite_values(bad):
    observed = TopocentricElements(bad.get("ra", 1.0), bad.get("dec", 1.0))
    observed.range = bad.get("range")
    with pytest.raises(ValueError, match="finite"):
        Observation(Sensor(0.01), utc(DAY0), observed,
                    CartesianVector(*bad.get("observer", (7000.0, 0.0, 0.0))))


@pytest.mark.parametrize("prop", ["right_ascension", "declination", "range", "range_rate"])
def test_observation_setters_refuse_nan_and_keep_value(prop):
    obs = on_line_of_sight(truth(), DAY0)
    before = getattr(obs, prop)
    with pytest.raises(ValueError, match="finite"):
        setattr(obs, prop, float("nan"))
    assert getattr(obs, prop) == before


def test_residual_on_line_of_sight_is_zero_and_grows_off_it():
    sat = truth()
    obs = on_line_of_sight(sat, DAY0 + 0.1)
    res = obs.get_residual(sat)
    assert isinstance(res, ObservationResidual)
    assert res.range == pytest.approx(0.0, abs=1e-6)
    distance = (sat.get_state_at_epoch(utc(DAY0 + 0.1)).position
                - CartesianVector(6378.0, 0.0, 0.0)).magnitude
    obs.declination += 0.01
    assert obs.get_residual(sat).range == pytest.approx(distance * math.radians(0.01), rel=1e-3)


def test_residual_without_orbit_is_none():
    assert on_line_of_sight(truth(), DAY0).get_residual(Satellite()) is None


def test_residual_and_prediction_agree_with_skyfield():
    """The predicted direction agrees with skyfield's TEME view of the same
    orbit from the same site to 1e-6 degrees."""
    from skyfield.api import EarthSatellite, load, wgs84
    from skyfield.sgp4lib import TEME

    ts = load.timescale(builtin=True)
    sky_sat = EarthSatellite(*LEO, ts=ts)
    site = wgs84.latlon(40.0, -105.0, elevation_m=1600.0)
    sat = truth()
    for hours in (0.5, 3.0, 7.25):
        day = DAY0 + hours / 24.0
        t = ts.utc(2024, 1, 1, 12 + hours)
        observer = site.at(t).frame_xyz(TEME).km
        rho = (sky_sat - site).at(t).frame_xyz(TEME).km
        ra = math.degrees(math.atan2(rho[1], rho[0])) % 360.0
        dec = math.degrees(math.asin(rho[2] / np.linalg.norm(rho)))
        obs = Observation(Sensor(0.001), utc(day), TopocentricElements(ra, dec),
                          CartesianVector(*observer))
        angle = math.degrees(obs.get_residual(sat).range / np.linalg.norm(rho))
        assert angle <= 1e-6


# ---- covariance ------------------------------------------------------------------


@pytest.fixture(scope="module")
def fitted(leo_tracks):
    bls = BatchLeastSquares([observation_of(t) for t in leo_tracks], a_priori(LEO))
    bls.solve()
    return bls


def test_covariance_elements_and_bounds(fitted):
    cov = fitted.covariance
    assert isinstance(cov, Covariance)
    assert cov.covariance_type == CovarianceType.Relative
    # The second moments about zero of the six relative residual components.
    x = np.array([(r.radial, r.in_track, r.cross_track, r.radial_velocity, r.in_track_velocity,
                   r.cross_track_velocity) for _, r in fitted.residuals])
    want = x.T @ x / len(x)
    got = np.array([[cov.get_element(i, j) for j in range(6)] for i in range(6)])
    np.testing.assert_allclose(got, want, rtol=1e-12, atol=0.0)
    before = cov.get_element(1, 0)
    cov.set_element(0, 1, 2.5)
    assert cov.get_element(0, 1) == 2.5 and cov.get_element(1, 0) == before
    cov.set_element(2, 2, 4.0)
    assert cov.sigmas[2] == 2.0
    cov.set_element(3, 3, -1.0)
    assert math.isnan(cov.sigmas[3])


@pytest.mark.parametrize("i, j", [(6, 0), (0, 6)])
def test_covariance_index_out_of_bounds(fitted, i, j):
    cov = fitted.covariance
    with pytest.raises(BaseException, match="Matrix index out of bounds.") as info:
        cov.get_element(i, j)
    assert type(info.value) is quorvane.MalformedInputFault
    with pytest.raises(BaseException, match="Matrix index out of bounds."):
        cov.set_element(i, j, 1.0)
    with pytest.raises(OverflowError):
        cov.get_element(-1, 0)


def test_covariance_has_no_constructor():
    with pytest.raises(TypeError, match="No constructor defined for Covariance"):
        Covariance()


# ---- batch least squares ---------------------------------------------------------


def test_fresh_solver_state():
    sat = truth()
    bls = BatchLeastSquares([on_line_of_sight(sat, DAY0)], sat)
    assert (bls.iteration_count, bls.converged, bls.weighted_rms, bls.max_iterations) == (
        0, False, None, 20)
    assert bls.formal_covariance is None
    assert bls.output_type == KeplerianType.MeanKozaiGP
    assert equinoctial(bls.current_estimate) == pytest.approx(equinoctial(sat), abs=1e-12)
    bls.a_priori = truth(GEO)  # no drag term
    bls.estimate_srp = True
    assert bls.estimate_srp is False
    bls.estimate_drag = True
    force = bls.current_estimate.force_properties
    assert (force.drag_coefficient, force.drag_area, force.mass) == (0.01, 1.0, 1.0)


def test_solve_with_no_iterations_only_re_epochs():
    sat = truth()
    bls = BatchLeastSquares([on_line_of_sight(sat, DAY0 + d) for d in (0.3, 0.1)], sat)
    bls.max_iterations = 0
    bls.solve()
    assert bls.iteration_count == 0
    assert bls.current_estimate.keplerian_state.epoch.days_since_1950 == pytest.approx(
        DAY0 + 0.3, abs=1e-9)


def test_leo_fit_recovers_truth_within_formal_sigmas(fitted, leo_tracks):
    assert fitted.converged and fitted.iteration_count <= 10
    assert 0.8 < fitted.weighted_rms < 1.2
    assert fitted.current_estimate.keplerian_state.epoch.days_since_1950 == pytest.approx(
        leo_tracks[-1].day, abs=1e-9)
    sigma = np.sqrt(np.diag(np.array(fitted.formal_covariance)))
    error = element_error(fitted.current_estimate, truth())
    assert np.all(np.abs(error) < 3.0 * sigma), (error / sigma)


def test_geo_angles_only_fit_recovers_truth():
    sites = GEO_SITES + [overhead_site(GEO, DAY0, 0.0005)]
    tracks = simulate(GEO, sites, DAY0 - 2.0, DAY0, 600.0 / 86400.0, seed=11)
    bls = BatchLeastSquares([observation_of(t) for t in tracks], a_priori(GEO))
    bls.solve()
    assert bls.converged and bls.iteration_count <= 10
    assert 0.8 < bls.weighted_rms < 1.2
    sigma = np.sqrt(np.diag(np.array(bls.formal_covariance)))
    error = element_error(bls.current_estimate, truth(GEO))
    assert np.all(np.abs(error) < 3.0 * sigma), (error / sigma)


def test_fit_with_drag_estimates_the_drag_coefficient(leo_tracks):
    start = a_priori(LEO)
    force = start.force_properties
    force.drag_coefficient *= 2.0
    start.force_properties = force
    bls = BatchLeastSquares([observation_of(t) for t in leo_tracks], start)
    bls.estimate_drag = True
    bls.solve()
    assert bls.converged and 0.8 < bls.weighted_rms < 1.2
    assert len(bls.formal_covariance) == 7
    # The truth's B* of 1e-4 as a drag coefficient (area and mass 1): times 12.741621.
    sigma = math.sqrt(bls.formal_covariance[6][6])
    truth_drag = 1e-4 * 12.741621
    assert abs(bls.current_estimate.force_properties.drag_coefficient - truth_drag) < 3.0 * sigma
    assert truth_drag > 100.0 * sigma  # the doubled a priori was far off


def test_fit_agrees_with_scipy_least_squares(leo_tracks):
    """scipy's solver on the same weighted residuals (the system's SGP4
    states, angles and ranges formed here) reaches the same orbit to 1 m."""
    from scipy.optimize import least_squares

    observations = [observation_of(t) for t in leo_tracks[::3]]
    bls = BatchLeastSquares(observations, a_priori(LEO))
    bls.max_iterations = 0
    bls.solve()
    start = bls.current_estimate
    bls.max_iterations = 20
    bls.solve()
    epoch = start.keplerian_state.epoch
    days = [utc(t.day) for t in leo_tracks[::3]]
    tracks = leo_tracks[::3]

    def satellite_at(x):
        k = EquinoctialElements(*x).to_keplerian()
        sat = Satellite.from_tle(start.to_tle())
        sat.keplerian_state = KeplerianState(epoch, k, ReferenceFrame.TEME,
                                             KeplerianType.MeanKozaiGP)
        return sat

    def weighted_residuals(x):
        sat = satellite_at(x)
        out = []
        for t, day in zip(tracks, days):
            r = sat.get_state_at_epoch(day).position
            rho = np.array([r.x, r.y, r.z]) - t.observer
            distance = np.linalg.norm(rho)
            ra = math.degrees(math.atan2(rho[1], rho[0])) % 360.0
            d_ra = (t.right_ascension - ra + 180.0) % 360.0 - 180.0
            out += [d_ra / t.site.angular_noise,
                    (t.declination - math.degrees(math.asin(rho[2] / distance)))
                    / t.site.angular_noise]
            if t.range is not None:
                out.append((t.range - distance) / t.site.range_noise)
        return np.array(out)

    x0 = equinoctial(start)
    solution = least_squares(weighted_residuals, x0, x_scale=[1e-5] * 4 + [1e-3, 1e-5],
                             xtol=1e-14, ftol=1e-14, gtol=1e-14)
    ours = bls.current_estimate.get_state_at_epoch(epoch).position
    theirs = satellite_at(solution.x).get_state_at_epoch(epoch).position
    assert (ours - theirs).magnitude < 0.001


@pytest.mark.parametrize("case, message", [
    ("range_without_noise", "Predicted measurement length mismatch"),
    ("too_few", r"Too few measurements \(4\): at least 3 observations at distinct times are "
                r"needed to fit 6 elements \(2 given\)"),
    ("one_instant", r"Unable to compute delta_x: at least 3 observations at distinct times "
                    r"are needed to fit 6 elements \(1 given\)"),
    ("zero_noise", "sensor noise is zero"),
])
def test_failed_iteration_raises_and_keeps_estimate(case, message):
    sat = truth()
    days = [DAY0 - 0.01 * k for k in range(20)]
    sensor = Sensor(0.001)
    if case == "zero_noise":
        sensor = Sensor(0.0)
    if case == "too_few":
        days = days[:2]
    if case == "one_instant":
        days = [DAY0] * 3
    observers = [(6378.0, 0.0, 0.0), (0.0, 6378.0, 0.0), (0.0, 0.0, 6378.0)]
    obs = [on_line_of_sight(sat, d, sensor, observers[k % 3]) for k, d in enumerate(days)]
    if case == "range_without_noise":
        obs[3].range = 1000.0
    bls = BatchLeastSquares(obs, sat)
    bls.max_iterations = 0
    bls.solve()
    before = equinoctial(bls.current_estimate)
    with pytest.raises(RuntimeError, match=message):
        bls.iterate()
    assert bls.iteration_count == 1
    assert equinoctial(bls.current_estimate) == pytest.approx(before, abs=0.0)


def test_observations_attributed_to_another_number_are_fitted():
    # A satellite renumbered since its observations were taken is fitted as
    # any other: the attribution is the caller's.
    sat = truth()
    observers = [(6378.0, 0.0, 0.0), (0.0, 6378.0, 0.0), (0.0, 0.0, 6378.0)]
    obs = [on_line_of_sight(sat, DAY0 - 0.01 * k, Sensor(0.001), observers[k % 3])
           for k in range(12)]
    for o in obs:
        o.observed_satellite_id = 11111
    bls = BatchLeastSquares(obs, a_priori(LEO, in_track_km=0.2))
    bls.solve()
    assert bls.converged and bls.weighted_rms < 1e-3


def test_no_observations_says_how_many_are_needed():
    with pytest.raises(RuntimeError, match="No observations to fit: at least 3 observations "
                                           "at distinct times are needed"):
        BatchLeastSquares([], truth()).solve()


def test_propagation_failure_names_the_time_rounded_with_carry():
    # A set that has decayed by the next morning after its epoch (day
    # 20624.268), seen at 05:55:59.9996, which prints as 05:56:00.000.
    decaying = ("1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718",
                "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828")
    sat = truth(decaying)
    first = 20625.0 + (5 * 3600 + 55 * 60 + 59.9996) / 86400.0
    obs = [Observation(Sensor(0.001), utc(first + 0.01 * k), TopocentricElements(10.0, 20.0),
                       CartesianVector(6378.0, 0.0, 0.0)) for k in range(3)]
    with pytest.raises(RuntimeError, match=r"Error propagating satellite .* to "
                                           r"2006-06-20T05:56:00\.000$"):
        BatchLeastSquares(obs, sat).iterate()


@pytest.mark.parametrize("observed, message", [
    (dict(dec=90.5), "declination 90.5 is beyond ±90"),
    (dict(dec=-95.0), "declination -95 is beyond ±90"),
    (dict(range=0.0), "range 0 km is not positive"),
    (dict(range=-2.0), "range -2 km is not positive"),
])
def test_observation_refuses_impossible_values(observed, message):
    values = TopocentricElements(1.0, observed.get("dec", 1.0))
    values.range = observed.get("range")
    with pytest.raises(ValueError, match=message):
        Observation(Sensor(0.01), utc(DAY0), values, CartesianVector(7000.0, 0.0, 0.0))
    obs = on_line_of_sight(truth(), DAY0)
    before = (obs.declination, obs.range)
    prop, value = ("declination", observed["dec"]) if "dec" in observed else ("range",
                                                                            observed["range"])
    with pytest.raises(ValueError, match=message):
        setattr(obs, prop, value)
    assert (obs.declination, obs.range) == before


def test_horizon_view_refuses_an_elevation_beyond_90():
    from quorvane._quorvane.elements import HorizonElements
    with pytest.raises(ValueError, match="elevation 95 is beyond ±90"):
        HorizonElements(10.0, 95.0)
    view = HorizonElements(10.0, 90.0)
    with pytest.raises(ValueError, match="elevation -90.5 is beyond ±90"):
        view.elevation = -90.5
    assert view.elevation == 90.0


def test_timing_lines_on_stderr(monkeypatch, capfd, fitted):
    monkeypatch.setenv("QUORVANE_BLS_TIMING", "1")
    bls = BatchLeastSquares(fitted.observations[:40], fitted.current_estimate)
    bls.iterate()
    lines = capfd.readouterr().err.splitlines()
    labels = [line.split()[2] for line in lines if line.startswith("BLS timing: ")]
    assert labels == ["predicted_measurements", "jacobians", "normal_equations", "solve",
                      "iteration_total"]
    import re
    assert all(re.fullmatch(r"BLS timing: \w+ \d+\.\d{3}(s|ms|µs|ns)", line) for line in lines)


def test_rms_and_residuals(fitted):
    residuals = fitted.residuals
    assert len(residuals) == len(fitted.observations)
    assert residuals[0][0].days_since_1950 == fitted.observations[0].epoch.days_since_1950
    assert fitted.rms == pytest.approx(
        math.sqrt(sum(r.range ** 2 for _, r in residuals) / len(residuals)))


# ---- association -----------------------------------------------------------------


def test_association_grades_members():
    sat = truth()
    day = DAY0 + 0.2
    obs = on_line_of_sight(sat, day)
    constellation = Constellation()
    constellation.add("on-sight", sat)
    constellation.add("no-orbit", Satellite())
    constellation.add("far", truth(GEO))
    found = obs.get_associations(constellation)
    assert len(found) == 1
    a = found[0]
    assert isinstance(a, ObservationAssociation)
    assert (a.satellite_id, a.observation_id) == ("on-sight", obs.id)
    assert a.confidence == AssociationConfidence.High
    assert a.residual.range == pytest.approx(obs.get_residual(sat).range, abs=1e-6)
    assert obs.get_associations(Constellation()) == []


@pytest.mark.parametrize("offset_km, confidence", [
    (0.5, AssociationConfidence.High), (5.0, AssociationConfidence.Medium),
    (50.0, AssociationConfidence.Low), (150.0, None),
])
def test_association_confidence_by_distance(offset_km, confidence):
    sat = truth()
    day = DAY0 + 0.2
    obs = on_line_of_sight(sat, day)
    r = sat.get_state_at_epoch(utc(day)).position
    distance = (r - CartesianVector(6378.0, 0.0, 0.0)).magnitude
    obs.declination += math.degrees(offset_km / distance)
    constellation = Constellation()
    constellation.add("x", sat)
    graded = [a.confidence for a in obs.get_associations(constellation)]
    assert graded == ([] if confidence is None else [confidence])


def test_right_ascension_residual_wraps_at_360():
    """Measured right ascensions a full turn away fit as well as the originals."""
    sat = truth()
    observers = [(6378.0, 0.0, 0.0), (0.0, 6378.0, 0.0), (0.0, 0.0, 6378.0)]
    obs = [on_line_of_sight(sat, DAY0 - 0.01 * k, Sensor(0.001), observers[k % 3])
           for k in range(12)]
    for k, o in enumerate(obs):
        o.right_ascension += 360.0 if k % 2 else -360.0
    bls = BatchLeastSquares(obs, sat)
    bls.max_iterations = 0
    bls.solve()
    bls.iterate()
    assert bls.weighted_rms < 1e-3


@pytest.mark.parametrize("make, message", [
    (lambda: BatchLeastSquares([], Satellite()), "no Keplerian state"),
])
def test_solver_faults(make, message):
    with pytest.raises(BaseException, match=message) as info:
        make()
    assert not isinstance(info.value, Exception)


@pytest.mark.parametrize("prop, value, error, name", [
    ("estimate_drag", "yes", TypeError, "use_drag"),
    ("estimate_srp", 1.5, TypeError, "use_srp"),
    ("output_type", 3, TypeError, "output_keplerian_type"),
    ("observations", [1], TypeError, "obs"),
    ("a_priori", 1, TypeError, "a_priori"),
    ("max_iterations", -1, OverflowError, "max_iterations"),
])
def test_setter_argument_errors_name_the_argument(prop, value, error, name):
    sat = truth()
    bls = BatchLeastSquares([on_line_of_sight(sat, DAY0)], sat)
    with pytest.raises(error, match=name):
        setattr(bls, prop, value)
    with pytest.raises(AttributeError, match="can't delete attribute"):
        delattr(bls, prop)


# ---- state covariance of a fit ----------------------------------------------------


def j2000_state(sat, day):
    state = sat.get_state_at_epoch(utc(day)).to_frame(ReferenceFrame.J2000)
    return np.array([state.position.x, state.position.y, state.position.z,
                     state.velocity.x, state.velocity.y, state.velocity.z])


@pytest.mark.parametrize("days_after", [0.0, 1.5])
def test_state_covariance_bounds_the_true_error(fitted, leo_tracks, days_after):
    """The fitted orbit's position error against the truth, at the end of the
    data and 1.5 days past it, is a plausible draw of the state covariance
    (squared Mahalanobis distance under the 99.9 % point of chi-square with
    three degrees of freedom), and the in-track sigma grows past the data."""
    day = leo_tracks[-1].day + days_after
    covariance = fitted.get_state_covariance_at_epoch(utc(day))
    assert covariance.shape == (6, 6)
    np.testing.assert_allclose(covariance, covariance.T, rtol=0, atol=1e-15 * abs(covariance).max())
    assert np.linalg.eigvalsh(covariance).min() > -1e-12 * abs(covariance).max()
    error = (j2000_state(fitted.current_estimate, day) - j2000_state(truth(), day))[:3]
    assert error @ np.linalg.solve(covariance[:3, :3], error) < 16.27
    rtn = fitted.get_state_covariance_at_epoch(utc(day), frame="RTN")
    sigma_in_track = math.sqrt(rtn[1, 1])
    assert sigma_in_track > math.sqrt(rtn[0, 0]) and sigma_in_track > math.sqrt(rtn[2, 2])
    if days_after:
        at_end = fitted.get_state_covariance_at_epoch(utc(leo_tracks[-1].day), frame="RTN")
        assert sigma_in_track > 1.2 * math.sqrt(at_end[1, 1])


def test_state_covariance_rtn_is_the_j2000_one_in_the_orbit_axes(fitted, leo_tracks):
    day = leo_tracks[-1].day + 0.3
    j2000 = fitted.get_state_covariance_at_epoch(utc(day), "J2000")
    rtn = fitted.get_state_covariance_at_epoch(utc(day), frame="RTN")
    s = j2000_state(fitted.current_estimate, day)
    radial = s[:3] / np.linalg.norm(s[:3])
    normal = np.cross(s[:3], s[3:]) / np.linalg.norm(np.cross(s[:3], s[3:]))
    turn = np.kron(np.eye(2), np.vstack([radial, np.cross(normal, radial), normal]))
    np.testing.assert_allclose(rtn, turn @ j2000 @ turn.T, rtol=1e-9, atol=1e-9 * abs(rtn).max())


def test_state_covariance_needs_an_iteration_and_a_known_frame(fitted, leo_tracks):
    fresh = BatchLeastSquares([observation_of(t) for t in leo_tracks[:20]], a_priori(LEO))
    assert fresh.get_state_covariance_at_epoch(utc(DAY0)) is None
    with pytest.raises(ValueError, match="RTN"):
        fitted.get_state_covariance_at_epoch(utc(DAY0), frame="TEME")
