"""quorvane.propagate: many satellites at many epochs into NumPy arrays.

References: the `sgp4` package (Vallado's SGP4, WGS-72, mode 'a') as a black
box for the states, and the object API for everything the arrays must agree
with (CartesianState.to_frame for frames, itself checked against ERFA and
astropy in the state tests; Epoch for time forms).
Tolerances: the batch kernel agrees with a per-call propagation to 1e-10
relative (under 1e-5 km at GEO distance); the per-call path agrees with the
`sgp4` package to 1e-6 km near Earth and 1e-5 km in deep space. Frames are
one composed map per epoch against the link-by-link walk: rounding only.
"""

import threading

import numpy as np
import pytest
from sgp4.api import WGS72, Satrec

import quorvane
from quorvane import propagate
from quorvane._quorvane.bodies import Constellation, Satellite
from quorvane._quorvane.catalogs import TLECatalog
from quorvane._quorvane.elements import CartesianState, CartesianVector, TLE
from quorvane._quorvane.enums import ReferenceFrame, TimeSystem
from quorvane._quorvane.time import Epoch

# Element sets at 2024-01-01 12:00 UTC (day 27029.5): two low orbits, a
# MEO, a GEO and a Molniya-like HEO (the last three deep space).
ORBITS = [
    ("1 90001U          24001.50000000  .00000000  00000-0  10000-3 0    09",
     "2 90001  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07"),
    ("1 90002U          24001.50000000  .00000000  00000-0  20000-4 0    02",
     "2 90002  99.5000  30.0000 0012000  90.0000  10.0000 13.70000000    03"),
    ("1 90003U          24001.50000000  .00000000  00000-0  00000+0 0    06",
     "2 90003  55.0000 120.0000 0100000  40.0000 200.0000  2.00560000    07"),
    ("1 90004U          24001.50000000  .00000000  00000-0  00000+0 0    07",
     "2 90004   0.0500  80.0000 0002000 200.0000 100.0000  1.00270000    03"),
    ("1 90005U          24001.50000000  .00000000  00000-0  00000+0 0    08",
     "2 90005  63.4000 300.0000 7400000 270.0000  10.0000  2.00620000    03"),
]
# Verification sets of the `sgp4` package: one that decays 480 minutes after
# its epoch (2006-06-19 06:25 UTC, day 20624.268) and a 12-hour orbit of the
# same week.
DECAYING = ("1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718",
            "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828")
NEIGHBOUR = ("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
             "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656")
DAY0 = 27029.5
DAYS = DAY0 + np.linspace(-0.5, 2.0, 61)
JD_OF_DAY_0 = 2433281.5  # Julian date of day 0.0 (1949-12-31 00:00 UTC)


def tles():
    return [TLE.from_lines(*lines) for lines in ORBITS]


def reference_states(lines, days):
    """The `sgp4` package at the minutes since epoch our day counts stand for."""
    parsed = Satrec.twoline2rv(*lines, WGS72)
    epoch = parsed.jdsatepoch - JD_OF_DAY_0 + parsed.jdsatepochF
    ref = Satrec()
    ref.sgp4init(WGS72, "a", parsed.satnum, epoch, parsed.bstar, parsed.ndot, parsed.nddot,
                 parsed.ecco, parsed.argpo, parsed.inclo, parsed.mo, parsed.no_kozai,
                 parsed.nodeo)
    out = []
    for day in days:
        error, r, v = ref.sgp4_tsince((day - epoch) * 1440.0)
        out.append((error, list(r) + list(v)))
    return out


def test_states_match_the_sgp4_package():
    states, errors = propagate(tles(), DAYS)

    assert states.shape == (5, 61, 6) and states.dtype == np.float64
    assert errors.shape == (5, 61) and errors.dtype == np.uint8 and not errors.any()
    for s, lines in enumerate(ORBITS):
        expected = np.array([state for _, state in reference_states(lines, DAYS)])
        np.testing.assert_allclose(states[s, :, :3], expected[:, :3], rtol=0, atol=2e-5)
        np.testing.assert_allclose(states[s, :, 3:], expected[:, 3:], rtol=0, atol=2e-8)


