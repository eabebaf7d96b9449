/*
 * Backs the Python propagate function: it turns the satellites argument into SGP4 keys, the epochs
 * argument into UTC day counts since 1950, and the out argument into raw float64 and uint8
 * buffers, then hands all three to bulk::propagate with the interpreter lock released. Arguments
 * are read and checked before any caller buffer is written, so a bad argument raises without
 * touching caller arrays. The Sgp4Leases, the list of sequence members and the borrow::Held set
 * are created in propagate and live until it returns, outliving the unlocked call that uses the
 * keys.
 */
#include "propagation/bulk_propagation_binding.h"

#include <nanobind/ndarray.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bodies/constellation.h"
#include "bodies/satellite.h"
#include "catalogs/tle_catalog.h"
#include "elements/tle.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"
#include "propagation/bulk_propagation.h"
#include "propagation/sgp4_leases.h"
#include "time/epoch.h"
#include "time/unix_time.h"

namespace qv::py {
namespace {

constexpr const char* kPropagateDoc = R"(Propagate many satellites with SGP4 into NumPy arrays.

satellites: a Constellation or a TLECatalog (rows in the order of its
    keys()), or a sequence of TLE or Satellite objects; not empty.
epochs: days since 1950 UTC as a 1-D float64 array, a 1-D datetime64
    array, zone-aware pandas times (turned to UTC), or a sequence of Epoch
    (day counts read as UTC, as every SGP4 call does). float32 days and
    naive pandas times are refused.
zipped: False for every satellite at every epoch, states of shape
    (n_satellites, n_epochs, 6); True for satellite k at epoch k, shape
    (n, 6), which needs as many epochs as satellites.
frame: ReferenceFrame of the states (TEME, J2000, EFG or ECR), turned as
    CartesianState.to_frame turns a state, with one rotation per epoch.
out: an array to write the states into (float64, C-contiguous, of the
    result's shape), or a pair (states, errors) of such arrays, errors uint8.
    Without it a call allocates at most 2**26 states; larger results need
    out= arrays (numpy.memmap for results beyond memory) or chunks.

Returns (states, errors): position km and velocity km/s (x, y, z, vx, vy,
vz), and a uint8 code per state. The work runs on the worker pool without
the interpreter lock. Failed states are NaN with a non-zero code, the
failure single-satellite propagation reports for that state:
    0 success
    1 mean eccentricity out of range      2 mean motion not positive
    3 perturbed eccentricity out of range 4 negative semi-latus rectum
    6 decayed (below one Earth radius)    7 state not finite (also a resonant
      24-hour or 12-hour set more than 1e5 days from its epoch)
    8 no propagator (a satellite without an orbit, or an element set SGP4
      cannot propagate)
Bad arguments raise TypeError or ValueError before anything is written.

    >>> states, errors = propagate([tle], numpy.array([27029.5, 27029.6]))
    >>> states.shape, errors.tolist()
    ((1, 2, 6), [[0, 0]])
)";

[[noreturn]] void raise_argument(PyObject* type, const char* name, const std::string& what) {
  raise(type, std::string("argument '") + name + "': " + what);
}

std::string type_name_of(nb::handle h) { return nb::type_name(h.type()).c_str(); }

std::string text_of(nb::handle h) { return nb::str(h).c_str(); }

// ---- satellites ------------------------------------------------------------

bulk::Key satellite_key(const Satellite& satellite) {
  // A satellite without a propagator gives kNoKey rather than raising, so it still takes its row.
  // A satellite with a propagator reuses that propagator's key, which InertialPropagator::from_tle
  // has already entered into the SGP4 table.
  return satellite.has_propagator() ? satellite.propagator()->tle().key() : bulk::kNoKey;
}

// Satellite is tried before TLE, and neither allows implicit conversion. A bare TLE gets its key
// through a lease, since nothing else has entered it into the SGP4 table; the index only feeds the
// error text.
bulk::Key key_of(nb::handle item, std::size_t index, Sgp4Leases& leases, borrow::Held& held) {
  Satellite* satellite = nullptr;
  if (nb::try_cast<Satellite*>(item, satellite, false) && satellite != nullptr) {
    held.shared(satellite);
    return satellite_key(*satellite);
  }
  TLE* tle = nullptr;
  if (nb::try_cast<TLE*>(item, tle, false) && tle != nullptr) {
    held.shared(tle);
    return leases.acquire(tle->key());
  }
  // A failed try_cast may leave a Python error pending; it is cleared so that the TypeError raised
  // here is the one reported.
  if (PyErr_Occurred()) PyErr_Clear();
  raise_argument(PyExc_TypeError, "satellites",
                 "item " + std::to_string(index) + " is " + type_name_of(item) +
                     ", expected TLE or Satellite");
}

// The SGP4 keys of the satellites, in order (a collection's in the order of
// its keys()); `items` keeps the members of a sequence alive, `held`
// borrows them (their keys are used with the interpreter lock released).
std::vector<bulk::Key> satellite_keys(nb::handle satellites, Sgp4Leases& leases, nb::list& items,
                                      borrow::Held& held) {
  std::vector<bulk::Key> keys;
  Constellation* constellation = nullptr;
  TLECatalog* catalog = nullptr;
  // Collections are matched before the generic sequence path, so a Constellation or TLECatalog is
  // read in its keys() order rather than iterated.
  if (nb::try_cast<Constellation*>(satellites, constellation, false) && constellation) {
    held.shared(constellation);
    for (const std::string& id : constellation->keys()) {
      keys.push_back(satellite_key(*constellation->find(id)));
    }
  } else if (nb::try_cast<TLECatalog*>(satellites, catalog, false) && catalog) {
    held.shared(catalog);
    for (const std::string& id : catalog->keys()) {
      keys.push_back(leases.acquire(catalog->find(id)->key()));
    }
  } else if (nb::isinstance<nb::str>(satellites) || nb::isinstance<nb::bytes>(satellites) ||
             !PySequence_Check(satellites.ptr())) {
    if (PyErr_Occurred()) PyErr_Clear();
    raise_argument(PyExc_TypeError, "satellites",
                   "expected a Constellation, a TLECatalog or a sequence of TLE or Satellite, "
                   "got " + type_name_of(satellites));
  } else {
    const std::vector<nb::handle> members = sequence_items(satellites, "satellites", items);
    keys.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) keys.push_back(key_of(members[i], i, leases, held));
  }
  // Checked after every path, so an empty Constellation, TLECatalog or list all raise the same
  // ValueError.
  if (keys.empty()) raise_argument(PyExc_ValueError, "satellites", "no satellites given");
  return keys;
}

// ---- epochs ----------------------------------------------------------------

// Ticks per day of the datetime64 units read directly.
std::int64_t ticks_per_day(const std::string& unit) {
  // Only the units listed here are read without conversion; any other unit maps to 0, which tells
  // datetime_days to convert the array first.
  static const std::array<std::pair<const char*, std::int64_t>, 7> kUnits{{
      {"D", 1},
      {"h", 24},
      {"m", 1440},
      {"s", 86400},
      {"ms", 86400000},
      {"us", 86400000000},
      {"ns", 86400000000000},
  }};
  for (const auto& [name, ticks] : kUnits) {
    if (unit == name) return ticks;
  }
  return 0;
}

std::vector<double> datetime_days(nb::object array) {
  nb::object np = numpy_module();
  // numpy.datetime_data gives the dtype's (unit, count), e.g. ('s', 10) for datetime64[10s].
  nb::tuple unit_and_count = nb::borrow<nb::tuple>(np.attr("datetime_data")(array.attr("dtype")));
  std::string unit = nb::cast<std::string>(unit_and_count[0]);
  const long count = nb::cast<long>(unit_and_count[1]);
  if (ticks_per_day(unit) == 0 || count != 1) {
    // Calendar units are whole days; finer ones than ns are cut to ns;
    // multiples of a unit become the unit.
    const bool finer = unit == "ps" || unit == "fs" || unit == "as";
    // For example, datetime64[ps] becomes ns, datetime64[M] or [W] becomes D, and datetime64[10s]
    // becomes plain s. astype rescales the values, so the ticks keep their meaning.
    unit = finer ? "ns" : ticks_per_day(unit) == 0 ? "D" : unit;
    array = array.attr("astype")("datetime64[" + unit + "]");
  }
  const std::int64_t per_day = ticks_per_day(unit);
  // The int64 view gives the raw ticks since the Unix epoch. ascontiguousarray copies a strided
  // input so that the C-contiguous ndarray cast below succeeds.
  nb::object ticks = np.attr("ascontiguousarray")(array.attr("view")("int64"));
  auto view = nb::cast<nb::ndarray<const std::int64_t, nb::ndim<1>, nb::c_contig>>(ticks);
  std::vector<double> days(view.shape(0));
  for (std::size_t i = 0; i < days.size(); ++i) {
    const std::int64_t t = view(i);
    // NaT is stored as the smallest int64, so it is caught before the arithmetic.
    if (t == INT64_MIN) {
      raise_argument(PyExc_ValueError, "epochs", "epoch " + std::to_string(i) + " is NaT");
    }
    // C++ division truncates toward zero, so this adjusts to floor division and keeps the fraction
    // in [0, 1). With s units, t = -1 gives whole 0 and rest -1, which becomes whole -1 and rest
    // 86399: one second before the Unix epoch.
    std::int64_t whole = t / per_day, rest = t % per_day;
    if (rest < 0) {
      rest += per_day;
      --whole;
    }
    // Whole days and the fraction are converted separately so that large nanosecond counts keep
    // their sub-day precision. The sum is then shifted by kUnixEpochDaysSince1950 onto the 1950
    // base.
    days[i] = kUnixEpochDaysSince1950 + static_cast<double>(whole) +
              static_cast<double>(rest) / static_cast<double>(per_day);
  }
  return days;
}

// Reads a 1-D array as day counts. datetime64 goes through datetime_days, floats must be at least
// 8 bytes wide, and any other kind, such as int64, raises TypeError.
std::vector<double> array_days(nb::object array) {
  const auto ndim = nb::cast<std::size_t>(array.attr("ndim"));
  if (ndim != 1) {
    raise_argument(PyExc_ValueError, "epochs",
                   "expected a 1-D array, got " + std::to_string(ndim) + " dimensions");
  }
  const std::string kind = nb::cast<std::string>(array.attr("dtype").attr("kind"));
  if (kind == "M") return datetime_days(array);
  if (kind != "f") {
    raise_argument(PyExc_TypeError, "epochs",
                   "expected float days since 1950 or datetime64 values, got dtype " +
                       text_of(array.attr("dtype")));
  }
  // float32 steps by 169 s at today's day counts; only float64 (or wider)
  // keeps microseconds.
  if (nb::cast<std::size_t>(array.attr("dtype").attr("itemsize")) < sizeof(double)) {
    raise_argument(PyExc_ValueError, "epochs",
                   "dtype " + text_of(array.attr("dtype")) +
                       " cannot hold day counts to a microsecond; pass float64 days since 1950 "
                       "or datetime64 values");
  }
  // Wider floats such as longdouble pass the itemsize check and are narrowed here; a strided array
  // is copied into contiguous form.
  nb::object floats = numpy_module().attr("ascontiguousarray")(array, "float64");
  auto view = nb::cast<nb::ndarray<const double, nb::ndim<1>, nb::c_contig>>(floats);
  return std::vector<double>(view.data(), view.data() + view.shape(0));
}

// pandas times (a DatetimeIndex or a Series): zone-aware ones as UTC
// datetime64; naive ones are refused, since nothing says which zone they
// are in. Anything else is left to the other readers (nullopt).
std::optional<nb::object> pandas_utc_times(nb::handle epochs) {
  // The dtype check comes first, so objects without one return nullopt cheaply; the module prefix
  // then limits this reader to pandas types.
  if (!nb::hasattr(epochs, "dtype")) return std::nullopt;
  nb::object dtype = epochs.attr("dtype");
  const std::string module = nb::cast<std::string>(epochs.type().attr("__module__"));
  if (module.rfind("pandas", 0) != 0) return std::nullopt;
  // A zone-aware pandas dtype has a tz attribute. A Series goes through its .dt accessor and a
  // DatetimeIndex is used directly; tz_convert(None) converts to UTC and drops the zone, leaving a
  // plain datetime64 array for array_days.
  if (nb::hasattr(dtype, "tz")) {
    nb::object times =
        nb::hasattr(epochs, "dt") ? nb::object(epochs.attr("dt")) : nb::borrow(epochs);
    return numpy_module().attr("asarray")(times.attr("tz_convert")(nb::none()));
  }
  // A naive datetime column still has kind M, so it is refused here rather than being read as UTC
  // by the datetime64 path.
  if (nb::hasattr(dtype, "kind") && nb::cast<std::string>(dtype.attr("kind")) == "M") {
    raise_argument(PyExc_ValueError, "epochs",
                   "pandas times without a time zone are ambiguous; give them one first "
                   "(for UTC times, .tz_localize('UTC'))");
  }
  return std::nullopt;
}

// Readers are tried in order: NumPy array, NumPy scalar, pandas times, refusal of str, bytes and
// non-sequences, a sequence of Epoch, then numpy.asarray. An empty sequence reaches asarray and
// comes back as an empty float64 array.
std::vector<double> epoch_days(nb::handle epochs) {
  nb::object np = numpy_module();
  if (nb::isinstance(epochs, np.attr("ndarray"))) return array_days(nb::borrow(epochs));
  // A NumPy scalar is an array of no dimensions, refused as such.
  if (nb::isinstance(epochs, np.attr("generic"))) return array_days(np.attr("asarray")(epochs));
  if (const std::optional<nb::object> utc = pandas_utc_times(epochs)) return array_days(*utc);
  if (nb::isinstance<nb::str>(epochs) || nb::isinstance<nb::bytes>(epochs) ||
      !PySequence_Check(epochs.ptr())) {
    raise_argument(PyExc_TypeError, "epochs",
                   "expected an array of days since 1950 or datetime64 values, or a sequence of "
                   "Epoch, got " + type_name_of(epochs));
  }
  nb::list keep;
  const std::vector<nb::handle> items = sequence_items(epochs, "epochs", keep);
  Epoch* epoch = nullptr;
  // The first item decides the path. [epoch, 27029.5] must be all Epoch and raises TypeError at
  // item 1, while [27029.5, epoch] goes to asarray.
  if (!items.empty() && nb::try_cast<Epoch*>(items[0], epoch, false)) {
    std::vector<double> days;
    days.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!nb::try_cast<Epoch*>(items[i], epoch, false) || epoch == nullptr) {
        raise_argument(PyExc_TypeError, "epochs",
                       "item " + std::to_string(i) + " is " + type_name_of(items[i]) +
                           ", expected Epoch");
      }
      // The Epoch's tag is ignored; its day count is taken as UTC.
      days.push_back(epoch->days_since_1950);
    }
    return days;
  }
  if (PyErr_Occurred()) PyErr_Clear();
  nb::object array;
  try {
    // A list of floats becomes float64 and is accepted; a list of ints becomes an integer array
    // and is refused by array_days.
    array = np.attr("asarray")(epochs);
  } catch (const nb::python_error&) {
    raise_argument(PyExc_TypeError, "epochs",
                   "expected days since 1950, datetime64 values or Epoch objects");
  }
  return array_days(array);
}

