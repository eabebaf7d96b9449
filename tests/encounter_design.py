"""Builds the designed encounter pairs of encounters.py and writes them with
the reference's results to JSON (run `python tests/encounters.py --regenerate`).

Each pair: A is written from chosen mean elements; B's state at the design time
T is put next to A's SGP4 position (a radial offset, a horizontal direction at
a chosen angle from A's, B's own orbit size and shape), B's mean elements at
its epoch are found by a fixed point on SGP4 through T, and B is printed.
B's printed mean motion is then stepped in its last digit until the reference
on the printed lines gives the designed distance.
"""

import datetime
import json
import math
import pathlib
import sys

import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "bench"))

import encounters as enc  # noqa: E402
import make_catalog as mc  # noqa: E402

HALF_WINDOW_S = 3600.0
TOLERANCE_KM = 5e-4


def jd_of(iso):
    whole, fraction = enc.iso_to_jd(iso)
    return whole + fraction


def iso_of(jd):
    seconds = round((jd - 2451544.5) * 86400.0)
    t = datetime.datetime(2000, 1, 1) + datetime.timedelta(seconds=seconds)
    return t.strftime("%Y-%m-%dT%H:%M:%SZ")


def lines_for(satnum, designator, epoch_jd, n, e, i, raan, argp, ma, bstar):
    return mc.tle_lines(satnum, designator, epoch_jd, bstar * 0.1, bstar, 999, n, e, i, raan, argp, ma,
                        12345)


def elements_reaching(r, v, epoch_jd, at_jd, bstar):
    """Mean elements at epoch_jd whose SGP4 state at at_jd is (r, v): a fixed
    point on equinoctial elements; SGP4 over a fraction of a day maps them
    close to the identity apart from the mean longitude's drift, solved first."""
    target = mc.equinoctial(r, v)[0]
    x = target.copy()
    minutes = (at_jd - epoch_jd) * 1440.0
    x[5] -= 2.0 * math.pi * x[0] * minutes / 1440.0
    for _ in range(60):
        sat = mc.init_satrec(epoch_jd, *np.ravel(mc.classical(x)), bstar)
        _, r_k, v_k = sat.sgp4_tsince(minutes)
        step = target - mc.equinoctial(r_k, v_k)[0]
        step[5] = (step[5] + math.pi) % (2.0 * math.pi) - math.pi
        x += step
        if np.all(np.abs(step) < 1e-13):
            break
    return [float(c) for c in np.ravel(mc.classical(x))]


def state_of(lines, jd):
    _, r, v = enc.satrec(lines).sgp4(jd, 0.0)
    return np.array(r), np.array(v)


def crossing_state(lines_a, at_jd, radial_km, orbit_a, orbit_e, outbound, angle_deg=None,
                   inclination_deg=None):
    """State of B at at_jd: radially radial_km off A, moving horizontally at
    angle_deg from A's horizontal direction (or on the branch of the given
    inclination), on an orbit of semi-major axis orbit_a and eccentricity orbit_e."""
    r_a, v_a = state_of(lines_a, at_jd)
    up = r_a / np.linalg.norm(r_a)
    point = r_a + radial_km * up
    radius = np.linalg.norm(point)
    if inclination_deg is None:
        along = v_a - (v_a @ up) * up
        along /= np.linalg.norm(along)
        angle = math.radians(angle_deg)
        direction = math.cos(angle) * along + math.sin(angle) * np.cross(up, along)
    else:
        east = np.cross([0.0, 0.0, 1.0], up)
        east /= np.linalg.norm(east)
        north = np.cross(up, east)
        azimuth = math.asin(math.cos(math.radians(inclination_deg)) / math.sqrt(1.0 - up[2] ** 2))
        direction = math.cos(azimuth) * north + math.sin(azimuth) * east
    p = orbit_a * (1.0 - orbit_e**2)
    horizontal = math.sqrt(mc.MU * p) / radius
    radial = math.sqrt(max(mc.MU * (2.0 / radius - 1.0 / orbit_a) - horizontal**2, 0.0))
    return point, horizontal * direction + (radial if outbound else -radial) * up