def test_satellites_and_element_sets_give_the_states_of_the_object_api():
    sets = tles()
    satellites = [Satellite.from_tle(t) for t in sets]
    from_sets, _ = propagate(sets, DAYS)
    from_satellites, _ = propagate(satellites, DAYS)

    np.testing.assert_array_equal(from_sets, from_satellites)
    for s, satellite in enumerate(satellites):
        for t in (0, 30, 60):
            state = satellite.get_state_at_epoch(Epoch.from_days_since_1950(DAYS[t], TimeSystem.UTC))
            expected = [state.position.x, state.position.y, state.position.z,
                        state.velocity.x, state.velocity.y, state.velocity.z]
            np.testing.assert_allclose(from_sets[s, t], expected, rtol=1e-10, atol=1e-12)


def test_collections_give_rows_in_the_order_of_their_keys(tmp_path):
    path = tmp_path / "five.tle"
    path.write_text("".join(f"{a}\n{b}\n" for a, b in ORBITS))
    catalog = TLECatalog.from_tle_file(str(path))
    constellation = Constellation.from_tle_catalog(catalog)
    constellation.add("no orbit", Satellite())

    from_catalog, _ = propagate(catalog, DAYS)
    from_constellation, errors = propagate(constellation, DAYS)

    expected, _ = propagate([catalog[k] for k in catalog.keys()], DAYS)
    np.testing.assert_array_equal(from_catalog, expected)
    keys = constellation.keys()
    expected, _ = propagate([constellation[k] for k in keys], DAYS)
    np.testing.assert_array_equal(from_constellation, expected)
    assert (errors[keys.index("no orbit")] == 8).all()
    with pytest.raises(ValueError, match="no satellites given"):
        propagate(Constellation(), DAYS)


@pytest.mark.parametrize("frame", [ReferenceFrame.J2000, ReferenceFrame.EFG, ReferenceFrame.ECR])
def test_frames_match_the_conversion_of_each_state(frame):
    teme, _ = propagate(tles(), DAYS)
    turned, errors = propagate(tles(), DAYS, frame=frame)

    assert not errors.any()
    for s in range(len(ORBITS)):
        for t in range(0, len(DAYS), 6):
            x = teme[s, t]
            state = CartesianState(Epoch.from_days_since_1950(DAYS[t], TimeSystem.UTC),
                                   CartesianVector(*x[:3]), CartesianVector(*x[3:]),
                                   ReferenceFrame.TEME).to_frame(frame)
            p, v = state.position, state.velocity
            np.testing.assert_allclose(turned[s, t, :3], [p.x, p.y, p.z], rtol=0, atol=1e-9)
            np.testing.assert_allclose(turned[s, t, 3:], [v.x, v.y, v.z], rtol=0, atol=1e-12)


@pytest.mark.parametrize("frame", [ReferenceFrame.TEME, ReferenceFrame.J2000])
@pytest.mark.parametrize("repeats", [1, 10], ids=["distinct", "recurring"])
def test_zipped_pairs_satellite_k_with_epoch_k(frame, repeats):
    # Recurring satellites are propagated together at all their epochs.
    sets = tles()
    days = DAYS[:5 * repeats]
    grid, _ = propagate(sets, days, frame=frame)
    satellites = [sets[k % 5] for k in range(5 * repeats)]
    zipped, errors = propagate(satellites, days, zipped=True, frame=frame)

    assert zipped.shape == (5 * repeats, 6) and errors.shape == (5 * repeats,)
    assert not errors.any()
    diagonal = grid[np.arange(5 * repeats) % 5, np.arange(5 * repeats)]
    np.testing.assert_allclose(zipped, diagonal, rtol=1e-12, atol=1e-9)


# 2024-01-01T12:00 is day 27029.5; each form below holds the same instants.
INSTANTS = np.array(["2024-01-01T12:00", "2024-01-01T18:30", "2024-01-03T00:00"],
                    dtype="datetime64[m]")