// ---- out -------------------------------------------------------------------

std::string shape_text(const std::vector<std::size_t>& shape) {
  // Formats like a Python tuple: {3} gives "(3,)" and {2, 4, 6} gives "(2, 4, 6)".
  std::string text = "(";
  for (std::size_t i = 0; i < shape.size(); ++i) {
    text += (i ? ", " : "") + std::to_string(shape[i]);
  }
  return text + (shape.size() == 1 ? ",)" : ")");
}

// A caller's array: of `dtype`, exactly `shape`, C-contiguous and writeable.
template <class T>
T* caller_array(nb::handle array, const char* dtype, const std::vector<std::size_t>& shape) {
  nb::object np = numpy_module();
  if (!nb::isinstance(array, np.attr("ndarray"))) {
    raise_argument(PyExc_TypeError, "out", std::string("expected a ") + dtype +
                                               " array, got " + type_name_of(array));
  }
  const std::string given = text_of(array.attr("dtype"));
  if (given != dtype) {
    raise_argument(PyExc_TypeError, "out",
                   std::string("expected a ") + dtype + " array, got dtype " + given);
  }
  std::vector<std::size_t> given_shape;
  for (nb::handle n : nb::borrow<nb::tuple>(array.attr("shape"))) {
    given_shape.push_back(nb::cast<std::size_t>(n));
  }
  if (given_shape != shape) {
    raise_argument(PyExc_ValueError, "out",
                   std::string("expected a ") + dtype + " array of shape " + shape_text(shape) +
                       ", got " + shape_text(given_shape));
  }
  nb::handle flags = array.attr("flags");
  if (!nb::cast<bool>(flags.attr("c_contiguous")) || !nb::cast<bool>(flags.attr("writeable"))) {
    raise_argument(PyExc_ValueError, "out", "the array must be C-contiguous and writeable");
  }
  return nb::cast<nb::ndarray<T, nb::c_contig>>(array).data();
}

