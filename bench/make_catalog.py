"""Seeded generator of three-line element-set files shaped like today's public
catalog, for screening demos, tests and benchmarks.

Population mix (fractions of the requested count; each population's structure
shrinks with the count so small files keep the same shape):

  22%  dense LEO shells: 550 km 53.0 deg, 540 km 97.6 deg, 570 km 70.0 deg,
       1200 km 87.9 deg, Walker-phased planes and slots with 1 to several
       objects per slot (slot mates share an epoch and trail each other by
       35-180 km, a launch train), 8% of each shell raising or lowering below it
  10%  sun-synchronous payloads, 500-900 km
  20%  debris clouds from four breakups (850 km 98.8 deg 2.4 d before the
       screening day, 480 km 82 deg 1.1 d, 780 km 86.4 deg 2.0 d, 1400 km
       74 deg 2.7 d): every fragment starts at the parent's position at the
       breakup with an isotropic delta-v of 10-300 m/s, its epoch the breakup
  23%  other LEO payloads and debris, 350-2000 km, clustered inclinations
   7%  LEO rocket bodies, slightly eccentric
   2.5% MEO navigation shells: 20 200 km 55 deg, 23 200 km 56 deg, 19 100 km
       64.8 deg, 21 500 km 55 deg
   4%  GEO belt: station-kept with co-located clusters (members within
       +-0.05 deg of longitude), drifting above and below, uncontrolled inclined up to 15 deg
   1%  Molniya (e ~ 0.7, 63.4 deg, 12 h)
   2.5% GTO objects

Epochs lie in the 3 days before the screening day start 2026-12-10T00:00 UTC;
positions within a structure (planes, slots, co-located GEO slots) are laid
out at that start and moved back to each epoch with the SGP4 secular rates.
Fragment elements come from the breakup state by a fixed-point inversion of
SGP4 at the epoch (mean elements whose SGP4 state matches the target state).

Usage:  python bench/make_catalog.py --count 30000 --seed 1 --out catalog.tle
"""

import argparse
import datetime
import math
import pathlib
import sys

import numpy as np
from sgp4.api import WGS72, Satrec

MU = 398600.8  # km^3/s^2, the WGS-72 value SGP4 uses
EARTH_RADIUS = 6378.135  # km
J2 = 0.001082616
SIDEREAL_REV_PER_DAY = 1.00273790935
SCREENING_START_JD = 2461384.5  # 2026-12-10T00:00 UTC
EPOCH_SPREAD_DAYS = 3.0
JD_1950_OFFSET = 2433281.5  # SGP4's epoch origin, 1949-12-31T00:00

MIX = [  # (population, fraction)
    ("shells", 0.22), ("sso", 0.10), ("debris", 0.20), ("leo", 0.23), ("rocket_bodies", 0.07),
    ("meo", 0.025), ("geo", 0.04), ("molniya", 0.01), ("gto", 0.025),
]
SHELLS = [  # altitude km, inclination deg, planes, slots per plane, node spread deg, share
    (550.0, 53.0, 72, 22, 360.0, 0.55),
    (540.0, 97.6, 10, 58, 360.0, 0.15),
    (570.0, 70.0, 36, 20, 360.0, 0.15),
    (1200.0, 87.9, 18, 36, 180.0, 0.15),
]
BREAKUPS = [  # altitude km, inclination deg, days before the screening start, share, name
    (850.0, 98.8, 2.4, 0.35, "METSAT 4"),
    (480.0, 82.0, 1.1, 0.20, "TESTSAT 1"),
    (780.0, 86.4, 2.0, 0.25, "COMSAT 33"),
    (1400.0, 74.0, 2.7, 0.20, "LV-3 R/B"),
]
NAV_SHELLS = [  # radius-free altitude km, inclination deg, planes, share
    (20200.0, 55.0, 6, 0.35), (23222.0, 56.0, 3, 0.25), (19100.0, 64.8, 3, 0.2), (21528.0, 55.0, 3, 0.2),
]
PIECE_LETTERS = "ABCDEFGHJKLMNPQRSTUVWXYZ"  # I and O are never used


def rev_per_day(altitude_km):
    a = EARTH_RADIUS + np.asarray(altitude_km, dtype=float)
    return np.sqrt(MU / a**3) * 86400.0 / (2.0 * math.pi)