INSTANT_DAYS = [27029.5, 27029.5 + 6.5 / 24.0, 27031.0]


@pytest.mark.parametrize("epochs", [
    pytest.param(np.array(INSTANT_DAYS), id="float64"),
    pytest.param(INSTANT_DAYS, id="list of float"),
    pytest.param(INSTANTS, id="datetime64[m]"),
    pytest.param(INSTANTS.astype("datetime64[ns]"), id="datetime64[ns]"),
    pytest.param(INSTANTS.astype("datetime64[s]").astype("datetime64[5s]"), id="datetime64[5s]"),
    pytest.param(list(INSTANTS), id="list of datetime64"),
    pytest.param([Epoch.from_days_since_1950(d, TimeSystem.UTC) for d in INSTANT_DAYS],
                 id="list of Epoch"),
])
def test_epoch_forms_give_the_same_states(epochs):
    expected, _ = propagate(tles(), np.array(INSTANT_DAYS))
    states, _ = propagate(tles(), epochs)

    np.testing.assert_allclose(states, expected, rtol=0, atol=1e-8)


def test_zone_aware_pandas_times_are_read_as_utc():
    pd = pytest.importorskip("pandas")
    expected, _ = propagate(tles(), np.array(INSTANT_DAYS))
    utc = pd.DatetimeIndex(INSTANTS.astype("datetime64[ns]")).tz_localize("UTC")
    for epochs in (utc, utc.tz_convert("America/Denver"), pd.Series(utc.tz_convert("Asia/Tokyo"))):
        states, _ = propagate(tles(), epochs)
        np.testing.assert_allclose(states, expected, rtol=0, atol=1e-8)
    for naive in (utc.tz_localize(None), pd.Series(utc.tz_localize(None))):
        with pytest.raises(ValueError, match="without a time zone"):
            propagate(tles(), naive)


def test_datetimes_before_1970_and_between_days():
    at = np.array(["1969-12-31T23:59:59.250", "2024-01-01T12:00:00.000"], dtype="datetime64[ms]")
    days = [7306.0 - 0.75 / 86400.0, DAY0]  # 1970-01-01 is day 1 + 20 * 365 + 5 leap days
    near_earth = tles()[:2]  # deep-space resonance would integrate over 54 years
    expected, _ = propagate(near_earth, days)
    states, _ = propagate(near_earth, at)

    np.testing.assert_allclose(states, expected, rtol=0, atol=1e-9)


def test_failures_fill_nan_and_their_code_and_leave_the_others_alone():
    days = 20624.27 + np.arange(0, 720, 60) / 1440.0  # 12 hours from the decaying set's epoch
    satellites = [TLE.from_lines(*DECAYING), TLE.from_lines(*NEIGHBOUR), Satellite()]
    states, errors = propagate(satellites, days)

    expected = [error for error, _ in reference_states(DECAYING, days)]
    assert [int(e) for e in errors[0]] == expected and 6 in expected
    assert np.isnan(states[0][errors[0] != 0]).all()
    assert np.isfinite(states[0][errors[0] == 0]).all()
    assert not errors[1].any() and np.isfinite(states[1]).all()
    assert (errors[2] == 8).all() and np.isnan(states[2]).all()


# Sets at the failure limits: nearly parabolic (near Earth, deep space), a
# perigee inside the Earth (both), and B* 0.5, whose orbit swells to 1e14 km
# and beyond in the year before its epoch.
HOSTILE = [
    ("1 90011U          24001.50000000  .00000000  00000-0  00000+0 0    09",
     "2 90011  51.6000 247.0000 9999999 130.0000 325.0000 15.50000000    07"),
    ("1 90012U          24001.50000000  .00000000  00000-0  00000+0 0    09",
     "2 90012  51.6000 247.0000 9999999 130.0000 325.0000  2.00000000    07"),
    ("1 90013U          24001.50000000  .00000000  00000-0  00000+0 0    09",
     "2 90013  51.6000 247.0000 1000000 130.0000 325.0000 15.50000000    07"),
    ("1 90014U          24001.50000000  .00000000  00000-0  00000+0 0    09",
     "2 90014  51.6000 247.0000 8600000 130.0000 325.0000  2.00000000    07"),
    ("1 90015U          24001.50000000  .00000000  00000-0  50000-0 0    09",
     "2 90015  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07"),
]


