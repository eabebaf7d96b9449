import errno
import math

import pytest
from sgp4.api import WGS72, Satrec
from sgp4.earth_gravity import wgs72

import quorvane
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import OrbitPlotData, TLE

ISS = ("1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9009",
       "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 10006")
GEO = ("1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
       "2 90004   0.0500  80.0000 0002000 200.0000 100.0000  1.00270000    03")
BROKEN_2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539x 10006"



def write(tmp_path, text, name="cat.tle", mode="w"):
    path = tmp_path / name
    if mode == "wb":
        path.write_bytes(text)
    else:
        path.write_text(text)
    return str(path)


def is_internal_fault(exc):
    """A malformed file: an InternalFault that is also a ValueError."""
    return type(exc) is quorvane.MalformedInputFault


@pytest.mark.parametrize("text, names", [
    ("\n".join(ISS + GEO) + "\n", [None, None]),
    ("\r\n".join(ISS + GEO) + "\r\n", [None, None]),
    ("\n".join(ISS + GEO), [None, None]),
    ("\n".join(line + "   " for line in ISS + GEO) + "\n", [None, None]),
    ("\n".join(ISS + GEO) + "\n\n", [None, None]),             # blank lines after the last
    ("\r\n".join(ISS + GEO) + "\r\n  \r\n\t\r\n", [None, None]),  # record end no record
    ("0 ISS (ZARYA)\n" + "\n".join(ISS) + "\n  GEO BIRD  \n" + "\n".join(GEO) + "\n",
     ["ISS (ZARYA)", "GEO BIRD"]),
])
def test_two_and_three_line_files(tmp_path, text, names):
    catalog = TLECatalog.from_tle_file(write(tmp_path, text))
    assert catalog.count == 2
    by_number = {catalog[k].norad_id: catalog[k] for k in catalog.keys()}
    assert sorted(by_number) == [25544, 90004]
    assert [by_number[25544].name, by_number[90004].name] == names
    for key in catalog.keys():
        assert catalog[key].id == key


def test_name_is_the_path_as_given_and_duplicates_are_two_entries(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    write(tmp_path, "\n".join(ISS + ISS) + "\n", name="dup.tle")
    catalog = TLECatalog.from_tle_file("dup.tle")
    assert catalog.name == "dup.tle"
    assert catalog.count == 2 and len(set(catalog.keys())) == 2


@pytest.mark.parametrize("text, message", [
    ("\n".join(ISS + GEO[:1]) + "\n", "incomplete"),      # truncated last record
    (ISS[0] + "\n", "fewer than two lines"),
    (ISS[0] + "\n\n" + ISS[1] + "\n", "empty"),
    ("x\ny\n", r"Invalid TLE format \(.*cat\.tle, line 2"),
])
def test_layout_faults_are_internal_faults(tmp_path, text, message):
    with pytest.raises(BaseException, match=message) as info:
        TLECatalog.from_tle_file(write(tmp_path, text))
    assert is_internal_fault(info.value)


def test_path_with_a_zero_character_is_refused(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    write(tmp_path, "\n".join(ISS) + "\n", name="x")
    with pytest.raises(ValueError, match="zero character"):
        TLECatalog.from_tle_file("x\0.json.tle")


@pytest.mark.parametrize("content, message", [
    ("\n".join(ISS) + "\n" + GEO[0] + "\n" + BROKEN_2.replace("25544", "90004") + "\n",
     r"line 3\)"),
    ("\n".join(list(ISS) + ["", GEO[0]]) + "\n", r"line 3\)"),  # a blank line shifts the records
    (("\n".join(ISS) + "\n").encode() + b"0 caf\xe9\n" + ("\n".join(GEO) + "\n").encode(),
     "line 3: not UTF-8"),
])
def test_a_broken_record_is_a_value_error_naming_the_line(tmp_path, content, message):
    mode = "wb" if isinstance(content, bytes) else "w"
    with pytest.raises(ValueError, match=message):
        TLECatalog.from_tle_file(write(tmp_path, content, mode=mode))


def test_missing_file_is_an_os_error_naming_the_path(tmp_path):
    path = str(tmp_path / "absent.tle")
    with pytest.raises(FileNotFoundError) as info:
        TLECatalog.from_tle_file(path)
    assert info.value.errno == errno.ENOENT and info.value.filename == path
    assert info.value.strerror.startswith("Unable to open file")


def test_entries_are_copies_with_their_own_keys():
    catalog = TLECatalog()
    assert catalog.name is None and catalog.keys() == []
    tle = TLE.from_lines(*ISS)
    catalog.add(tle)
    copy = catalog.get(tle.id)
    assert copy.id == tle.id and copy.lines == tle.lines
    catalog.remove(tle.id)
    catalog.remove(tle.id)  # absent: no error
    assert copy.lines == tle.lines and catalog.get(tle.id) is None
    with pytest.raises(KeyError, match="Invalid key: nope"):
        catalog["nope"]
    catalog.add(tle)
    catalog.clear()
    assert catalog.count == 0
    catalog.name = "mine"
    with pytest.raises(AttributeError, match="can't delete attribute"):
        del catalog.name


def test_plot_data_has_one_sample_per_entry():
    empty = TLECatalog().get_plot_data()
    assert isinstance(empty, OrbitPlotData)
    assert empty.satellite_id == "TLE Catalog" and empty.epochs == []
    catalog = TLECatalog()
    catalog.add(TLE.from_lines(*GEO))
    catalog.name = "belt"
    data = catalog.get_plot_data()
    assert data.satellite_id == "belt" and len(data.radii) == 1
    assert data.epochs == ["2024-01-01T12:00:00.000"]
    # The sgp4 package's Brouwer semi-major axis; the radius of the two-body
    # orbit at the element set's mean anomaly (Kepler's equation by iteration).
    a = Satrec.twoline2rv(*GEO, WGS72).a * wgs72.radiusearthkm
    e, mean_anomaly = 2e-4, math.radians(100.0)
    eccentric = mean_anomaly
    for _ in range(5):
        eccentric = mean_anomaly + e * math.sin(eccentric)
    assert data.semi_major_axes[0] == pytest.approx(a, abs=1e-6)
    assert data.radii[0] == pytest.approx(a * (1.0 - e * math.cos(eccentric)), abs=1e-6)
    assert (data.apogee_radii[0], data.perigee_radii[0]) == pytest.approx((a * (1 + e), a * (1 - e)),
                                                                         abs=1e-6)