def altitude_km(n_rev_per_day):
    n = np.asarray(n_rev_per_day) * 2.0 * math.pi / 86400.0
    return (MU / n**2) ** (1.0 / 3.0) - EARTH_RADIUS


def counts_for(total, shares):
    """Splits total by shares, largest remainders first, so the parts sum exactly."""
    raw = np.asarray(shares, dtype=float) / sum(shares) * total
    counts = np.floor(raw).astype(int)
    for k in np.argsort(-(raw - counts), kind="stable")[: total - counts.sum()]:
        counts[k] += 1
    return counts


class Population:
    """Column store of one population; angles are degrees, epochs days before the screening start."""

    FIELDS = ("n", "e", "i", "raan", "argp", "ma", "epoch", "bstar", "ndot2")

    def __init__(self, count):
        self.columns = {f: np.zeros(count) for f in self.FIELDS}
        self.at_start = np.ones(count, dtype=bool)  # angles given at the screening start
        self.names = [""] * count
        self.launches = [None] * count

    def __len__(self):
        return len(self.names)

    def __getitem__(self, field):
        return self.columns[field]

    def __setitem__(self, field, values):
        self.columns[field][:] = values

    @staticmethod
    def concat(parts):
        out = Population(sum(len(p) for p in parts))
        for f in Population.FIELDS:
            out[f] = np.concatenate([p[f] for p in parts])
        out.at_start[:] = np.concatenate([p.at_start for p in parts])
        out.names = [n for p in parts for n in p.names]
        out.launches = [l for p in parts for l in p.launches]
        return out


def random_epochs(rng, count):
    return -rng.uniform(0.0, EPOCH_SPREAD_DAYS, count)


def launch_year(rng, low, high):
    return int(rng.integers(low, high + 1))


def shells(rng, count):
    parts = []
    for (alt, inc, planes, slots, spread, _), share_count in zip(
            SHELLS, counts_for(count, [s[-1] for s in SHELLS])):
        if share_count:
            parts.append(one_shell(rng, int(share_count), alt, inc, planes, slots, spread, len(parts)))
    return parts


def one_shell(rng, count, alt, inc, planes, slots, spread, index):
    moving = int(round(0.08 * count))
    kept = count - moving
    scale = math.sqrt(max(kept, 1) / (planes * slots * 2.5))
    planes = max(1, min(planes, round(planes * scale)))
    slots = max(1, min(slots, round(slots * scale)))
    positions = planes * slots
    slot_of = np.concatenate([rng.permutation(positions)[: min(kept, positions)],
                              rng.integers(0, positions, max(0, kept - positions))])
    slot_of.sort()
    pop = Population(count)
    plane, slot = np.divmod(slot_of, slots)
    first = np.r_[True, slot_of[1:] != slot_of[:-1]]
    mates = ~first
    group_epoch = random_epochs(rng, positions)
    raan = spread * plane / planes
    u = 360.0 * (slot / slots + plane / (planes * slots))
    dalt = np.where(mates, rng.normal(0.0, 0.2, kept), 0.0)
    du = np.where(mates, rng.choice([-1.0, 1.0], kept) * rng.uniform(0.3, 1.5, kept), 0.0)
    draan = np.where(mates, rng.normal(0.0, 0.005, kept), 0.0)
    alts = np.concatenate([alt + dalt, alt - rng.uniform(10.0, 200.0, moving)])
    pop["n"] = rev_per_day(alts)
    pop["e"] = rng.uniform(5e-5, 3e-4, count)
    pop["i"] = inc + np.concatenate([rng.normal(0.0, 0.002, kept), rng.normal(0.0, 0.02, moving)])
    pop["raan"] = np.concatenate([raan + draan, spread * rng.integers(0, planes, moving) / planes])
    argp = rng.uniform(0.0, 360.0, count)
    pop["argp"] = argp
    pop["ma"] = np.concatenate([u + du, rng.uniform(0.0, 360.0, moving)]) - argp
    pop["epoch"] = np.concatenate([group_epoch[slot_of], random_epochs(rng, moving)])
    pop["bstar"] = rng.uniform(1e-5, 1.5e-4, count)
    pop["ndot2"] = pop["bstar"] * rng.uniform(0.02, 0.2, count)
    batch = np.concatenate([plane, rng.integers(0, planes, moving)])
    letter = "ABCD"[index]
    for k in range(count):
        pop.names[k] = f"QSHELL-{letter} {k + 1:04d}"
        pop.launches[k] = (f"shell{index}-{batch[k]}", 2019 + (index + batch[k]) % 8)
    return pop