@pytest.mark.parametrize("zipped", [False, True], ids=["grid", "zipped"])
def test_failures_are_those_of_single_satellite_propagation(zipped):
    sets = [TLE.from_lines(*lines) for lines in HOSTILE]
    days = DAY0 + np.linspace(-400.0, 10.0, 1500)
    if zipped:
        satellites = [sets[k % len(sets)] for k in range(len(days))]
        states, errors = propagate(satellites, days, zipped=True)
        pairs = [(k % len(sets), day, states[k], errors[k]) for k, day in enumerate(days)]
    else:
        states, errors = propagate(sets, days)
        pairs = [(s, day, states[s, t], errors[s, t]) for s in range(len(sets))
                 for t, day in enumerate(days)]
    singles = [Satellite.from_tle(tle) for tle in sets]
    for s, day, state, error in pairs:
        single = singles[s].get_state_at_epoch(Epoch.from_days_since_1950(day, TimeSystem.UTC))
        assert (single is None) == (error != 0)
        if single is not None and np.linalg.norm(state[:3]) < 1e5:
            r, v = single.position, single.velocity
            expected = np.array([r.x, r.y, r.z, v.x, v.y, v.z])
            # The kernel's agreement with the per-call path: 1e-10 of the size.
            assert np.linalg.norm(state[:3] - expected[:3]) <= 1e-10 * r.magnitude
            assert np.linalg.norm(state[3:] - expected[3:]) <= 1e-10 * v.magnitude
    assert {int(e) for e in np.unique(errors)} >= {0, 1, 4, 6}


def test_out_arrays_are_filled_and_returned():
    expected, expected_errors = propagate(tles(), DAYS)
    states = np.full((5, 61, 6), -1.0)
    errors = np.full((5, 61), 99, dtype=np.uint8)

    got = propagate(tles(), DAYS, out=states)
    assert got[0] is states
    np.testing.assert_array_equal(states, expected)
    got = propagate(tles(), DAYS[:5], zipped=True, out=(states[0, :5], errors[0, :5]))
    assert got[0].base is states and not errors[0, :5].any()


def test_large_results_never_share_memory_with_live_arrays():
    # Above 16 MB, result memory released by Python is reused by later calls.
    days = DAY0 + np.arange(80000) / 86400.0
    first, _ = propagate(tles(), days)
    kept = first.copy()
    second, _ = propagate(tles(), days[::-1].copy())
    assert not np.shares_memory(first, second)
    np.testing.assert_array_equal(first, kept)
    np.testing.assert_array_equal(second[:, ::-1], kept)
    del first
    third, _ = propagate(tles(), days)
    np.testing.assert_array_equal(third, kept)
    assert not np.shares_memory(second, third)


def _good():
    return {"satellites": tles()[:2], "epochs": np.array(INSTANT_DAYS)}