// states and errors hold the NumPy arrays and keep them alive; the raw pointers point into those
// arrays, and bulk::propagate writes through them.
struct Outputs {
  nb::object states, errors;
  double* state_data = nullptr;
  std::uint8_t* error_data = nullptr;
};

// leading is (n,) when zipped and (n, m) otherwise. The states shape appends kStateSize, and
// entries counts states: 3 satellites by 4 epochs gives entries 12 and states (3, 4, 6).
Outputs outputs(nb::handle out, const std::vector<std::size_t>& leading) {
  std::vector<std::size_t> shape = leading;
  shape.push_back(bulk::kStateSize);
  std::size_t entries = 1;
  for (std::size_t n : leading) entries *= n;
  Outputs o;
  nb::handle states = out, errors;
  // A tuple or list pair is split into states and errors. A single array leaves errors unset, so a
  // fresh errors array is made below.
  if (nb::isinstance<nb::tuple>(out) || nb::isinstance<nb::list>(out)) {
    if (nb::len(out) != 2) {
      raise_argument(PyExc_TypeError, "out",
                     "expected an array or a pair (states, errors), got a " + type_name_of(out) +
                         " of " + std::to_string(nb::len(out)) + " items");
    }
    states = out[0];
    errors = out[1];
  }
  if (out.is_none()) {
    // The size limit applies only to arrays allocated here; caller arrays are not subject to it.
    unwrap(bulk::check_allocation(entries));
    auto fresh = new_array<double>(shape, "float64");
    o.state_data = fresh.data;
    o.states = std::move(fresh.array);
  } else {
    o.state_data = caller_array<double>(states, "float64", shape);
    o.states = nb::borrow(states);
  }
  if (!errors.is_valid()) {
    auto fresh = new_array<std::uint8_t>(leading, "uint8");
    o.error_data = fresh.data;
    o.errors = std::move(fresh.array);
  } else {
    o.error_data = caller_array<std::uint8_t>(errors, "uint8", leading);
    o.errors = nb::borrow(errors);
    const auto s = reinterpret_cast<std::uintptr_t>(o.state_data);
    const auto e = reinterpret_cast<std::uintptr_t>(o.error_data);
    // Half-open byte ranges are compared: errors spans entries bytes and states spans entries * 6
    // * 8 bytes. With entries 12, [e, e+12) and [s, s+576) clash if either starts inside the
    // other.
    if (s < e + entries && e < s + entries * bulk::kStateSize * sizeof(double)) {
      raise_argument(PyExc_ValueError, "out", "the states and errors arrays overlap");
    }
  }
  return o;
}