def sun_synchronous_inclination(alt):
    a = EARTH_RADIUS + np.asarray(alt)
    rate = 2.0 * math.pi / (365.2422 * 86400.0)
    cos_i = -rate * 2.0 * a**3.5 / (3.0 * J2 * EARTH_RADIUS**2 * math.sqrt(MU))
    return np.degrees(np.arccos(cos_i))


def sso(rng, count):
    pop = Population(count)
    alt = rng.uniform(500.0, 900.0, count)
    pop["n"] = rev_per_day(alt)
    pop["e"] = rng.uniform(1e-4, 2e-3, count)
    pop["i"] = sun_synchronous_inclination(alt) + rng.normal(0.0, 0.05, count)
    fill_random_angles(rng, pop)
    pop["epoch"] = random_epochs(rng, count)
    pop["bstar"] = rng.uniform(5e-6, 1e-4, count)
    pop["ndot2"] = pop["bstar"] * rng.uniform(0.01, 0.1, count)
    for k in range(count):
        pop.names[k] = f"EOSAT {k + 1}"
        pop.launches[k] = (f"sso-{k // 3}", launch_year(rng, 2000, 2026))
    return [pop]


def fill_random_angles(rng, pop):
    count = len(pop)
    pop["raan"] = rng.uniform(0.0, 360.0, count)
    pop["argp"] = rng.uniform(0.0, 360.0, count)
    pop["ma"] = rng.uniform(0.0, 360.0, count)


def leo(rng, count):
    pop = Population(count)
    perigee = 350.0 + rng.gamma(4.0, 130.0, count).clip(0.0, 1650.0)
    apogee = perigee + rng.exponential(60.0, count).clip(0.0, 2000.0 - perigee)
    fill_perigee_apogee(pop, perigee, apogee)
    clustered = rng.random(count) < 0.7
    centres = np.array([28.5, 51.6, 65.0, 71.0, 74.0, 82.5, 86.4, 98.0, 99.0])
    pop["i"] = np.where(clustered, rng.choice(centres, count) + rng.normal(0.0, 0.3, count),
                        rng.uniform(0.0, 110.0, count)).clip(0.01, 179.0)
    fill_random_angles(rng, pop)
    pop["epoch"] = random_epochs(rng, count)
    pop["bstar"] = rng.uniform(1e-5, 4e-4, count) * np.where(perigee < 500.0, 0.3, 1.0)
    pop["ndot2"] = pop["bstar"] * rng.uniform(0.01, 0.3, count)
    debris = rng.random(count) < 0.6
    for k in range(count):
        pop.names[k] = f"DEB {k + 1}" if debris[k] else f"OBJECT {k + 1}"
        pop.launches[k] = (f"leo-{k // 4}", launch_year(rng, 1965, 2026))
    return [pop]


def fill_perigee_apogee(pop, perigee, apogee):
    a = EARTH_RADIUS + 0.5 * (perigee + apogee)
    pop["n"] = np.sqrt(MU / a**3) * 86400.0 / (2.0 * math.pi)
    pop["e"] = (apogee - perigee) / (2.0 * a)


def rocket_bodies(rng, count):
    pop = Population(count)
    perigee = rng.uniform(350.0, 900.0, count)
    apogee = perigee + rng.uniform(0.0, 800.0, count)
    fill_perigee_apogee(pop, perigee, apogee)
    pop["i"] = rng.choice([28.5, 51.6, 53.0, 65.0, 71.0, 74.0, 82.5, 97.5, 98.5], count) \
        + rng.normal(0.0, 0.2, count)
    fill_random_angles(rng, pop)
    pop["epoch"] = random_epochs(rng, count)
    pop["bstar"] = rng.uniform(1e-5, 2e-4, count) * np.where(perigee < 500.0, 0.5, 1.0)
    pop["ndot2"] = pop["bstar"] * rng.uniform(0.01, 0.3, count)
    for k in range(count):
        pop.names[k] = f"LV-{k % 7 + 1} R/B"
        pop.launches[k] = (f"rb-{k}", launch_year(rng, 1965, 2026))
    return [pop]


