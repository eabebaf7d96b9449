"""Simulated tracking for the orbit-determination tests, computed without the
system: satellite states from the sgp4 package, site positions from geodetic
coordinates rotated by ERFA's Greenwich mean sidereal time (polar motion and
UT1-UTC ignored: the observer position is an input of each observation, so
only its consistency with the measured direction matters)."""

import math
from dataclasses import dataclass

import erfa
import numpy as np
from sgp4.api import Satrec

JD_DS50 = 2433281.5  # Julian date of day 0.0 since 1950
WGS84_A, WGS84_F = 6378.137, 1.0 / 298.257223563


@dataclass
class Site:
    latitude: float
    longitude: float
    height: float
    angular_noise: float  # degrees
    range_noise: float | None = None  # km

    def ecef(self):
        lat, lon = math.radians(self.latitude), math.radians(self.longitude)
        e2 = WGS84_F * (2.0 - WGS84_F)
        n = WGS84_A / math.sqrt(1.0 - e2 * math.sin(lat) ** 2)
        return np.array([(n + self.height) * math.cos(lat) * math.cos(lon),
                         (n + self.height) * math.cos(lat) * math.sin(lon),
                         (n * (1.0 - e2) + self.height) * math.sin(lat)])

    def teme(self, day):
        theta = erfa.gmst82(JD_DS50, day)
        c, s = math.cos(theta), math.sin(theta)
        x, y, z = self.ecef()
        return np.array([c * x - s * y, s * x + c * y, z])


@dataclass
class Track:
    site: Site
    day: float
    right_ascension: float
    declination: float
    range: float | None
    observer: np.ndarray


def truth_state(satrec, day):
    error, r, v = satrec.sgp4(JD_DS50, day)
    assert error == 0
    return np.array(r), np.array(v)


def simulate(lines, sites, first_day, last_day, step_days, seed, min_elevation=10.0,
             limit=None):
    """Noisy tracks of the element set from every site that sees it above
    `min_elevation`, at `step_days` intervals; at most `limit`, evenly thinned."""
    satrec = Satrec.twoline2rv(*lines)
    rng = np.random.default_rng(seed)
    tracks = []
    count = int(round((last_day - first_day) / step_days))
    for k in range(count + 1):
        day = last_day - k * step_days
        r, _ = truth_state(satrec, day)
        for site in sites:
            observer = site.teme(day)
            rho = r - observer
            up = observer / np.linalg.norm(observer)
            distance = np.linalg.norm(rho)
            if math.degrees(math.asin(rho @ up / distance)) < min_elevation:
                continue
            ra = math.degrees(math.atan2(rho[1], rho[0])) + rng.normal(0.0, site.angular_noise)
            dec = math.degrees(math.asin(rho[2] / distance)) + rng.normal(0.0, site.angular_noise)
            rng_km = None
            if site.range_noise is not None:
                rng_km = distance + rng.normal(0.0, site.range_noise)
            tracks.append(Track(site, day, ra % 360.0, dec, rng_km, observer))
    tracks.sort(key=lambda t: t.day)
    if limit is not None and len(tracks) > limit:
        keep = np.linspace(0, len(tracks) - 1, limit).round().astype(int)
        tracks = [tracks[i] for i in keep]
    return tracks


def overhead_site(lines, day, angular_noise, range_noise=None):
    """A site under the satellite at `day`, so the tracking ends at that instant."""
    r, _ = truth_state(Satrec.twoline2rv(*lines), day)
    theta = erfa.gmst82(JD_DS50, day)
    lon = math.degrees(math.atan2(r[1], r[0]) - theta)
    lat = math.degrees(math.asin(r[2] / np.linalg.norm(r)))
    return Site(lat, (lon + 180.0) % 360.0 - 180.0, 0.0, angular_noise, range_noise)
