"""The examples in the docstrings of the main callables (those README and
examples/ use) run and print what they show, as doctests over a few shared
objects: an element set, a 300-object catalog file, its constellation and a
screening report, a ground site and a small orbit fit."""

import doctest
import pathlib
from datetime import datetime, timezone

import numpy
import pytest

import quorvane
from quorvane import (BatchLeastSquares, Constellation, Epoch, InertialPropagator, Observation,
                      Observatory, ReferenceFrame, Satellite, Sensor, TLE, TLECatalog, TimeSpan,
                      TimeSystem)

CATALOG = pathlib.Path(__file__).resolve().parent.parent / "examples" / "data" / "catalog_2000.tle"
ISS = ("1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009",
       "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 10006")
LEO = ("1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
       "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07")

MAIN = [
    "Epoch", "Epoch.from_iso", "Epoch.from_days_since_1950", "Epoch.from_datetime",
    "Epoch.to_datetime", "Epoch.to_iso", "Epoch.to_system", "TimeSpan",
    "TLE", "TLE.from_lines",
    "InertialPropagator", "InertialPropagator.from_tle",
    "InertialPropagator.get_cartesian_state_at_epoch",
    "CartesianVector", "CartesianState", "CartesianState.to_frame", "KeplerianElements",
    "TLECatalog", "TLECatalog.from_tle_file", "TLECatalog.get_by_norad_id",
    "Constellation", "Constellation.from_tle_catalog", "Constellation.get_states_at_epoch",
    "Constellation.get_ca_report_vs_many", "Constellation.get_ca_report_vs_one",
    "Constellation.get_horizon_access_report",
    "Satellite", "Satellite.from_tle", "Satellite.get_state_at_epoch", "Satellite.get_ephemeris",
    "Satellite.get_plot_data", "Satellite.get_close_approach",
    "Observatory", "Observatory.get_topocentric_to_satellite",
    "Ephemeris", "Ephemeris.to_numpy", "OrbitPlotData", "OrbitPlotData.to_numpy",
    "CloseApproach", "CloseApproachReport.to_numpy", "CloseApproachReport.to_pandas",
    "HorizonAccessReport", "HorizonAccessReport.to_numpy", "HorizonAccessReport.to_pandas",
    "BatchLeastSquares", "propagate",
]


def resolve(dotted):
    obj = quorvane
    for part in dotted.split("."):
        obj = getattr(obj, part)
    return obj


def observations_of(truth, site, sensor, first, minutes):
    """Radar views of `truth` from `site` once a minute while it is up."""
    out = []
    for k in range(minutes):
        epoch = first + TimeSpan.from_minutes(k)
        view = site.get_topocentric_to_satellite(epoch, truth, ReferenceFrame.TEME)
        position = site.get_state_at_epoch(epoch).position
        u = view.observed_direction
        up = (position.x * u.x + position.y * u.y + position.z * u.z) / position.magnitude
        if up > 0.17:  # about 10 degrees of elevation
            view.range_rate = view.right_ascension_rate = view.declination_rate = None
            out.append(Observation(sensor, epoch, view, position))
    return out


@pytest.fixture(scope="module")
def namespace(tmp_path_factory):
    folder = tmp_path_factory.mktemp("doctest")
    (folder / "catalog.tle").write_text("\n".join(CATALOG.read_text().splitlines()[:900]) + "\n")
    tle = TLE.from_lines(*ISS)
    truth = Satellite.from_tle(TLE.from_lines(*LEO))
    epoch = Epoch.from_iso("2024-01-02T00:00:00", TimeSystem.UTC)
    start = Epoch.from_iso("2026-12-10T00:00:00", TimeSystem.UTC)
    end = start + TimeSpan.from_hours(2)
    catalog = TLECatalog.from_tle_file(str(folder / "catalog.tle"))
    catalog.name = "catalog.tle"
    constellation = Constellation.from_tle_catalog(catalog)
    report = constellation.get_ca_report_vs_many(start, end, 25.0)
    site = Observatory(40.0, -105.0, 1.6)
    sensor = Sensor(0.01)
    sensor.range_noise = 0.02
    observations = observations_of(truth, site, sensor, truth.keplerian_state.epoch, 1440)
    a_priori = Satellite.from_tle(truth.to_tle())
    k = a_priori.keplerian_state
    a_priori.keplerian_state = quorvane.KeplerianState(
        k.epoch, quorvane.KeplerianElements(k.semi_major_axis + 1.0, k.eccentricity,
                                            k.inclination, k.raan, k.argument_of_perigee,
                                            k.mean_anomaly + 0.01),
        ReferenceFrame.TEME, k.type)
    satellite = constellation.get_by_norad_id(1021)
    names = {name: getattr(quorvane, name) for name in quorvane.__all__}
    names.update(
        numpy=numpy, datetime=datetime, timezone=timezone, folder=folder, tle=tle,
        satellite=satellite, sat=satellite, epoch=epoch, start=start, end=end, catalog=catalog,
        constellation=constellation, report=report,
        closest=min(report.close_approaches, key=lambda a: a.distance), site=site,
        passes=constellation.get_horizon_access_report(site, start, end, 10.0,
                                                       TimeSpan.from_minutes(1)),
        propagator=InertialPropagator.from_tle(tle),
        ephemeris=satellite.get_ephemeris(start, end, TimeSpan.from_minutes(10)),
        plot_data=satellite.get_plot_data(start, end, TimeSpan.from_minutes(10)),
        observations=observations, a_priori_satellite=a_priori,
        BatchLeastSquares=BatchLeastSquares)
    return names


@pytest.mark.parametrize("dotted", MAIN)
def test_example_runs_and_shows_its_output(dotted, namespace, monkeypatch):
    doc = resolve(dotted).__doc__ or ""
    assert ">>>" in doc, f"{dotted} has no example"
    monkeypatch.chdir(namespace["folder"])
    test = doctest.DocTestParser().get_doctest(doc, dict(namespace), dotted, None, 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    report = []
    runner.run(test, out=report.append)
    assert runner.failures == 0, "".join(report)