def meo(rng, count):
    parts = []
    for shell, (alt, inc, planes, share) in enumerate(NAV_SHELLS):
        n_shell = int(counts_for(count, [s[-1] for s in NAV_SHELLS])[shell])
        if n_shell == 0:
            continue
        pop = Population(n_shell)
        plane = rng.integers(0, planes, n_shell)
        pop["n"] = rev_per_day(alt + rng.normal(0.0, 20.0, n_shell))
        pop["e"] = rng.uniform(5e-4, 2e-2, n_shell)
        pop["i"] = inc + rng.normal(0.0, 0.5, n_shell)
        pop["raan"] = 360.0 * plane / planes + rng.normal(0.0, 0.5, n_shell)
        pop["argp"] = rng.uniform(0.0, 360.0, n_shell)
        pop["ma"] = rng.uniform(0.0, 360.0, n_shell)
        pop["epoch"] = random_epochs(rng, n_shell)
        pop["bstar"] = rng.uniform(0.0, 1e-5, n_shell)
        pop["ndot2"] = rng.uniform(-5e-7, 5e-7, n_shell)
        for k in range(n_shell):
            pop.names[k] = f"NAVSAT {'ABCD'[shell]}-{k + 1}"
            pop.launches[k] = (f"meo{shell}-{k // 2}", launch_year(rng, 1995, 2026))
        parts.append(pop)
    return parts


def gmst_deg(jd):
    return (280.46061837 + 360.98564736629 * (jd - 2451545.0)) % 360.0


def geo(rng, count):
    kept, drifting, inclined = counts_for(count, [0.6, 0.25, 0.15])
    pop = Population(int(count))
    # station-kept: clusters of one to four co-located satellites at a longitude
    sizes = []
    while sum(sizes) < kept:
        sizes.append(int(min(rng.choice([1, 1, 2, 3, 4]), kept - sum(sizes))))
    cluster = np.repeat(np.arange(len(sizes)), sizes)
    cluster_lon = rng.uniform(0.0, 360.0, len(sizes))
    lon = cluster_lon[cluster] + rng.uniform(-0.05, 0.05, kept)
    ks = slice(0, kept)
    pop["n"][ks] = SIDEREAL_REV_PER_DAY + rng.normal(0.0, 2e-6, kept)
    pop["e"][ks] = rng.uniform(0.0, 4e-4, kept)
    pop["i"][ks] = rng.uniform(0.0, 0.08, kept)
    pop["raan"][ks] = rng.uniform(0.0, 360.0, kept)
    pop["argp"][ks] = rng.uniform(0.0, 360.0, kept)
    pop["ma"][ks] = lon + gmst_deg(SCREENING_START_JD) - pop["raan"][ks] - pop["argp"][ks]
    pop["epoch"][ks] = random_epochs(rng, len(sizes))[cluster]
    # drifting above and below the belt, and old uncontrolled ones with grown inclination
    rest = slice(kept, count)
    others = count - kept
    offset = np.concatenate([rng.choice([-1.0, 1.0], drifting) * rng.uniform(30.0, 400.0, drifting),
                             rng.normal(0.0, 5.0, inclined)])
    pop["n"][rest] = rev_per_day(35786.0 + offset)
    pop["e"][rest] = rng.uniform(0.0, 3e-3, others)
    pop["i"][rest] = np.concatenate([rng.uniform(0.0, 15.0, drifting), rng.uniform(0.5, 15.0, inclined)])
    pop["raan"][rest] = rng.uniform(0.0, 360.0, others)
    pop["argp"][rest] = rng.uniform(0.0, 360.0, others)
    pop["ma"][rest] = rng.uniform(0.0, 360.0, others)
    pop["epoch"][rest] = random_epochs(rng, others)
    pop["bstar"] = rng.uniform(0.0, 1e-5, count)
    pop["ndot2"] = rng.uniform(-3e-7, 3e-7, count)
    for k in range(count):
        pop.names[k] = f"GEOCOM {k + 1}" if k < kept else f"GEO OBJECT {k + 1}"
        pop.launches[k] = (f"geo-{k // 2}", launch_year(rng, 1975, 2026))
    return [pop]


