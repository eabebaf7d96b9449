"""Brute-force close approaches of a whole catalog, computed only with the
`sgp4` package (as encounters.py does for one pair), to check the screening
against: nothing it leaves out, nothing it adds.

`catalog_approaches(element_sets, start, days, threshold_km)` samples every
object every `step_s` seconds; at each sample a KD-tree gives the pairs
closer than the threshold plus the distance two objects can close in half a
step at twice the fastest speed found in the catalog (and a margin) (so every pair that
comes under the threshold between samples is seen at its nearest sample).
The two intervals on either side of each such sample are searched for a
sign change of the range rate from approaching to separating, each one
found is refined by bisection with direct SGP4 calls, and the minima under
the threshold are kept. The result maps (i, j), i < j indices into
`element_sets`, to the interior local minima under the threshold, in time
order, as `encounters.Approach` records.
"""

import numpy as np
from scipy.spatial import cKDTree
from sgp4.api import SatrecArray

from encounters import Approach, iso_to_jd, refine, relative_states, satrec

CHUNK = 360  # samples propagated at once: an hour at 10 s


def catalog_approaches(element_sets, start, days, threshold_km, step_s=10.0):
    sats = [satrec(lines) for lines in element_sets]
    n = len(sats)
    whole, fraction = iso_to_jd(start)
    duration = days * 86400.0
    seconds = np.append(np.arange(0.0, duration, step_s), duration)
    array = SatrecArray(sats)
    brackets = set()  # (i, j, k): the range rate turns across samples k, k + 1
    for first in range(0, seconds.size - 1, CHUNK):
        # One sample of overlap: every interval lies inside one chunk.
        t = seconds[first:first + CHUNK + 1]
        errors, r, v = array.sgp4(np.full(t.size, whole), fraction + t / 86400.0)
        ok = errors == 0
        fastest = float(np.max(np.where(ok, np.linalg.norm(v, axis=2), 0.0)))
        # Speeds change by under 0.1 km/s within a step.
        reach = threshold_km + step_s * (fastest + 0.1)
        hits = []
        for k in range(t.size):
            alive = np.flatnonzero(ok[:, k])
            pairs = cKDTree(r[alive, k]).query_pairs(reach, output_type="ndarray")
            if pairs.size:
                a, b = alive[pairs[:, 0]], alive[pairs[:, 1]]
                hits.append(np.column_stack((np.minimum(a, b), np.maximum(a, b),
                                             np.full(a.size, k))))
        if not hits:
            continue
        hits = np.concatenate(hits)
        # The intervals on both sides of each hit sample.
        intervals = np.concatenate((hits - [0, 0, 1], hits))
        intervals = intervals[(intervals[:, 2] >= 0) & (intervals[:, 2] < t.size - 1)]
        keys = np.unique((intervals[:, 0] * n + intervals[:, 1]) * (CHUNK + 1) + intervals[:, 2])
        k = keys % (CHUNK + 1)
        i, j = np.divmod(keys // (CHUNK + 1), n)
        usable = ok[i, k] & ok[j, k] & ok[i, k + 1] & ok[j, k + 1]
        rate0 = np.einsum("ij,ij->i", r[j, k] - r[i, k], v[j, k] - v[i, k])
        rate1 = np.einsum("ij,ij->i", r[j, k + 1] - r[i, k + 1], v[j, k + 1] - v[i, k + 1])
        turning = usable & (rate0 < 0.0) & (rate1 >= 0.0)
        brackets.update(zip(i[turning].tolist(), j[turning].tolist(),
                            (k[turning] + first).tolist()))
    out = {}
    for i, j, k in sorted(brackets):
        tca = refine(sats[i], sats[j], whole, fraction, seconds[k], seconds[k + 1])
        (rel,), (vel,) = relative_states(sats[i], sats[j], whole, fraction, tca)
        distance = float(np.linalg.norm(rel))
        if distance < threshold_km:
            out.setdefault((i, j), []).append(
                Approach(whole + (fraction + tca / 86400.0), distance,
                         float(np.linalg.norm(vel)), False, float(tca)))
    return out
