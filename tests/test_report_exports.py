"""Array and table exports of close-approach and horizon-access reports: the
same records, in report order, as the object API gives."""

import pathlib

import numpy as np
import pytest

from quorvane._quorvane.bodies import Constellation, Observatory, Satellite
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import TLE
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.events import CloseApproachReport
from quorvane._quorvane.time import Epoch, TimeSpan
from test_satellite import DAY0, ORBITS

CATALOG = pathlib.Path(__file__).resolve().parent.parent / "examples" / "data" / "catalog_2000.tle"
START = 28103.0  # 2026-12-10T00:00 UTC, the screening day of the example file (1950-01-01 is day 1)


@pytest.fixture(scope="module")
def report(tmp_path_factory):
    # The first 400 objects of the example file (its dense shells come first),
    # six hours, 25 km.
    lines = CATALOG.read_text().splitlines()[:1200]
    path = tmp_path_factory.mktemp("catalog") / "part.tle"
    path.write_text("\n".join(lines) + "\n")
    constellation = Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(path)))
    return constellation.get_ca_report_vs_many(Epoch.from_days_since_1950(START, TimeSystem.UTC),
                                               Epoch.from_days_since_1950(START + 0.25,
                                                                          TimeSystem.UTC), 25.0)


def test_to_numpy_holds_the_records_in_report_order(report):
    records = report.to_numpy()
    approaches = report.close_approaches

    assert len(approaches) > 3 and len(records) == len(approaches)
    assert records.dtype.names == ("primary_id", "secondary_id", "epoch", "distance")
    assert records["primary_id"].tolist() == [c.primary_id for c in approaches]
    assert records["secondary_id"].tolist() == [c.secondary_id for c in approaches]
    assert records["epoch"].tolist() == [c.epoch.days_since_1950 for c in approaches]
    assert records["distance"].tolist() == [c.distance for c in approaches]


def test_to_pandas_has_the_columns_of_to_numpy(report):
    pytest.importorskip("pandas")
    frame = report.to_pandas()
    records = report.to_numpy()

    assert list(frame.columns) == ["primary_id", "secondary_id", "epoch", "distance"]
    assert frame["secondary_id"].tolist() == records["secondary_id"].tolist()
    np.testing.assert_array_equal(frame["distance"].to_numpy(), records["distance"])


def test_empty_report_gives_empty_exports():
    empty = CloseApproachReport(Epoch.from_days_since_1950(START, TimeSystem.UTC),
                                Epoch.from_days_since_1950(START + 1.0, TimeSystem.UTC), 5.0)
    records = empty.to_numpy()
    assert records.shape == (0,) and records.dtype.names[-1] == "distance"


def test_horizon_access_exports_hold_the_accesses():
    satellite = Satellite.from_tle(TLE.from_lines(*ORBITS["LEO400"]))
    site = Observatory(40.0, -100.0, 0.3)
    report = satellite.get_observatory_access_report(
        [site], Epoch.from_days_since_1950(DAY0, TimeSystem.UTC),
        Epoch.from_days_since_1950(DAY0 + 1, TimeSystem.UTC), 10.0, TimeSpan.from_minutes(2))
    records = report.to_numpy()
    accesses = report.accesses

    assert len(accesses) >= 2 and len(records) == len(accesses)
    assert records["satellite_id"].tolist() == [a.satellite_id for a in accesses]
    assert records["observatory_id"].tolist() == [site.id] * len(accesses)
    assert records["start"].tolist() == [a.start.epoch.days_since_1950 for a in accesses]
    assert records["end_elevation"].tolist() == [a.end.elevation for a in accesses]
    assert records["start_range"].tolist() == [a.start.range for a in accesses]
    pytest.importorskip("pandas")
    assert report.to_pandas()["end"].tolist() == records["end"].tolist()
