"""Brute-force close approaches of a whole catalog, computed only with the
`sgp4` package (as encounters.py does for one pair), to check the screening
against: nothing it leaves out, nothing it adds.

`catalog_approaches(element_sets, start, days, threshold_km)` samples every
object every `step_s` seconds; at each sample a KD-tree gives the pairs
closer than the threshold plus the distance two objects can close in half a
step at the fastest speed found in the catalog (so every pair that comes
under the threshold between samples is seen at its nearest sample). Each
such pair's range rate is then sampled over the whole window, and every
sign change from approaching to separating near a hit is refined by
bisection with direct SGP4 calls. The result maps (i, j), i < j indices into
`element_sets`, to the interior local minima under the threshold, in time
order, as `encounters.Approach` records.
"""

import numpy as np
from scipy.spatial import cKDTree
from sgp4.api import SatrecArray

from encounters import Approach, iso_to_jd, refine, relative_states, satrec

CHUNK = 720  # samples propagated at once: 2 hours at 10 s


def catalog_approaches(element_sets, start, days, threshold_km, step_s=10.0):
    sats = [satrec(lines) for lines in element_sets]
    whole, fraction = iso_to_jd(start)
    duration = days * 86400.0
    seconds = np.append(np.arange(0.0, duration, step_s), duration)
    array = SatrecArray(sats)
    hits = {}
    fastest = 0.0
    for first in range(0, seconds.size, CHUNK):
        t = seconds[first:first + CHUNK]
        errors, r, v = array.sgp4(np.full(t.size, whole), fraction + t / 86400.0)
        ok = errors == 0
        fastest = max(fastest, float(np.nanmax(np.where(ok, np.linalg.norm(v, axis=2), 0.0))))
        reach = threshold_km + step_s * 2.0 * fastest
        for k in range(t.size):
            alive = np.flatnonzero(ok[:, k])
            for a, b in cKDTree(r[alive, k]).query_pairs(reach):
                i, j = sorted((int(alive[a]), int(alive[b])))
                hits.setdefault((i, j), set()).add(first + k)
    out = {}
    for (i, j), samples in hits.items():
        found = pair_minima(sats[i], sats[j], whole, fraction, seconds, samples, threshold_km)
        if found:
            out[(i, j)] = found
    return out


def pair_minima(sat_a, sat_b, whole, fraction, seconds, samples, threshold_km):
    errors, r, v = SatrecArray([sat_a, sat_b]).sgp4(np.full(seconds.size, whole),
                                                   fraction + seconds / 86400.0)
    usable = (errors == 0).all(axis=0)
    dr, dv = r[1] - r[0], v[1] - v[0]
    rate = np.einsum("ij,ij->i", dr, dv)
    found = []
    for k in sorted({k for s in samples for k in (s - 1, s) if 0 <= k < seconds.size - 1}):
        if not (usable[k] and usable[k + 1] and rate[k] < 0.0 <= rate[k + 1]):
            continue
        tca = refine(sat_a, sat_b, whole, fraction, seconds[k], seconds[k + 1])
        (rel,), (vel,) = relative_states(sat_a, sat_b, whole, fraction, tca)
        distance = float(np.linalg.norm(rel))
        if distance < threshold_km:
            found.append(Approach(whole + (fraction + tca / 86400.0), distance,
                                  float(np.linalg.norm(vel)), False, float(tca)))
    return found