def molniya(rng, count):
    pop = Population(count)
    pop["n"] = 2.00561 + rng.normal(0.0, 0.002, count)
    pop["e"] = rng.uniform(0.68, 0.74, count)
    pop["i"] = 63.4 + rng.normal(0.0, 0.3, count)
    pop["raan"] = rng.uniform(0.0, 360.0, count)
    pop["argp"] = 270.0 + rng.normal(0.0, 5.0, count)
    pop["ma"] = rng.uniform(0.0, 360.0, count)
    pop["epoch"] = random_epochs(rng, count)
    pop["bstar"] = rng.uniform(0.0, 2e-5, count)
    pop["ndot2"] = rng.uniform(-1e-6, 1e-6, count)
    for k in range(count):
        pop.names[k] = f"HEOCOM {k + 1}"
        pop.launches[k] = (f"heo-{k}", launch_year(rng, 1980, 2026))
    return [pop]


def gto(rng, count):
    pop = Population(count)
    perigee = rng.uniform(250.0, 650.0, count)
    apogee = rng.uniform(35000.0, 36500.0, count)
    fill_perigee_apogee(pop, perigee, apogee)
    pop["i"] = rng.choice([6.0, 20.0, 27.5], count) + rng.uniform(-6.0, 1.0, count).clip(-5.9)
    fill_random_angles(rng, pop)
    pop["epoch"] = random_epochs(rng, count)
    pop["bstar"] = rng.uniform(1e-5, 1e-4, count)
    pop["ndot2"] = pop["bstar"] * rng.uniform(0.01, 0.1, count)
    for k in range(count):
        pop.names[k] = f"LV-{k % 5 + 8} R/B" if k % 2 else f"GTO DEB {k + 1}"
        pop.launches[k] = (f"gto-{k}", launch_year(rng, 1980, 2026))
    return [pop]


def debris(rng, count):
    parts = []
    for (alt, inc, days, _, parent), n_frag in zip(BREAKUPS, counts_for(count, [b[3] for b in BREAKUPS])):
        if n_frag:
            parts.append(breakup(rng, int(n_frag), alt, inc, days, parent, len(parts)))
    return parts


def breakup(rng, count, alt, inc, days_before, parent, index):
    epoch = -round(days_before, 8)
    parent_sat = init_satrec(SCREENING_START_JD + epoch, rev_per_day(alt), 1e-3, inc,
                             rng.uniform(0, 360), rng.uniform(0, 360), rng.uniform(0, 360), 0.0)
    _, r, v = parent_sat.sgp4_tsince(0.0)
    r, v = np.array(r), np.array(v)
    states = []
    while len(states) < count:
        direction = rng.normal(size=3)
        dv = 10.0 ** rng.uniform(1.0, math.log10(300.0)) / 1000.0
        v_frag = v + dv * direction / np.linalg.norm(direction)
        a = 1.0 / (2.0 / np.linalg.norm(r) - v_frag @ v_frag / MU)
        e = np.linalg.norm(((v_frag @ v_frag - MU / np.linalg.norm(r)) * r - (r @ v_frag) * v_frag) / MU)
        if a * (1.0 - e) - EARTH_RADIUS > 300.0:
            states.append(v_frag)
    pop = Population(count)
    pop.at_start[:] = False
    pop["epoch"] = epoch
    pop["bstar"] = rng.uniform(2e-5, 5e-4, count)
    pop["ndot2"] = pop["bstar"] * rng.uniform(0.01, 0.3, count)
    elements = mean_elements_through_state(np.tile(r, (count, 1)), np.array(states),
                                           SCREENING_START_JD + epoch, pop["bstar"])
    for f, values in zip(("n", "e", "i", "raan", "argp", "ma"), elements):
        pop[f] = values
    for k in range(count):
        pop.names[k] = f"{parent} DEB"
        pop.launches[k] = (f"breakup-{index}", 1998 + 7 * index)
    return pop


def init_satrec(epoch_jd, n, e, i, raan, argp, ma, bstar, satnum=1):
    sat = Satrec()
    sat.sgp4init(WGS72, "a", satnum, epoch_jd - JD_1950_OFFSET, bstar, 0.0, 0.0, e,
                 math.radians(argp), math.radians(i), math.radians(ma),
                 n * 2.0 * math.pi / 1440.0, math.radians(raan))
    return sat


