import pytest
from sgp4.api import WGS72, Satrec

from quorvane._quorvane.bodies import Constellation, Satellite
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import TLE
from quorvane._quorvane.enums import TimeSystem
from quorvane._quorvane.time import Epoch, TimeSpan

LEO = ("1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
       "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07")
GEO = ("1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
       "2 90004   0.0500  80.0000 0002000 200.0000 100.0000  1.00270000    03")
DAY0 = 27029.5
JD_OF_DAY0 = 2433281.5  # Julian date of day count 0


def utc(day):
    return Epoch.from_days_since_1950(day, TimeSystem.UTC)


@pytest.fixture
def catalog(tmp_path):
    path = tmp_path / "two.tle"
    path.write_text("0 LEO\n" + "\n".join(LEO) + "\n0 GEO\n" + "\n".join(GEO) + "\n")
    return TLECatalog.from_tle_file(str(path))


def test_from_catalog_keeps_keys_name_and_ids(catalog):
    c = Constellation.from_tle_catalog(catalog)
    assert set(c.keys()) == set(catalog.keys()) and c.name == catalog.name
    assert all(c[k].id == k for k in c.keys())
    assert catalog.count == 2


def test_members_are_copies():
    c = Constellation()
    assert c.name is None and c.count == 0 and c.get_states_at_epoch(utc(DAY0)) == {}
    s = Satellite.from_tle(TLE.from_lines(*LEO))
    c.add("k", s)
    got = c.get("k")
    assert got.id == s.id and c.keys() == ["k"]
    got.name = "changed"
    assert c["k"].name is None
    assert c.get("absent") is None
    c.remove("absent")
    with pytest.raises(KeyError, match="Invalid key: absent"):
        c["absent"]
    with pytest.raises(NotImplementedError, match="can't delete item"):
        del c["k"]
    with pytest.raises(TypeError, match="argument 'state'"):
        c["k"] = 5
    c["j"] = s
    assert sorted(c.keys()) == ["j", "k"]
    c.clear()
    assert c.count == 0


def test_bare_member_gives_none_or_nothing():
    c = Constellation()
    c.add("bare", Satellite())
    e0, e1 = utc(DAY0), utc(DAY0 + 0.1)
    assert c.get_states_at_epoch(e0) == {"bare": None}
    assert c.get_ephemeris(e0, e1, TimeSpan.from_minutes(10)) == {"bare": None}
    assert c.get_plot_data(e0, e1, TimeSpan.from_minutes(10)) == {}
    stepped = c.step_to_epoch(e1)
    assert stepped.count == 0 and c.count == 1


@pytest.mark.worker_pool
def test_bulk_operations_match_the_members(catalog):
    c = Constellation.from_tle_catalog(catalog)
    e0, e1 = utc(DAY0), utc(DAY0 + 0.25)
    states = c.get_states_at_epoch(e1)
    assert set(states) == set(c.keys())
    for key, state in states.items():
        direct = c[key].get_state_at_epoch(e1)
        assert (state.position.x, state.velocity.z) == (direct.position.x, direct.velocity.z)
        _, r, v = Satrec.twoline2rv(*catalog[key].lines[-2:], WGS72).sgp4(JD_OF_DAY0, DAY0 + 0.25)
        assert (state.position.x, state.position.y, state.position.z) == pytest.approx(r, abs=1e-6)
        assert (state.velocity.x, state.velocity.y, state.velocity.z) == pytest.approx(v, abs=1e-9)
    first = c.get_ephemeris(e0, e1, TimeSpan.from_minutes(10))
    second = c.get_ephemeris(e0, e1, TimeSpan.from_minutes(10))
    assert {k: e.id for k, e in first.items()} == {k: e.id for k, e in second.items()}
    plots = c.get_plot_data(e0, e1, TimeSpan.from_minutes(60))
    assert set(plots) == set(c.keys())
    assert all(len(p.epochs) == 7 for p in plots.values())  # six hours hourly, both ends

    stepped = c.step_to_epoch(e1)
    assert set(stepped.keys()) == set(c.keys()) and stepped.name == c.name
    for key in c.keys():
        for member in (c[key], stepped[key]):
            assert member.keplerian_state.epoch.days_since_1950 == pytest.approx(DAY0 + 0.25,
                                                                                 abs=1e-8)
    stepped.remove(c.keys()[0])
    assert c.count == 2


@pytest.mark.parametrize("method", ["get_ephemeris", "get_plot_data"])
@pytest.mark.parametrize("end_day, step, message", [
    (DAY0 + 1, TimeSpan.from_minutes(0.0), "positive finite"),
    (DAY0 + 1, TimeSpan.from_minutes(1e-6), "more than 10000000 states"),
])
def test_bulk_sampling_refuses_what_every_member_would(catalog, method, end_day, step, message):
    c = Constellation.from_tle_catalog(catalog)
    with pytest.raises(ValueError, match=message):
        getattr(c, method)(utc(DAY0), utc(end_day), step)
