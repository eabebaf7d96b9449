#include "events/horizon_access_binding.h"

#include <limits>
#include <string>

#include "events/constellation_access.h"
#include "events/true_state_access.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"
#include "lib/python/progress.h"

namespace qv::py {
namespace {

constexpr const char* kToNumpyDoc = R"(The accesses as one NumPy structured array, in report order.

Fields: satellite_id, observatory_id (str); start, end (float64: days since
1950 of the access's first and last instants, in their own time system);
start_azimuth, start_elevation, end_azimuth, end_elevation (deg);
start_range, end_range (km, NaN where the view has no range).

    >>> records = report.to_numpy()
    >>> durations_s = (records["end"] - records["start"]) * 86400.0
)";

constexpr const char* kToPandasDoc = R"(The accesses as a pandas DataFrame (needs pandas).

Columns as the fields of to_numpy().
)";

nb::object access_records(const HorizonAccessReport& r) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  Column satellite{"satellite_id", {}}, observatory{"observatory_id", {}};
  Column start{"start", {}}, end{"end", {}};
  Column start_azimuth{"start_azimuth", {}}, start_elevation{"start_elevation", {}};
  Column start_range{"start_range", {}}, end_azimuth{"end_azimuth", {}};
  Column end_elevation{"end_elevation", {}}, end_range{"end_range", {}};
  for (const HorizonAccess& a : r.accesses) {
    satellite.values.append(nb::str(a.satellite_id.data(), a.satellite_id.size()));
    observatory.values.append(nb::str(a.observatory_id.data(), a.observatory_id.size()));
    start.values.append(a.start.epoch.days_since_1950);
    end.values.append(a.end.epoch.days_since_1950);
    start_azimuth.values.append(a.start.elements.azimuth);
    start_elevation.values.append(a.start.elements.elevation);
    start_range.values.append(a.start.elements.range.value_or(kNaN));
    end_azimuth.values.append(a.end.elements.azimuth);
    end_elevation.values.append(a.end.elements.elevation);
    end_range.values.append(a.end.elements.range.value_or(kNaN));
  }
  return records_array({satellite, observatory},
                       {start, end, start_azimuth, start_elevation, start_range, end_azimuth,
                        end_elevation, end_range});
}

nb::object access_frame(const HorizonAccessReport& r) { return data_frame(access_records(r)); }

}  // namespace

void bind_horizon_access(nb::module_& m) {
  using A = HorizonAccess;
  auto cls = add_class<A>(m, "HorizonAccess",
      "One window in which a satellite stands at or above a minimum elevation from a "
      "ground site: the horizon views at its start, its highest point and its end.");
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
      "    >>> [(a.satellite_id, a.start.epoch.to_iso()) for a in report.accesses][:3]");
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
  unwrap(check_access_thresholds(min_el, min_duration));
  return unwrap(get_horizon_accesses(*satellite.handle, *sensor.handle, min_el, min_duration));
}

std::optional<HorizonAccessReport> satellite_access_report(
    Satellite& satellite, const std::vector<Observatory>& observatories, const Epoch& start,
    const Epoch& end, double min_el, const TimeSpan& min_duration) {
  return unwrap(get_observatory_access_report(satellite, observatories, start, end, min_el,
                                              min_duration));
}

HorizonAccessReport constellation_access_report(Constellation& constellation,
                                                const Observatory& site, const Epoch& start,
                                                const Epoch& end, double min_el,
                                                const TimeSpan& min_duration,
                                                std::optional<nb::object> progress) {
  return unwrap(get_horizon_access_report(constellation, site, start, end, min_el, min_duration,
                                          progress_callback(progress.value_or(nb::none()))));
}

}  // namespace qv::py
