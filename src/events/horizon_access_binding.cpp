/*
 * Binds horizon access results to Python and exports them as tables. HorizonAccess exposes
 * settable start, end and culmination views alongside read-only identity fields.
 * HorizonAccessReport adds to_numpy and to_pandas, both built from the rows that
 * horizon_access_rows orders. Three entry points, for ephemerides, for one satellite over several
 * observatories and for a constellation over one site, hand their arguments to the core searches
 * and unwrap the results.
 */
#include "events/horizon_access_binding.h"

#include <limits>
#include <string>

#include "events/constellation_access.h"
#include "events/horizon_access_rows.h"
#include "events/true_state_access.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"
#include "lib/python/progress.h"

namespace qv::py {
namespace {

// The field list and order here must match the columns that access_records builds and passes to
// records_array.
constexpr const char* kToNumpyDoc = R"(The accesses as one NumPy structured array, a row per window.

Rows by rise, then the satellite's catalogue number (then the ids),
whatever order the search found them in. Fields:

- rise, culmination, set (datetime64[ns]): the window's start, highest
  point and end, UTC (a TAI window is converted; a UT1 or TT window has no
  UTC reading and raises RuntimeError)
- max_elevation (deg): the elevation at the culmination
- rise_azimuth, culmination_azimuth, set_azimuth (deg)
- culmination_range (km; NaN where the view has no range)
- satellite_norad_id (int32; 99999 for none), satellite_name (str; empty
  for none)
- satellite_id, observatory_id (str): the ids, to find them again

    >>> records = passes.to_numpy()
    >>> minutes = (records["set"] - records["rise"]) / numpy.timedelta64(1, "m")
    >>> bool((records["max_elevation"] >= 10.0).all()), bool((minutes > 0).all())
    (True, True)
)";

constexpr const char* kToPandasDoc = R"(The accesses as a pandas DataFrame (needs pandas).

Columns and rows as to_numpy(), with rise, culmination and set UTC-aware
datetime columns.

    >>> frame = passes.to_pandas()
    >>> str(frame["rise"].dt.tz), list(frame.columns[:4])
    ('UTC', ['rise', 'culmination', 'set', 'max_elevation'])
)";

// Builds twelve columns in lockstep: each row appends exactly one value to every column, so index
// i of each column describes the same window. horizon_access_rows supplies the row order and the
// nanosecond times.
nb::object access_records(const HorizonAccessReport& r) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const auto rows = unwrap(horizon_access_rows(r.accesses));
  Column rise{"rise", "M8[ns]", {}}, culmination{"culmination", "M8[ns]", {}};
  Column set{"set", "M8[ns]", {}}, max_elevation{"max_elevation", "f8", {}};
  Column rise_azimuth{"rise_azimuth", "f8", {}};
  Column culmination_azimuth{"culmination_azimuth", "f8", {}};
  Column set_azimuth{"set_azimuth", "f8", {}};
  Column culmination_range{"culmination_range", "f8", {}};
  Column number{"satellite_norad_id", "i4", {}}, name{"satellite_name", "str", {}};
  Column satellite{"satellite_id", "str", {}}, observatory{"observatory_id", "str", {}};
  for (const HorizonAccessRow& row : rows) {
    // row.record points back into r.accesses because the rows may be reordered by rise and
    // catalogue number, so the loop position cannot be used.
    const HorizonAccess& a = r.accesses[row.record];
    rise.values.append(row.rise_unix_ns);
    culmination.values.append(row.culmination_unix_ns);
    set.values.append(row.set_unix_ns);
    max_elevation.values.append(a.culmination.elements.elevation);
    rise_azimuth.values.append(a.start.elements.azimuth);
    culmination_azimuth.values.append(a.culmination.elements.azimuth);
    set_azimuth.values.append(a.end.elements.azimuth);
    // A view without a range becomes NaN and a missing name an empty string, so every column keeps
    // the same length.
    culmination_range.values.append(a.culmination.elements.range.value_or(kNaN));
    number.values.append(a.satellite_norad_id);
    name.values.append(column_text(a.satellite_name.value_or("")));
    satellite.values.append(column_text(a.satellite_id));
    observatory.values.append(column_text(a.observatory_id));
  }
  // The order of this list fixes the field order of the structured array, and to_pandas inherits
  // it.
  return records_array({rise, culmination, set, max_elevation, rise_azimuth,
                        culmination_azimuth, set_azimuth, culmination_range, number, name,
                        satellite, observatory});
}

nb::object access_frame(const HorizonAccessReport& r) {
  // Reuses the structured array and names the three datetime64 columns that become UTC-aware.
  return utc_data_frame(access_records(r), {"rise", "culmination", "set"});
}

}  // namespace