def equinoctial(r, v):
    """Two-body (n rev/day, h, k, p, q, mean longitude rad) of TEME states, one per row."""
    r, v = np.atleast_2d(r), np.atleast_2d(v)
    dot = lambda x, y: np.einsum("ij,ij->i", x, y)
    rn = np.linalg.norm(r, axis=1)
    a = 1.0 / (2.0 / rn - dot(v, v) / MU)
    w = np.cross(r, v)
    w /= np.linalg.norm(w, axis=1)[:, None]
    p, q = w[:, 0] / (1.0 + w[:, 2]), -w[:, 1] / (1.0 + w[:, 2])
    s = (1.0 + p * p + q * q)[:, None]
    f_hat = np.stack([1.0 - p * p + q * q, 2.0 * p * q, -2.0 * p], axis=1) / s
    g_hat = np.stack([2.0 * p * q, 1.0 + p * p - q * q, 2.0 * q], axis=1) / s
    e_vec = ((dot(v, v) - MU / rn)[:, None] * r - dot(r, v)[:, None] * v) / MU
    h, k = dot(e_vec, g_hat), dot(e_vec, f_hat)
    e = np.hypot(h, k)
    varpi = np.arctan2(h, k)
    nu = np.arctan2(dot(r, g_hat), dot(r, f_hat)) - varpi
    ecc_anomaly = 2.0 * np.arctan2(np.sqrt(1.0 - e) * np.sin(nu / 2), np.sqrt(1.0 + e) * np.cos(nu / 2))
    mean_long = ecc_anomaly - e * np.sin(ecc_anomaly) + varpi
    n = np.sqrt(MU / a**3) * 86400.0 / (2.0 * math.pi)
    return np.stack([n, h, k, p, q, mean_long], axis=1)


def classical(x):
    """Columns (n, e, i, raan, argp, mean anomaly) in rev/day and degrees of equinoctial rows."""
    n, h, k, p, q, mean_long = np.atleast_2d(x).T
    raan = np.arctan2(p, q)
    varpi = np.arctan2(h, k)
    return (n, np.hypot(h, k), np.degrees(2.0 * np.arctan(np.hypot(p, q))), np.degrees(raan) % 360.0,
            np.degrees(varpi - raan) % 360.0, np.degrees(mean_long - varpi) % 360.0)


def mean_elements_through_state(r, v, epoch_jd, bstar, iterations=8):
    """Mean elements whose SGP4 states at epoch are the rows of (r, v): a fixed
    point on equinoctial elements, as SGP4 at epoch is the identity plus small periodics."""
    target = equinoctial(r, v)
    x = target.copy()
    bstar = np.broadcast_to(bstar, len(x))
    for _ in range(iterations):
        states = [init_satrec(epoch_jd, *el, b).sgp4_tsince(0.0) for *el, b in zip(*classical(x), bstar)]
        step = target - equinoctial([s[1] for s in states], [s[2] for s in states])
        step[:, 5] = (step[:, 5] + math.pi) % (2.0 * math.pi) - math.pi
        x += step
        if np.all(np.abs(step) < 1e-12):
            break
    return classical(x)


def move_to_epochs(pop):
    """Turns angles laid out at the screening start into angles at each epoch."""
    for k in np.flatnonzero(pop.at_start):
        sat = init_satrec(SCREENING_START_JD + pop["epoch"][k], pop["n"][k], pop["e"][k], pop["i"][k],
                          0.0, 0.0, 0.0, 0.0)
        minutes = pop["epoch"][k] * 1440.0
        pop["raan"][k] += math.degrees(sat.nodedot * minutes)
        pop["argp"][k] += math.degrees(sat.argpdot * minutes)
        pop["ma"][k] += math.degrees(sat.mdot * minutes)


def designators(rng, launches):
    """International designators: launches numbered per year, pieces per launch in order."""
    numbers, pieces, per_year, out = {}, {}, {}, []
    for key, year in launches:
        if key not in numbers:
            per_year[year] = per_year.get(year, 0) + 1
            numbers[key] = (year, per_year[year])
        year, number = numbers[key]
        piece = pieces.get(key, 0)
        pieces[key] = piece + 1
        out.append(f"{year % 100:02d}{number:03d}{piece_code(piece)}")
    return out


