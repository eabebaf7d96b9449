"""The brute-force close-approach reference and its designed encounters: the
cached results are what the reference computes now, each design hits its
distance, and each reported time is a true minimum of the SGP4 distance."""

import math

import numpy as np
import pytest

from encounters import ENCOUNTERS, expected_for, iso_to_jd, reference_closest_approaches, relative_states, satrec


def distances(enc, seconds):
    r, _ = relative_states(satrec(enc.lines_a), satrec(enc.lines_b), *iso_to_jd(enc.start), seconds)
    return np.linalg.norm(r, axis=1)


def main_minimum(enc):
    found = expected_for(enc.lines_a, enc.lines_b, enc.start, enc.end, math.inf)
    return min(found, key=lambda a: abs(a.distance_km - enc.designed_km))


def test_table_holds_every_geometry():
    assert {e.name for e in ENCOUNTERS} == {
        "head_on_leo", "coplanar_drift", "geo_near_miss", "just_under_threshold", "just_over_threshold",
        "nearest_at_window_start", "heo_crossing_leo"}


@pytest.mark.parametrize("enc", ENCOUNTERS, ids=lambda e: e.name)
def test_cached_results_match_a_fresh_run(enc):
    fresh = expected_for(enc.lines_a, enc.lines_b, enc.start, enc.end, enc.threshold_km)
    assert len(fresh) == len(enc.expected) == (0 if enc.designed_km > enc.threshold_km else 1)
    for got, want in zip(fresh, enc.expected):
        assert got.at_boundary == want.at_boundary
        assert got.seconds == pytest.approx(want.seconds, abs=1e-6)
        assert got.distance_km == pytest.approx(want.distance_km, abs=1e-9)
        assert got.relative_speed_km_s == pytest.approx(want.relative_speed_km_s, abs=1e-9)


@pytest.mark.parametrize("enc", ENCOUNTERS, ids=lambda e: e.name)
def test_design_is_hit_at_a_true_minimum(enc):
    tca = main_minimum(enc)
    assert tca.distance_km == pytest.approx(enc.designed_km, abs=1e-3)
    assert tca.at_boundary == (tca.seconds == 0.0) == enc.name.startswith("nearest_at_window_start")
    near = distances(enc, tca.seconds + np.array([-0.1, 0.0, 0.1]))
    assert near[1] == pytest.approx(tca.distance_km, abs=1e-12)
    assert near[2] > near[1] and (tca.at_boundary or near[0] > near[1])
    fine = distances(enc, tca.seconds + np.arange(0.0 if tca.at_boundary else -1.0, 1.0, 1e-3))
    assert fine.min() > tca.distance_km - 1e-9


def test_window_ending_while_approaching_gives_a_boundary_minimum_at_the_end():
    enc = next(e for e in ENCOUNTERS if e.name == "head_on_leo")
    tca = main_minimum(enc)
    whole, fraction = iso_to_jd(enc.start)
    end = (whole, fraction + (tca.seconds - 0.05) / 86400.0)
    (last,) = reference_closest_approaches(enc.lines_a, enc.lines_b, (whole, fraction), end, 10.0)
    assert last.at_boundary and last.seconds == pytest.approx(tca.seconds - 0.05, abs=1e-9)
    assert last.distance_km == pytest.approx(distances(enc, [last.seconds])[0], abs=1e-12)
    assert last.distance_km > tca.distance_km


def test_window_must_end_after_it_starts():
    enc = ENCOUNTERS[0]
    with pytest.raises(ValueError, match="end after"):
        reference_closest_approaches(enc.lines_a, enc.lines_b, iso_to_jd(enc.end), iso_to_jd(enc.start), 5.0)