def scaled_state(lines_a, at_jd, radial_km):
    """A's state scaled radially by radial_km: a similar orbit, the same shape and plane."""
    r_a, v_a = state_of(lines_a, at_jd)
    scale = 1.0 + radial_km / np.linalg.norm(r_a)
    return r_a * scale, v_a / math.sqrt(scale)


def with_mean_motion_steps(lines, steps):
    line_2 = lines[1]
    n = (round(float(line_2[52:63]) * 1e8) + steps) / 1e8
    body = f"{line_2[:52]}{n:11.8f}{line_2[63:68]}"
    return lines[0], body + str(mc.checksum(body))


def tune(lines_b, objective, target_km):
    """B's lines with the printed mean motion stepped so that objective(lines) is nearest target_km."""
    f = lambda k: objective(with_mean_motion_steps(lines_b, k)) - target_km
    f0 = f(0)
    span = 1
    while True:
        for side in (span, -span):
            if f(side) * f0 <= 0.0:
                low, high = sorted((0, side))
                break
        else:
            span *= 2
            if span > 1 << 26:
                raise RuntimeError("no mean motion reaches the designed distance")
            continue
        break
    f_low = f(low)
    while high - low > 1:
        mid = (low + high) // 2
        if f(mid) * f_low > 0.0:
            low, f_low = mid, f(mid)
        else:
            high = mid
    best = min((low, high), key=lambda k: abs(f(k)))
    if abs(f(best)) > TOLERANCE_KM:
        raise RuntimeError(f"closest reachable distance is {f(best) * 1000.0:+.2f} m off the design")
    return with_mean_motion_steps(lines_b, best)


def nearest_minimum(lines_a, start, end):
    def objective(lines_b):
        found = enc.reference_closest_approaches(lines_a, lines_b, enc.iso_to_jd(start),
                                                 enc.iso_to_jd(end), math.inf)
        return min(a.distance_km for a in found if not a.at_boundary)
    return objective


def distance_at(lines_a, iso):
    def objective(lines_b):
        (dr,), _ = enc.relative_states(enc.satrec(lines_a), enc.satrec(lines_b), *enc.iso_to_jd(iso), 0.0)
        return float(np.linalg.norm(dr))
    return objective


DESIGNS = [
    # name, design time, A (altitude km, e, i, raan, argp, ma, epoch days before), B, target km, threshold
    dict(name="head_on_leo", time="2026-12-10T03:00:00Z", a=(550.0, 1.2e-4, 53.0, 40.0, 80.0, 10.0, 0.7),
         b=dict(radial_km=1.2, angle_deg=161.0, orbit_da=60.0, orbit_e=0.012, outbound=True, epoch=0.3),
         target=2.0, threshold=5.0),
    dict(name="coplanar_drift", time="2026-12-10T06:00:00Z", a=(560.0, 1e-4, 70.0, 300.0, 90.0, 200.0, 0.6),
         b=dict(scaled_km=2.0, epoch=0.1), target=2.0, threshold=5.0),
    dict(name="geo_near_miss", time="2026-12-10T09:00:00Z",
         a=(35786.0, 2e-4, 0.05, 80.0, 200.0, 150.0, 0.8),
         b=dict(radial_km=1.8, angle_deg=3.0, orbit_da=15.0, orbit_e=6e-4, outbound=True, epoch=0.05),
         target=3.0, threshold=5.0, half_window=3 * 3600.0),
    dict(name="just_under_threshold", time="2026-12-10T12:00:00Z",
         a=(780.0, 1.5e-3, 86.4, 120.0, 30.0, 300.0, 0.5),
         b=dict(radial_km=3.0, angle_deg=95.0, orbit_da=-40.0, orbit_e=0.008, outbound=False, epoch=0.3),
         target=4.99, threshold=5.0),
    dict(name="just_over_threshold", time="2026-12-10T12:00:00Z",
         a=(780.0, 1.5e-3, 86.4, 120.0, 30.0, 300.0, 0.5),
         b=dict(radial_km=3.0, angle_deg=95.0, orbit_da=-40.0, orbit_e=0.008, outbound=False, epoch=0.3),
         target=5.01, threshold=5.0),
    dict(name="nearest_at_window_start", time="2026-12-10T15:00:00Z",
         a=(620.0, 1e-3, 97.9, 210.0, 45.0, 100.0, 0.9),
         b=dict(radial_km=1.2, angle_deg=8.0, orbit_da=25.0, orbit_e=0.004, outbound=True, epoch=0.3),
         target=2.5, threshold=5.0, start_after_s=2.0),
    dict(name="heo_crossing_leo", time="2026-12-10T18:00:00Z",
         a=(1300.0, 5e-4, 52.0, 10.0, 0.0, 40.0, 1.2),
         b=dict(radial_km=1.0, inclination_deg=63.4, orbit_n=2.00561, orbit_e=0.72, outbound=True,
                epoch=0.05),
         target=2.5, threshold=5.0),
]


