import math

import erfa
import numpy as np
import pytest
from sgp4.api import WGS72, Satrec

import quorvane
from quorvane._quorvane.bodies import Constellation, Observatory, Satellite
from quorvane._quorvane.elements import CartesianVector, TLE, TopocentricElements
from quorvane._quorvane.enums import ReferenceFrame, TimeSystem
from quorvane._quorvane.events import FieldOfViewReport
from quorvane._quorvane.time import Epoch
from test_observatory import site_teme
from test_satellite import DAY0, ORBITS, utc, xyz
from test_site_views import JD_OF_DAY0, j2000_to_teme

SITE = Observatory(30.0, 99.0, 0.2)
EPOCH = utc(DAY0 + 0.2)


def sats():
    c = Constellation()
    for orbit in ORBITS:
        c.add("key-" + orbit, Satellite.from_tle(TLE.from_lines(*ORBITS[orbit])))
    c.add("bare", Satellite())
    return c


def pointing_at(orbit):
    view = SITE.get_topocentric_to_satellite(EPOCH, Satellite.from_tle(TLE.from_lines(*ORBITS[orbit])),
                                             ReferenceFrame.TEME)
    return TopocentricElements(view.right_ascension, view.declination)


def test_member_on_the_axis_is_kept_at_threshold_zero():
    report = SITE.get_field_of_view_report(EPOCH, pointing_at("GEO"), 0.0, sats(),
                                           ReferenceFrame.TEME)
    (only,) = report.candidates
    assert only.satellite_id == "key-GEO"
    # The same view as the site's own (checked against sgp4 in test_observatory).
    expected = SITE.get_topocentric_to_satellite(
        EPOCH, Satellite.from_tle(TLE.from_lines(*ORBITS["GEO"])), ReferenceFrame.TEME)
    got = only.direction
    for name in ("right_ascension", "declination", "range", "range_rate",
                 "right_ascension_rate", "declination_rate"):
        assert getattr(got, name) == pytest.approx(getattr(expected, name), rel=1e-12, abs=1e-12)
    assert type(only).__name__ == "FieldOfViewCandidate"
    assert xyz(report.sensor_position) == xyz(SITE.get_state_at_epoch(EPOCH).position)
    assert report.fov_angle == 0.0 and report.reference_frame == ReferenceFrame.TEME


def test_threshold_bounds():
    report = SITE.get_field_of_view_report(EPOCH, pointing_at("GEO"), 180.0, sats(),
                                           ReferenceFrame.TEME)
    assert {c.satellite_id for c in report.candidates} == {"key-" + o for o in ORBITS}


@pytest.mark.parametrize("threshold", [-1.0, -1e-300, 180.5, float("nan"), float("inf")])
def test_angles_outside_a_cone_are_refused(threshold):
    message = "half-angle must be a number of degrees from 0 to 180"
    with pytest.raises(ValueError, match=message):
        SITE.get_field_of_view_report(EPOCH, pointing_at("GEO"), threshold, sats(),
                                      ReferenceFrame.TEME)
    with pytest.raises(ValueError, match=message):
        FieldOfViewReport(EPOCH, CartesianVector(1.0, 2.0, 3.0), TopocentricElements(1.0, 2.0),
                          threshold, ReferenceFrame.TEME)


def test_j2000_changes_only_the_angles():
    c = sats()
    teme = SITE.get_field_of_view_report(EPOCH, pointing_at("GEO"), 180.0, c, ReferenceFrame.TEME)
    j2000 = SITE.get_field_of_view_report(EPOCH, pointing_at("GEO"), 180.0, c,
                                          ReferenceFrame.J2000)
    a = {x.satellite_id: x.direction for x in teme.candidates}
    b = {x.satellite_id: x.direction for x in j2000.candidates}
    assert a.keys() == b.keys()
    to_j2000 = j2000_to_teme(DAY0 + 0.2).T
    for k in a:
        assert a[k].range == b[k].range and a[k].declination_rate == b[k].declination_rate
        ra, dec = erfa.c2s(to_j2000 @ np.array(xyz(a[k].observed_direction)))
        assert (b[k].right_ascension, b[k].declination) == pytest.approx(
            (math.degrees(ra) % 360.0, math.degrees(dec)), abs=1e-8)


@pytest.mark.parametrize("threshold", [30.0, 80.0, 100.0, 115.0])
def test_the_cone_selects_by_angle(threshold):
    # Reference: angles between the sgp4 package's lines of sight from the
    # WGS-84 site, GEO's being the axis (they lie 10 degrees or more apart).
    point = site_teme(30.0, 99.0, 0.2, EPOCH.to_fk5_greenwich_angle())
    sight = {}
    for orbit, lines in ORBITS.items():
        _, r, _ = Satrec.twoline2rv(*lines, WGS72).sgp4(JD_OF_DAY0, DAY0 + 0.2)
        sight[orbit] = (np.array(r) - point) / np.linalg.norm(np.array(r) - point)
    angles = {o: math.degrees(math.acos(min(1.0, d @ sight["GEO"]))) for o, d in sight.items()}
    assert all(abs(a - threshold) > 1.0 for a in angles.values())
    report = SITE.get_field_of_view_report(EPOCH, pointing_at("GEO"), threshold, sats(),
                                           ReferenceFrame.TEME)
    assert {c.satellite_id for c in report.candidates} == {
        "key-" + o for o, a in angles.items() if a <= threshold}


def test_empty_constellation_and_constructor():
    report = SITE.get_field_of_view_report(EPOCH, pointing_at("GEO"), 5.0, Constellation(),
                                           ReferenceFrame.J2000)
    assert report.candidates == []
    made = FieldOfViewReport(EPOCH, CartesianVector(1.0, 2.0, 3.0), TopocentricElements(1.0, 2.0),
                             5.0, ReferenceFrame.TEME)
    assert made.candidates == [] and made.fov_angle == 5.0


@pytest.mark.parametrize("frame", [ReferenceFrame.EFG, ReferenceFrame.ECR])
def test_other_frames_are_refused(frame):
    message = r"^FieldOfViewReport only supports J2000 and TEME reference frames\.$"
    with pytest.raises(ValueError, match=message) as info:
        SITE.get_field_of_view_report(EPOCH, pointing_at("GEO"), 5.0, sats(), frame)
    assert type(info.value) is quorvane.MalformedInputFault
    with pytest.raises(ValueError, match=message) as made:
        FieldOfViewReport(EPOCH, CartesianVector(1.0, 2.0, 3.0), TopocentricElements(1.0, 2.0),
                          5.0, frame)
    assert type(made.value) is quorvane.MalformedInputFault


def test_candidate_class_is_in_no_module():
    from quorvane._quorvane import events
    assert not hasattr(events, "FieldOfViewCandidate")
    assert events.__all__[-3:] == ["HorizonAccess", "HorizonAccessReport", "FieldOfViewReport"]