nb::object propagate(nb::handle satellites, nb::handle epochs, nb::handle zipped_arg,
                     nb::handle frame_arg, nb::handle out) {
  // The keyword arguments are converted first, so a bad zipped or frame raises before any lease is
  // taken.
  const bool zipped = convert_arg<bool>(zipped_arg, "zipped");
  const ReferenceFrame frame = convert_arg<ReferenceFrame>(frame_arg, "frame");
  Sgp4Leases leases;
  nb::list items;
  borrow::Held held;
  const std::vector<bulk::Key> keys = satellite_keys(satellites, leases, items, held);
  const std::vector<double> days = epoch_days(epochs);
  // Day counts are validated before the outputs are set up, which keeps the rule that bad
  // arguments raise before anything is written.
  unwrap(bulk::check_times(days));
  if (zipped && days.size() != keys.size()) {
    raise_argument(PyExc_ValueError, "epochs",
                   "zipped propagation needs one epoch per satellite (" +
                       std::to_string(keys.size()) + " satellites, " +
                       std::to_string(days.size()) + " epochs)");
  }
  const std::vector<std::size_t> leading =
      zipped ? std::vector<std::size_t>{keys.size()}
             : std::vector<std::size_t>{keys.size(), days.size()};
  Outputs o = outputs(out, leading);
  // done is declared outside the block so that unwrap raises the status only after the lock is
  // taken back.
  Status done = ok_status();
  {
    // Inside the block, only key and day vectors and raw pointers are used; the Python objects
    // stay alive through o, items and held in this frame.
    nb::gil_scoped_release unlocked;
    done = bulk::propagate(keys, days, zipped, frame, o.state_data, o.error_data);
  }
  unwrap(done);
  return nb::make_tuple(o.states, o.errors);
}

}  // namespace

void add_bulk_propagation(nb::module_& m) {
  // zipped, frame and out are keyword-only; out accepts None explicitly so the default can be
  // passed back in.
  m.def("propagate", &propagate, nb::arg("satellites"), nb::arg("epochs"), nb::kw_only(),
        nb::arg("zipped") = false, nb::arg("frame") = nb::cast(ReferenceFrame::TEME),
        nb::arg("out").none() = nb::none(),
        nb::sig("def propagate(satellites, epochs, *, zipped=False, frame=ReferenceFrame.TEME, "
                "out=None) -> tuple[numpy.ndarray, numpy.ndarray]"),
        kPropagateDoc);
  present_with_signature(m, "propagate",
                         "(satellites, epochs, *, zipped=False, frame=ReferenceFrame.TEME, "
                         "out=None)");
}

}  // namespace qv::py