def piece_code(index):
    letters = len(PIECE_LETTERS)
    if index < letters:
        return PIECE_LETTERS[index]
    index -= letters
    if index < letters**2:
        return PIECE_LETTERS[index // letters] + PIECE_LETTERS[index % letters]
    index -= letters**2
    return PIECE_LETTERS[index // letters**2 % letters] + PIECE_LETTERS[index // letters % letters] \
        + PIECE_LETTERS[index % letters]


def checksum(line):
    """Mod-10 sum of the digits, each minus sign counting one."""
    return (sum(d * line.count(str(d)) for d in range(1, 10)) + line.count("-")) % 10


def exponent_field(value):
    """Assumed-decimal exponent form ' 12345-4' (0.12345e-4)."""
    if value == 0.0:
        return " 00000-0"
    exponent = math.floor(math.log10(abs(value))) + 1
    mantissa = round(abs(value) / 10.0**exponent * 1e5)
    if mantissa == 100000:
        mantissa, exponent = 10000, exponent + 1
    return f"{'-' if value < 0 else ' '}{mantissa:05d}{'-' if exponent < 0 else '+'}{abs(exponent):d}"


def epoch_field(epoch_jd):
    """YYDDD.DDDDDDDD of a UTC Julian date in 1957-2056."""
    days = epoch_jd - 2433282.5  # 1950-01-01T00:00
    year = (datetime.date(1950, 1, 1) + datetime.timedelta(days=math.floor(days))).year
    days -= (datetime.date(year, 1, 1) - datetime.date(1950, 1, 1)).days
    return f"{year % 100:02d}{days + 1.0:012.8f}"


def tle_lines(satnum, designator, epoch_jd, ndot2, bstar, elset, n, e, i, raan, argp, ma, revs):
    """Line 1 and line 2 with check digits; angles in degrees, n in rev/day."""
    angle = lambda x: f"{round(x, 4) % 360.0:8.4f}"
    ndot = ("-" if ndot2 < 0 else " ") + f"{abs(ndot2):.8f}"[1:]
    line1 = (f"1 {satnum:05d}U {designator:<8s} {epoch_field(epoch_jd)} {ndot}  00000-0 "
             f"{exponent_field(bstar)} 0 {elset:4d}")
    ecc = f"{round(e * 1e7):07d}"
    line2 = (f"2 {satnum:05d} {round(i, 4):8.4f} {angle(raan)} {ecc} {angle(argp)} {angle(ma)} "
             f"{n:11.8f}{revs % 100000:5d}")
    return line1 + str(checksum(line1)), line2 + str(checksum(line2))


def make_catalog(count, seed):
    """[(name, line 1, line 2)] of count objects, sorted by satellite number."""
    if not 1 <= count <= 99000:
        raise ValueError("count must be in 1..99000")
    rng = np.random.default_rng(seed)
    builders = dict(shells=shells, sso=sso, debris=debris, leo=leo, rocket_bodies=rocket_bodies,
                    meo=meo, geo=geo, molniya=molniya, gto=gto)
    parts = []
    for (population, _), n in zip(MIX, counts_for(count, [m[1] for m in MIX])):
        if n:
            parts += builders[population](rng, int(n))
    pop = Population.concat(parts)
    pop["epoch"] = np.round(pop["epoch"], 8)
    move_to_epochs(pop)
    satnums = np.sort(rng.choice(np.arange(1000, 100000), count, replace=False))
    order = rng.permutation(count)
    intl = designators(rng, pop.launches)
    elsets = rng.integers(1, 1000, count)
    records = []
    for satnum, k in zip(satnums, order):
        revs = int(pop["n"][k] * 365.25 * (2026.9 - pop.launches[k][1]))
        line1, line2 = tle_lines(int(satnum), intl[k], SCREENING_START_JD + pop["epoch"][k],
                                 pop["ndot2"][k], pop["bstar"][k], int(elsets[k]),
                                 pop["n"][k], pop["e"][k], pop["i"][k], pop["raan"][k],
                                 pop["argp"][k], pop["ma"][k], revs)
        records.append((pop.names[k], line1, line2))
    return records


def write_catalog(records, path):
    text = "".join(f"0 {name}\n{l1}\n{l2}\n" for name, l1, l2 in records)
    pathlib.Path(path).write_text(text, encoding="ascii")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=30000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)
    write_catalog(make_catalog(args.count, args.seed), args.out)


if __name__ == "__main__":
    sys.exit(main())
