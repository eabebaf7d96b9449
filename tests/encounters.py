"""Reference close approaches for the screening tests, computed only with the
`sgp4` package (WGS-72, operational mode 'a', as in test_sgp4.py).

`reference_closest_approaches(lines_a, lines_b, start_jd, end_jd, threshold_km)`
samples both objects every second over the window, takes every local minimum
of distance (a sign change of the range rate r.v from - to +, with r and v the
relative SGP4 position and velocity; a window end where the objects are
approaching or separating counts as a minimum flagged `at_boundary`), refines
each by bisection on the range rate with direct SGP4 calls to 0.1 us, and
returns the `Approach` records under the threshold in time order. Window
bounds are UTC Julian dates, either a float or a (whole, fraction) pair;
`Approach.seconds` (from the window start) keeps the full sub-microsecond
resolution that a single-float Julian date `jd_tca` (about 40 us) cannot.

`ENCOUNTERS` is a table of designed pairs, loaded from data/encounters.json:
each `Encounter` has a name, the two element sets, the window as ISO UTC
strings (`start`, `end`; `window()` gives (whole, fraction) Julian dates),
the threshold to screen with, the designed distance of its main minimum and
the reference's `expected` records. Typical use in a screening test:

    from encounters import ENCOUNTERS
    @pytest.mark.parametrize("enc", ENCOUNTERS, ids=lambda e: e.name)
    def test_matches_reference(enc):
        found = screen(enc.lines_a, enc.lines_b, enc.start, enc.end, enc.threshold_km)
        assert len(found) == len(enc.expected)
        for got, want in zip(found, enc.expected):
            ... time within 1 ms of want.jd_tca, distance within 1 m of want.distance_km

The pairs are built by placing B through a point next to A's SGP4 position at
a chosen time, with a chosen crossing angle and orbit, inverting SGP4 for B's
mean elements, writing B as element-set text and then stepping B's mean motion
in its last printed digit until the reference, run on the printed lines, gives
the designed distance (to 0.5 m). `python tests/encounters.py --regenerate`
rebuilds the JSON; test_encounters_reference.py checks it against a fresh
reference run.
"""

import datetime
import json
import math
import pathlib
import sys
from typing import NamedTuple

import numpy as np
from sgp4.api import WGS72, Satrec, SatrecArray

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE / "data" / "encounters.json"
SAMPLE_STEP_S = 1.0
TCA_TOLERANCE_S = 1e-7


class Approach(NamedTuple):
    jd_tca: float
    distance_km: float
    relative_speed_km_s: float
    at_boundary: bool
    seconds: float  # from the window start


class Encounter(NamedTuple):
    name: str
    lines_a: tuple
    lines_b: tuple
    start: str
    end: str
    threshold_km: float
    designed_km: float  # distance of the main minimum (at the window start for a boundary case)
    expected: list

    def window(self):
        return iso_to_jd(self.start), iso_to_jd(self.end)


def satrec(lines):
    """SGP4 of an element set, WGS-72, operational mode 'a'."""
    parsed = Satrec.twoline2rv(lines[0], lines[1], WGS72)
    sat = Satrec()
    sat.sgp4init(WGS72, "a", parsed.satnum, (parsed.jdsatepoch - 2433281.5) + parsed.jdsatepochF,
                 parsed.bstar, parsed.ndot, parsed.nddot, parsed.ecco, parsed.argpo, parsed.inclo,
                 parsed.mo, parsed.no_kozai, parsed.nodeo)
    return sat


def iso_to_jd(text):
    """(whole, fraction) UTC Julian date of an ISO time such as 2026-12-10T06:00:00Z."""
    t = datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
    since = t - datetime.datetime(2000, 1, 1, tzinfo=datetime.timezone.utc)
    return 2451544.5 + since.days, (since.seconds + since.microseconds * 1e-6) / 86400.0


def split_jd(jd):
    return (float(jd[0]), float(jd[1])) if isinstance(jd, (tuple, list)) else (float(jd), 0.0)


def relative_states(sat_a, sat_b, whole, fraction, seconds):
    """Relative positions and velocities (B - A) at the given seconds after whole + fraction."""
    seconds = np.atleast_1d(np.asarray(seconds, dtype=float))
    fr = fraction + seconds / 86400.0
    errors, r, v = SatrecArray([sat_a, sat_b]).sgp4(np.full(fr.size, whole), fr)
    if errors.any():
        raise ValueError(f"SGP4 failed in the window (codes {sorted(set(errors.ravel()) - {0})})")
    return r[1] - r[0], v[1] - v[0]


def reference_closest_approaches(lines_a, lines_b, start_jd, end_jd, threshold_km):
    """Every local minimum of distance under threshold_km in the window, as Approach records."""
    sat_a, sat_b = satrec(lines_a), satrec(lines_b)
    whole, fraction = split_jd(start_jd)
    end_whole, end_fraction = split_jd(end_jd)
    duration = ((end_whole - whole) + (end_fraction - fraction)) * 86400.0
    if not duration > 0.0:
        raise ValueError("the window must end after it starts")
    seconds = np.arange(0.0, duration, SAMPLE_STEP_S)
    seconds = np.append(seconds, duration)
    r, v = relative_states(sat_a, sat_b, whole, fraction, seconds)
    rate = np.einsum("ij,ij->i", r, v)
    found = []
    if rate[0] > 0.0:
        found.append((0.0, True))
    for k in np.flatnonzero((rate[:-1] < 0.0) & (rate[1:] >= 0.0)):
        found.append((refine(sat_a, sat_b, whole, fraction, seconds[k], seconds[k + 1]), False))
    if rate[-1] < 0.0:
        found.append((duration, True))
    out = []
    for t, boundary in found:
        (dr,), (dv,) = relative_states(sat_a, sat_b, whole, fraction, t)
        distance = float(np.linalg.norm(dr))
        if distance < threshold_km:
            out.append(Approach(whole + (fraction + t / 86400.0), distance, float(np.linalg.norm(dv)),
                                boundary, float(t)))
    return out


def refine(sat_a, sat_b, whole, fraction, low, high):
    """Root of the range rate between low (approaching) and high (separating), by bisection."""
    while high - low > TCA_TOLERANCE_S:
        mid = 0.5 * (low + high)
        (dr,), (dv,) = relative_states(sat_a, sat_b, whole, fraction, mid)
        if dr @ dv < 0.0:
            low = mid
        else:
            high = mid
    return 0.5 * (low + high)


def load_encounters(path=DATA):
    entries = json.loads(path.read_text())
    return [Encounter(e["name"], tuple(e["lines_a"]), tuple(e["lines_b"]), e["start"], e["end"],
                      e["threshold_km"], e["designed_km"], [Approach(*x) for x in e["expected"]])
            for e in entries]


def expected_for(lines_a, lines_b, start, end, threshold_km):
    return reference_closest_approaches(lines_a, lines_b, iso_to_jd(start), iso_to_jd(end), threshold_km)


ENCOUNTERS = load_encounters() if DATA.exists() else []


if __name__ == "__main__":
    if sys.argv[1:] != ["--regenerate"]:
        sys.exit("usage: python tests/encounters.py --regenerate")
    sys.path.insert(0, str(HERE))
    import encounter_design

    encounter_design.write(DATA)