BAD_INPUT = [
    ("epochs", np.zeros((3, 1)), ValueError, "1-D array"),
    ("epochs", np.float64(DAY0), ValueError, "1-D array"),
    ("epochs", np.arange(3), TypeError, "dtype int64"),
    ("epochs", np.array([DAY0], dtype=np.float32), ValueError,
     "float32 cannot hold day counts to a microsecond; pass float64 .* or datetime64"),
    ("epochs", [np.float16(DAY0 / 8)], ValueError, "float16 cannot hold"),
    ("epochs", np.array(["a", "b"]), TypeError, "dtype <U1"),
    ("epochs", "27029.5", TypeError, "got str"),
    ("epochs", np.array([DAY0, np.nan]), ValueError, "epoch 1 is not a finite number"),
    ("epochs", np.array([DAY0, np.inf]), ValueError, "epoch 1 is not a finite number"),
    ("epochs", np.array(["2024-01-01", "NaT"], dtype="datetime64[D]"), ValueError,
     "epoch 1 is NaT"),
    ("epochs", [Epoch.from_days_since_1950(DAY0, TimeSystem.UTC), DAY0], TypeError,
     "item 1 is float, expected Epoch"),
    ("satellites", [], ValueError, "no satellites given"),
    ("satellites", TLE.from_lines(*ORBITS[0]), TypeError,
     "expected a Constellation, a TLECatalog or a sequence of TLE or Satellite, got .*TLE"),
    ("satellites", [TLE.from_lines(*ORBITS[0]), 7], TypeError, "item 1 is int"),
    ("frame", 3, TypeError, "argument 'frame'"),
    ("zipped", "yes", TypeError, "argument 'zipped'"),
    ("zipped", True, ValueError, "one epoch per satellite"),
    ("out", np.zeros((2, 3, 5)), ValueError, r"shape \(2, 3, 6\), got \(2, 3, 5\)"),
    ("out", np.zeros((2, 3, 6), dtype=np.float32), TypeError, "float64 array, got dtype float32"),
    ("out", np.zeros((2, 6, 6))[:, ::2], ValueError, "C-contiguous"),
    ("out", [np.zeros((2, 3, 6)), np.zeros((2, 3))], TypeError, "uint8 array, got dtype float64"),
    ("out", (np.zeros((2, 3, 6)),), TypeError, "pair .states, errors., got a tuple of 1 items"),
    ("out", [[0.0] * 6] * 6, TypeError, "got a list of 6 items"),
    ("out", {"states": None}, TypeError, "float64 array, got dict"),
]


@pytest.mark.parametrize("argument,value,error,message", BAD_INPUT,
                         ids=[f"{a}-{i}" for i, (a, *_rest) in enumerate(BAD_INPUT)])
def test_bad_input_raises_and_writes_nothing(argument, value, error, message):
    arguments = _good()
    arguments[argument] = value
    with pytest.raises(error, match=message):
        propagate(**arguments)


def test_results_beyond_the_allocation_limit_need_out_arrays():
    # 2**26 states is the documented limit: 2**13 satellites at one epoch
    # more than 2**13 are refused before anything is allocated.
    satellites = tles()[:1] * 2**13
    days = DAY0 + np.arange(2**13 + 1) / 1440.0
    with pytest.raises(ValueError, match=r"67117056 states .*out=\(states, errors\).*chunks"):
        propagate(satellites, days)
    states, errors = propagate(satellites[:2], days[:4], out=np.empty((2, 4, 6)))
    assert states.shape == (2, 4, 6) and not errors.any()


def test_read_only_out_and_refused_call_leave_the_array_untouched():
    states = np.full((2, 3, 6), -1.0)
    states.flags.writeable = False
    with pytest.raises(ValueError, match="writeable"):
        propagate(tles()[:2], INSTANT_DAYS, out=states)
    writable = np.full((2, 3, 6), -1.0)
    with pytest.raises(ValueError, match="not a finite number"):
        propagate(tles()[:2], [DAY0, np.nan, DAY0], out=writable)
    assert (writable == -1.0).all()


def test_concurrent_calls_share_element_sets():
    sets = tles()
    expected, _ = propagate(sets, DAYS)
    results, failures = [], []

    def run():
        try:
            for _ in range(20):
                results.append(propagate(sets, DAYS)[0])
        except Exception as error:  # reported below
            failures.append(error)

    threads = [threading.Thread(target=run) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not failures and len(results) == 80
    assert all(np.array_equal(r, expected) for r in results)


def test_exported_from_the_package_with_its_signature():
    assert "propagate" in quorvane.__all__ and quorvane.propagate is propagate
    assert propagate.__doc__.startswith(
        "propagate(satellites, epochs, *, zipped=False, frame=ReferenceFrame.TEME, out=None)")
