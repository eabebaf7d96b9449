"""quorvane.distributed.screen on a two-worker local Dask cluster against the
single-process screening of the same constellation: the same records, in
the same order, with the same bits, whatever the split."""

import pathlib

import numpy as np
import pytest

pytest.importorskip("dask.distributed")

from dask.distributed import Client, LocalCluster  # noqa: E402

from quorvane.distributed import screen  # noqa: E402
from quorvane._quorvane.bodies import Constellation  # noqa: E402
from quorvane._quorvane.bodies import Satellite  # noqa: E402
from quorvane._quorvane.catalogs import TLECatalog  # noqa: E402
from quorvane._quorvane.enums import TimeSystem  # noqa: E402
from quorvane._quorvane.time import Epoch  # noqa: E402

CATALOG = pathlib.Path(__file__).resolve().parent.parent / "examples" / "data" / "catalog_2000.tle"
START = 28103.0  # 2026-12-10T00:00 UTC, the screening day of the example file


def utc(day):
    return Epoch.from_days_since_1950(day, TimeSystem.UTC)


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as c:
        yield c


@pytest.fixture(scope="module")
def constellation():
    return Constellation.from_tle_catalog(TLECatalog.from_tle_file(str(CATALOG)))


@pytest.mark.parametrize("blocks, every_approach", [(None, False), (3, False), (7, True)])
def test_blocks_merge_into_the_single_process_report(client, constellation, blocks,
                                                     every_approach):
    start, end = utc(START), utc(START + 0.25)
    expected = constellation.get_ca_report_vs_many(start, end, 10.0,
                                                   every_approach=every_approach)
    got = screen(constellation, start, end, 10.0, client=client, blocks=blocks,
                 every_approach=every_approach)

    assert len(expected.close_approaches) > 50
    assert got.start.days_since_1950 == START and got.distance_threshold == 10.0
    np.testing.assert_array_equal(got.to_numpy(), expected.to_numpy())
    assert got.close_approaches[0].epoch.time_system == TimeSystem.UTC


def test_numbers_beyond_two_line_text_and_empty_catalogs(client, constellation):
    # Catalogue numbers above 339 999 (as element-set messages give them)
    # have no two-line form: the sets travel as their numbers.
    keys = constellation.keys()[:300]
    big = Constellation()
    for k, key in enumerate(keys):
        tle = constellation[key].to_tle()._with_norad_id(400000 + k)
        big.add(key, Satellite.from_tle(tle))
    start, end = utc(START), utc(START + 0.25)
    expected = big.get_ca_report_vs_many(start, end, 20.0)
    got = screen(big, start, end, 20.0, client=client, blocks=2)
    assert expected.close_approaches
    np.testing.assert_array_equal(got.to_numpy(), expected.to_numpy())
    assert screen(Constellation(), start, end, 5.0, client=client).close_approaches == []


def test_a_worker_whose_pool_is_in_use_still_screens(fresh_python):
    # An in-process cluster shares the caller's pool, already running: a
    # block once failed there outside Dask's reach and the gather hung.
    assert fresh_python(f"""
import numpy as np
import quorvane
from dask.distributed import Client, LocalCluster
from quorvane.distributed import screen
from quorvane._quorvane.bodies import Constellation
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch
c = Constellation.from_tle_catalog(TLECatalog.from_tle_file({str(CATALOG)!r}))
quorvane.propagate(c, np.array([{START}]))
start = Epoch.from_days_since_1950({START}, TimeSystem.UTC)
end = Epoch.from_days_since_1950({START + 0.1}, TimeSystem.UTC)
with LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                  dashboard_address=None) as cluster, Client(cluster) as client:
    got = screen(c, start, end, 5.0, client=client, blocks=2)
want = c.get_ca_report_vs_many(start, end, 5.0)
print(len(got.close_approaches) > 0 and (got.to_numpy() == want.to_numpy()).all())
""") == "True"


