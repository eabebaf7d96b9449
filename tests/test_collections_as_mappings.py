"""Catalogs and constellations as the mappings they are: length, iteration
over keys, membership, and lookup by catalogue number."""

import pytest

from quorvane._quorvane.bodies import Constellation, Satellite
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import TLE

# Two sets of one satellite a day apart (so two entries numbered 25544) and
# one of another.
OLDER = ("1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009",
         "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 10006")
NEWER = ("1 25544U 98067A   24002.50000000  .00016717  00000-0  10270-3 0  9000",
         "2 25544  51.6416 242.4627 0006703 135.5360 325.0288 15.72125391 10011")
OTHER = ("1 90002U          24001.50000000  .00000000  00000-0  20000-4 0    02",
         "2 90002  99.5000  30.0000 0012000  90.0000  10.0000 13.70000000    03")


def tle(lines):
    return TLE.from_lines(*lines)


def catalog():
    c = TLECatalog()
    for lines in (OLDER, NEWER, OTHER):
        c.add(tle(lines))
    return c


def constellation():
    return Constellation.from_tle_catalog(catalog())


def epoch_day(entry):
    day = entry.epoch if isinstance(entry, TLE) else entry.keplerian_state.epoch
    return day.days_since_1950


@pytest.mark.parametrize("make", [catalog, constellation])
def test_len_iteration_and_membership_follow_the_keys(make):
    collection = make()
    keys = collection.keys()
    assert len(collection) == collection.count == 3
    assert sorted(collection) == sorted(keys)
    assert [k for k in collection] and all(k in collection for k in keys)
    assert "no such key" not in collection
    # Not a key at all: not contained, no TypeError (as for a dict).
    assert 25544 not in collection and None not in collection
    assert dict(zip(collection, map(collection.__getitem__, collection)))


@pytest.mark.parametrize("make", [catalog, constellation])
def test_lookup_by_number_prefers_the_latest_epoch(make):
    collection = make()
    found = collection.get_by_norad_id(25544)
    assert found.norad_id == 25544
    assert epoch_day(found) == pytest.approx(27030.5)  # 2024-01-02T12:00, the newer
    assert collection.get_by_norad_id(90002).norad_id == 90002
    assert collection.get_by_norad_id(12345) is None


def test_lookup_by_number_breaks_ties_by_the_smallest_key():
    c = Constellation()
    for key in ("b", "a", "c"):
        member = Satellite.from_tle(tle(OLDER))
        member.name = key
        c[key] = member
    # Same number, same epoch: the smallest key, whatever the map's order.
    assert c.get_by_norad_id(25544).name == "a"
    # A member without an orbit loses to any with one.
    bare = Satellite()
    bare.norad_id = 25544
    bare.name = "0"
    c["0"] = bare
    assert c.get_by_norad_id(25544).name == "a"


def test_iterating_while_changing_the_collection_is_safe():
    c = constellation()
    for key in c:
        c.remove(key)
    assert len(c) == 0 and list(c) == []


@pytest.mark.parametrize("value", ["25544", 2**40, None])
def test_lookup_by_number_refuses_what_is_not_a_catalogue_number(value):
    with pytest.raises((TypeError, OverflowError), match="norad_id"):
        catalog().get_by_norad_id(value)