void bind_horizon_access(nb::module_& m) {
  using A = HorizonAccess;
  auto cls = add_class<A>(m, "HorizonAccess",
      "One window in which a satellite stands at or above a minimum elevation from a "
      "ground site: the horizon views at its start, its highest point and its end.");
  // Start, end and culmination take setters that replace the whole view; the id, number and name
  // fields below are read-only.
  def_property(
      cls, "start", [](const A& a) { return a.start; }, [](A& a, HorizonState s) { a.start = s; },
      "The view at the start of the window.");
  def_property(
      cls, "end", [](const A& a) { return a.end; }, [](A& a, HorizonState s) { a.end = s; },
      "The view at the end of the window.");
  def_property(
      cls, "culmination", [](const A& a) { return a.culmination; },
      [](A& a, HorizonState s) { a.culmination = s; },
      "The view at the highest point of the window, its epoch the time of that point "
      "(the window's start or end when the elevation is highest there).");
  def_readonly(cls, "satellite_id", [](const A& a) { return a.satellite_id; },
      "Identifier of the satellite.");
  def_readonly(cls, "observatory_id", [](const A& a) { return a.observatory_id; },
      "Identifier of the site.");
  def_readonly(cls, "satellite_norad_id", [](const A& a) { return a.satellite_norad_id; },
      "Catalogue number of the satellite (99999 when it has none).");
  def_readonly(cls, "satellite_name", [](const A& a) { return a.satellite_name; },
      "Name of the satellite, or None (always None from Ephemeris.get_horizon_accesses, "
      "whose tables carry no name).");
}

void bind_horizon_access_report(nb::module_& m) {
  using R = HorizonAccessReport;
  auto cls = add_class<R>(m, "HorizonAccessReport",
      "The access windows found between two epochs above an elevation threshold "
      "(degrees) and at least a minimum duration long.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> report = constellation.get_horizon_access_report(site, start, end, 10.0, "
      "TimeSpan.from_minutes(1))\n"
      "    >>> len(report.accesses), all(a.start.elevation > 9.999 for a in report.accesses)\n"
      "    (150, True)");
  def_readonly(cls, "accesses", [](const R& r) { return r.accesses; },
      "The windows found.");
  def_readonly(cls, "start", [](const R& r) { return r.start; },
      "Start of the searched span.");
  def_readonly(cls, "end", [](const R& r) { return r.end; },
      "End of the searched span.");
  def_readonly(cls, "elevation_threshold", [](const R& r) { return r.elevation_threshold; },
      "Minimum elevation in degrees.");
  def_readonly(cls, "duration_threshold", [](const R& r) { return r.duration_threshold; },
      "Minimum window length.");
  def_method(cls, "to_numpy", &access_records, {}, kToNumpyDoc);
  def_method(cls, "to_pandas", &access_frame, {}, kToPandasDoc);
}

std::optional<std::vector<HorizonAccess>> ephemeris_horizon_accesses(const Ephemeris& satellite,
                                                                     const Ephemeris& sensor,
                                                                     double min_el,
                                                                     const TimeSpan& min_duration) {
  // Thresholds are checked before the search, so an out-of-range elevation or a non-positive
  // duration fails before either table is read.
  unwrap(check_access_thresholds(min_el, min_duration));
  // Passing the same Ephemeris on both sides gives the same handle, which get_horizon_accesses
  // reads under one set of locks. The optional is empty when the sweep had no sample at the start.
  return unwrap(get_horizon_accesses(*satellite.handle, *sensor.handle, min_el, min_duration));
}

std::optional<HorizonAccessReport> satellite_access_report(
    Satellite& satellite, const std::vector<Observatory>& observatories, const Epoch& start,
    const Epoch& end, double min_el, const TimeSpan& min_duration) {
  // Only the Result is unwrapped; the optional from get_observatory_access_report reaches the
  // caller as it is.
  return unwrap(get_observatory_access_report(satellite, observatories, start, end, min_el,
                                              min_duration));
}

HorizonAccessReport constellation_access_report(Constellation& constellation,
                                                const Observatory& site, const Epoch& start,
                                                const Epoch& end, double min_el,
                                                const TimeSpan& min_duration,
                                                std::optional<nb::object> progress) {
  // A missing progress argument becomes None before progress_callback wraps it, so the search
  // receives a callback built from a Python value in every case.
  return unwrap(get_horizon_access_report(constellation, site, start, end, min_el, min_duration,
                                          progress_callback(progress.value_or(nb::none()))));
}

}  // namespace qv::py
