"""Orbit determination from simulated tracking.

Two sites watch a low-orbit satellite for two days: a radar (angles and
range) and a telescope (angles). Their measurements are the satellite's own
predicted view plus Gaussian noise at each sensor's sigma. A batch
least-squares fit starts from an orbit about 1 km and 1 m/s off, prints the
weighted RMS of each iteration, and compares the recovered mean elements
with the truth at the fit epoch (the last observation) in units of the fit's
formal standard deviations.

    python examples/fit_orbit.py
"""

import math
import random

from quorvane import (BatchLeastSquares, KeplerianElements, KeplerianState, Observation,
                      Observatory, ReferenceFrame, Satellite, Sensor, TLE, TimeSpan, TimeSystem,
                      Epoch)

TRUTH = ("1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
         "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07")
STEP_S = 30.0
MIN_ELEVATION = 10.0


def make_sites():
    radar = Observatory(40.0, -105.0, 1.6)
    radar_sensor = Sensor(0.01)
    radar_sensor.range_noise = 0.02
    telescope = Observatory(-30.0, -70.0, 2.2)
    return [(radar, radar_sensor), (telescope, Sensor(0.0005))]


def elevation(site_position, rho_direction):
    up = [c / site_position.magnitude for c in (site_position.x, site_position.y, site_position.z)]
    return math.degrees(math.asin(sum(a * b for a, b in zip(up, rho_direction))))


def simulate(truth, sites, end, days, rng):
    observations = []
    steps = int(days * 86400.0 / STEP_S)
    for k in range(steps, -1, -1):
        epoch = end - TimeSpan.from_seconds(k * STEP_S)
        for site, sensor in sites:
            view = site.get_topocentric_to_satellite(epoch, truth, ReferenceFrame.TEME)
            position = site.get_state_at_epoch(epoch).position
            u = view.observed_direction
            if elevation(position, (u.x, u.y, u.z)) < MIN_ELEVATION:
                continue
            view.right_ascension = (view.right_ascension
                                    + rng.gauss(0.0, sensor.angular_noise)) % 360.0
            view.declination += rng.gauss(0.0, sensor.angular_noise)
            view.range = (view.range + rng.gauss(0.0, sensor.range_noise)
                          if sensor.range_noise else None)
            view.range_rate = view.right_ascension_rate = view.declination_rate = None
            observations.append(Observation(sensor, epoch, view, position))
    return observations


def perturbed(truth):
    k = truth.keplerian_state
    speed = math.sqrt(398600.4418 / k.semi_major_axis)
    start = Satellite.from_tle(truth.to_tle())
    start.keplerian_state = KeplerianState(
        k.epoch,
        KeplerianElements(k.semi_major_axis, k.eccentricity,
                          k.inclination + math.degrees(0.001 / speed), k.raan,
                          k.argument_of_perigee,
                          k.mean_anomaly + math.degrees(1.0 / k.semi_major_axis)),
        ReferenceFrame.TEME, k.type)
    return start


def main():
    rng = random.Random(2024)
    truth = Satellite.from_tle(TLE.from_lines(*TRUTH))
    end = Epoch.from_days_since_1950(truth.keplerian_state.epoch.days_since_1950, TimeSystem.UTC)
    observations = simulate(truth, make_sites(), end, 2.0, rng)
    print(f"{len(observations)} observations over 2 days from 2 sites")

    fit = BatchLeastSquares(observations, perturbed(truth))
    fit.max_iterations = 0
    fit.solve()  # re-epochs the start to the last observation
    while not fit.converged and fit.iteration_count < 20:
        fit.iterate()
        print(f"  iteration {fit.iteration_count}: weighted RMS {fit.weighted_rms:.4f}")
    print(f"converged: {fit.converged}, position RMS about the lines of sight {fit.rms * 1000:.1f} m")

    estimate = fit.current_estimate
    fit_epoch = estimate.keplerian_state.epoch
    print(f"fit epoch {fit_epoch.to_iso()} (the last observation)")
    reference = Satellite.from_tle(truth.to_tle())
    reference.step_to_epoch(fit_epoch)
    for name in ("semi_major_axis", "eccentricity", "inclination", "raan",
                 "argument_of_perigee", "mean_anomaly"):
        a = getattr(estimate.keplerian_state, name)
        b = getattr(reference.keplerian_state, name)
        print(f"  {name:20s} fit {a:14.8f}  truth {b:14.8f}  difference {a - b:+.2e}")
    for label, epoch in (("at the fit epoch", fit_epoch),
                         ("one day earlier", fit_epoch - TimeSpan.from_days(1))):
        ours, theirs = estimate.get_state_at_epoch(epoch), truth.get_state_at_epoch(epoch)
        print(f"  {label}: position off by "
              f"{(ours.position - theirs.position).magnitude * 1000:.1f} m, velocity by "
              f"{(ours.velocity - theirs.velocity).magnitude * 1000:.3f} m/s")
    sigmas = [math.sqrt(fit.formal_covariance[i][i]) for i in range(6)]
    print("formal sigmas (a_f, a_g, chi, psi, mean longitude deg, mean motion rev/day): "
          + ", ".join(f"{s:.2e}" for s in sigmas))


if __name__ == "__main__":
    main()