def build(design, index):
    at_jd = jd_of(design["time"])
    alt, e, i, raan, argp, ma, before = design["a"]
    lines_a = lines_for(91001 + 2 * index, f"26{100 + index:03d}A", at_jd - before, float(mc.rev_per_day(alt)),
                        e, i, raan, argp, ma, 1e-5)
    design_b = design["b"]
    if "scaled_km" in design_b:
        r, v = scaled_state(lines_a, at_jd, design_b["scaled_km"])
    else:
        radius = np.linalg.norm(state_of(lines_a, at_jd)[0]) + design_b["radial_km"]
        orbit_a = (radius + design_b["orbit_da"] if "orbit_da" in design_b
                   else (mc.MU / (design_b["orbit_n"] * 2.0 * math.pi / 86400.0) ** 2) ** (1.0 / 3.0))
        r, v = crossing_state(lines_a, at_jd, design_b["radial_km"], orbit_a, design_b["orbit_e"], design_b["outbound"],
                              design_b.get("angle_deg"), design_b.get("inclination_deg"))
    epoch_b = at_jd - design_b["epoch"]
    lines_b = lines_for(91002 + 2 * index, f"26{200 + index:03d}A", epoch_b,
                        *elements_reaching(r, v, epoch_b, at_jd, 2e-5), 2e-5)
    half = design.get("half_window", HALF_WINDOW_S)
    if "start_after_s" in design:
        start = iso_of(at_jd + design["start_after_s"] / 86400.0)
        end = iso_of(at_jd + (design["start_after_s"] + 2.0 * half) / 86400.0)
        lines_b = tune(lines_b, distance_at(lines_a, start), design["target"])
    else:
        start, end = iso_of(at_jd - half / 86400.0), iso_of(at_jd + half / 86400.0)
        lines_b = tune(lines_b, nearest_minimum(lines_a, start, end), design["target"])
    expected = enc.expected_for(lines_a, lines_b, start, end, design["threshold"])
    return dict(name=design["name"], lines_a=list(lines_a), lines_b=list(lines_b), start=start, end=end,
                threshold_km=design["threshold"], designed_km=design["target"],
                expected=[list(a) for a in expected])


def write(path):
    entries = [build(design, k) for k, design in enumerate(DESIGNS)]
    path.parent.mkdir(exist_ok=True)
    path.write_text(json.dumps(entries, indent=1) + "\n")
    for e in entries:
        print(e["name"], e["start"], e["end"], e["threshold_km"], e["designed_km"])
        for a in e["expected"]:
            print(f"   tca {a[4]:12.6f} s  miss {a[1] * 1000:10.3f} m  speed {a[2]:.6f} km/s  boundary {a[3]}")
