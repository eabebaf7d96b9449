"""Collision probabilities of screened approaches and their conjunction
messages: covariances carried to each approach by SGP4's own motion."""

import math
import pathlib
import re

import numpy as np
import pytest
from sgp4.api import WGS72, Satrec

from quorvane import (CartesianState, CartesianVector, CloseApproachReport, Constellation,
                      Epoch, ReferenceFrame, TLECatalog, TimeSpan, TimeSystem)
from quorvane.conjunction import read_cdm

CATALOG = pathlib.Path(__file__).resolve().parents[1] / "examples" / "data" / "catalog_2000.tle"
START = Epoch.from_iso("2026-12-10T00:00:00", TimeSystem.UTC)
SIGMAS = (0.1, 0.5, 0.1)  # km, RTN
RADIUS = 0.02  # km


@pytest.fixture(scope="module")
def constellation():
    return Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(CATALOG)))


@pytest.fixture(scope="module")
def report(constellation):
    found = constellation.get_ca_report_vs_many(START, START + TimeSpan.from_hours(6.0), 5.0)
    assert len(found.close_approaches) >= 3
    return found


def test_probabilities_in_report_order_reach_the_tables(report):
    probabilities = report.assess(SIGMAS, RADIUS)
    assert probabilities.shape == (len(report.close_approaches),)
    assert np.all((probabilities >= 0) & (probabilities <= 1))
    assert report.collision_probabilities == probabilities.tolist()
    # Tables order rows by time; each row keeps its approach's probability.
    records = report.to_numpy()
    by_pair = {(a.primary_id, a.secondary_id): p
               for a, p in zip(report.close_approaches, probabilities.tolist())}
    assert records["collision_probability"].tolist() == [
        by_pair[pair] for pair in zip(records["primary_id"], records["secondary_id"])]
    frame = report.to_pandas()
    assert frame["collision_probability"].tolist() == records["collision_probability"].tolist()
    # The nearest approaches carry the largest probabilities under equal sigmas.
    distances = np.array([a.distance for a in report.close_approaches])
    assert probabilities[np.argmin(distances)] >= np.median(probabilities)
    copy = CloseApproachReport(report.start, report.end, report.distance_threshold)
    copy.close_approaches = report.close_approaches
    assert copy.collision_probabilities is None


def test_replacing_the_approaches_drops_the_probabilities(report, constellation):
    again = constellation.get_ca_report_vs_many(START, START + TimeSpan.from_hours(6.0), 5.0)
    again.assess(SIGMAS, RADIUS)
    again.close_approaches = again.close_approaches[:1]
    assert again.collision_probabilities is None
    assert "collision_probability" not in again.to_numpy().dtype.names
    assert len(again.assess(SIGMAS, RADIUS)) == 1


def teme_to_j2000(epoch, vector):
    state = CartesianState(epoch, CartesianVector(*vector[:3]), CartesianVector(*vector[3:]),
                           ReferenceFrame.TEME).to_frame(ReferenceFrame.J2000)
    return np.array([state.position.x, state.position.y, state.position.z,
                     state.velocity.x, state.velocity.y, state.velocity.z])


def sgp4_state(satrec, day):
    jd = day + 2433281.5
    error, r, v = satrec.sgp4(math.floor(jd), jd - math.floor(jd))
    assert error == 0
    return np.array([*r, *v])