@pytest.mark.parametrize("arguments, error, message", [
    (dict(threshold=-1.0), ValueError, "distance_threshold must be a positive"),
    (dict(end=utc(START - 1.0)), ValueError, "end must be after start"),
    (dict(blocks=0), ValueError, "argument 'blocks'"),
    (dict(blocks=65), ValueError, "argument 'blocks'"),
    (dict(catalog=[1, 2]), TypeError, "argument 'catalog'"),
])
def test_bad_arguments_are_refused_before_any_work(client, constellation, arguments, error,
                                                   message):
    call = dict(catalog=constellation, start=utc(START), end=utc(START + 0.1), threshold=5.0,
                client=client)
    call.update(arguments)
    with pytest.raises(error, match=message):
        screen(**call)


def test_package_imports_without_the_distributed_module(fresh_python):
    assert fresh_python(
        "import sys, quorvane; print('quorvane.distributed' in sys.modules, "
        "'dask' in sys.modules)") == "False False"



def test_a_failing_block_is_raised_not_waited_for(fresh_python):
    # A BaseException that is not an Exception (as the library's
    # InternalFault is) never came back from a Dask task: gather hung. In a
    # child process, whose time is limited.
    assert fresh_python(f"""
import quorvane.distributed as distributed
from dask.distributed import Client, LocalCluster
from quorvane._quorvane.bodies import Constellation
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch

class Fault(BaseException):
    pass

real = distributed._quorvane._screen_block

def failing(first, second, *rest):
    if first:
        raise Fault("broken invariant")
    return real(first, second, *rest)

distributed._quorvane._screen_block = failing
c = Constellation.from_tle_catalog(TLECatalog.from_tle_file({str(CATALOG)!r}))
start = Epoch.from_days_since_1950({START}, TimeSystem.UTC)
end = Epoch.from_days_since_1950({START + 0.05}, TimeSystem.UTC)
with LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                  dashboard_address=None) as cluster, Client(cluster) as client:
    try:
        distributed.screen(c, start, end, 5.0, client=client, blocks=2)
    except RuntimeError as error:
        print(error)
""") == "Fault: broken invariant"


def test_catalog_records_carry_names_and_the_geometry_of_their_primary(client):
    # Blocks may list a pair the other way round; the merge orders it and
    # takes the miss vector in the primary's axes after that.
    catalog = TLECatalog.from_tle_file(str(CATALOG))
    constellation = Constellation.from_tle_catalog(catalog)
    start, end = utc(START), utc(START + 0.05)
    got = screen(catalog, start, end, 10.0, client=client, blocks=3)
    assert len(got.close_approaches) > 5
    for approach in got.close_approaches:
        primary = constellation[approach.primary_id]
        assert approach.primary_name == catalog[approach.primary_id].name == primary.name
        assert approach.secondary_norad_id == catalog[approach.secondary_id].norad_id
        alone = primary.get_close_approach(constellation[approach.secondary_id], start, end, 10.0)
        assert alone.relative_speed == pytest.approx(approach.relative_speed, rel=1e-9)
        np.testing.assert_allclose(alone.miss_rtn, approach.miss_rtn, rtol=0, atol=1e-6)


def test_merged_reports_keep_their_element_sets_for_assessment(client):
    catalog = TLECatalog.from_tle_file(str(CATALOG))
    start, end = utc(START), utc(START + 0.05)
    got = screen(catalog, start, end, 10.0, client=client, blocks=3)
    alone = Constellation.from_tle_catalog(catalog).get_ca_report_vs_many(start, end, 10.0)
    sigmas = (0.1, 0.5, 0.1)
    expected = {(a.primary_id, a.secondary_id): p for a, p in
                zip(alone.close_approaches, alone.assess(sigmas, 0.02))}
    for approach, probability in zip(got.close_approaches, got.assess(sigmas, 0.02)):
        key = (approach.primary_id, approach.secondary_id)
        reference = expected.get(key, expected.get(key[::-1]))
        assert probability == pytest.approx(reference, rel=1e-9, abs=1e-300)