def test_covariance_follows_sgp4_from_epoch_to_approach(report, constellation, tmp_path):
    """A rank-one covariance along a small change of the mean elements, made
    with the sgp4 package, arrives at the approach along the change that
    package propagates: SGP4's state transition, whatever the member's
    phase, drift or frame. The change is small enough (metres) that its own
    non-linearity stays below 1e-4 of it over the two days to the approach."""
    def epoch_of(member_id):
        return constellation[member_id].keplerian_state.epoch.days_since_1950

    index = max(range(len(report.close_approaches)), key=lambda k: (
        report.close_approaches[k].epoch.days_since_1950 -
        epoch_of(report.close_approaches[k].secondary_id)))
    approach = report.close_approaches[index]
    member = approach.secondary_id
    nominal = Satrec.twoline2rv(*constellation[member].to_tle().lines)
    epoch_day = nominal.jdsatepoch + nominal.jdsatepochF - 2433281.5
    moved = Satrec()
    moved.sgp4init(WGS72, "i", nominal.satnum, epoch_day, nominal.bstar, nominal.ndot,
                   nominal.nddot, nominal.ecco + 2e-8, nominal.argpo, nominal.inclo + 1e-7,
                   nominal.mo + 2e-7, nominal.no_kozai * (1 + 1e-9), nominal.nodeo - 1e-7)
    epoch = Epoch.from_days_since_1950(epoch_day, TimeSystem.UTC)
    change_at_epoch = teme_to_j2000(epoch, sgp4_state(moved, epoch_day) -
                                    sgp4_state(nominal, epoch_day))
    day = approach.epoch.days_since_1950
    change_at_approach = teme_to_j2000(approach.epoch, sgp4_state(moved, day) -
                                       sgp4_state(nominal, day))
    assert day - epoch_day > 1.0

    def covariances(member_id):
        if member_id == member:
            return np.outer(change_at_epoch, change_at_epoch)
        return np.diag([0.01, 0.04, 0.01, 1e-8, 1e-8, 1e-8])

    paths = report.to_cdm(tmp_path, covariances, RADIUS)
    got = read_cdm(paths[index])[0].objects[1].covariance
    values, vectors = np.linalg.eigh(got)
    carried = vectors[:, -1] * math.sqrt(values[-1])
    carried *= np.sign(carried @ change_at_approach)
    for part in (slice(0, 3), slice(3, 6)):
        error = np.linalg.norm(carried[part] - change_at_approach[part])
        assert error < 3e-4 * np.linalg.norm(change_at_approach[part])


def test_messages_carry_the_approach(report, constellation, tmp_path):
    probabilities = report.assess(SIGMAS, RADIUS)
    paths = report.to_cdm(tmp_path, SIGMAS, RADIUS)
    assert len(paths) == len(report.close_approaches) == len(set(paths))
    for path, approach, probability in zip(paths, report.close_approaches, probabilities):
        message, = read_cdm(path)
        assert message.tca.days_since_1950 == approach.epoch.days_since_1950
        assert message.miss_distance == approach.distance
        assert message.hard_body_radius == RADIUS
        # Messages are worked out in J2000, assess() in the frame of date.
        assert message.reported_collision_probability == pytest.approx(probability, rel=1e-6,
                                                                       abs=1e-300)
        first, second = (o.state.position for o in message.objects)
        separation = math.dist((first.x, first.y, first.z), (second.x, second.y, second.z))
        assert separation == pytest.approx(approach.distance, abs=1e-6)
        assert [o.extra["COVARIANCE_METHOD"] for o in message.objects] == ["DEFAULT"] * 2
        for obj, member in zip(message.objects, (approach.primary_id, approach.secondary_id)):
            assert obj.designator == str(constellation[member].norad_id)
            year = int(obj.extra["INTERNATIONAL_DESIGNATOR"][:4])
            assert re.fullmatch(r"\d{4}-\d{3}[A-Z]{1,3}", obj.extra["INTERNATIONAL_DESIGNATOR"])
            assert 1957 <= year <= 2056
        position_r = float(message.extra["RELATIVE_POSITION_R"]) / 1000.0
        assert abs(position_r) <= approach.distance + 1e-9
        # Turned to RTN and back, the covariance keeps 1e-15 of its largest
        # entry; the far tail of a 1e-47 probability magnifies that to 1e-9.
        assert message.collision_probability() == pytest.approx(probability, rel=1e-7, abs=1e-300)


@pytest.mark.parametrize("covariances, match", [
    ({}, "No covariance given for member"),
    (lambda member: np.eye(3), "must be 6x6"),
    (lambda member: -np.eye(6), "not positive semi-definite"),
    ((0.1, 0.2), "sigmas"),
    ("0.1 0.2 0.3", "covariances must be"),
])
def test_bad_covariances_are_refused(report, covariances, match):
    with pytest.raises((ValueError, TypeError), match=match):
        report.assess(covariances, RADIUS)


@pytest.mark.parametrize("radius", [-0.01, 0.0, float("nan")])
def test_bad_radius_is_refused(report, radius):
    with pytest.raises(ValueError, match="hard_body_radius"):
        report.assess(SIGMAS, radius)


def test_a_report_not_made_by_a_screening_cannot_be_assessed(report):
    made = CloseApproachReport(report.start, report.end, 5.0)
    made.close_approaches = report.close_approaches
    with pytest.raises(ValueError, match="keeps no element sets"):
        made.assess(SIGMAS, RADIUS)
