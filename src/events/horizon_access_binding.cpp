#include "events/horizon_access_binding.h"

#include <string>

#include "events/constellation_access.h"
#include "lib/python/binding.h"
#include "lib/python/progress.h"

namespace qv::py {

void bind_horizon_access(nb::module_& m) {
  using A = HorizonAccess;
  auto cls = add_class<A>(m, "HorizonAccess",
      "One window in which a satellite stands at or above a minimum elevation from a "
      "ground site: the horizon views at its start and end.");
  def_property(
      cls, "start", [](const A& a) { return a.start; }, [](A& a, HorizonState s) { a.start = s; },
      "The view at the start of the window.");
  def_property(
      cls, "end", [](const A& a) { return a.end; }, [](A& a, HorizonState s) { a.end = s; },
      "The view at the end of the window.");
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
}

std::optional<std::vector<HorizonAccess>> ephemeris_horizon_accesses(const Ephemeris& satellite,
                                                                     const Ephemeris& sensor,
                                                                     double min_el,
                                                                     const TimeSpan& min_duration) {
  unwrap(check_access_thresholds(min_el, min_duration), PyExc_ValueError);
  return get_horizon_accesses(*satellite.handle, *sensor.handle, min_el, min_duration);
}

std::optional<HorizonAccessReport> satellite_access_report(
    Satellite& satellite, const std::vector<Observatory>& observatories, const Epoch& start,
    const Epoch& end, double min_el, const TimeSpan& min_duration) {
  return unwrap(get_observatory_access_report(satellite, observatories, start, end, min_el,
                                              min_duration),
                PyExc_ValueError);
}

HorizonAccessReport constellation_access_report(Constellation& constellation,
                                                const Observatory& site, const Epoch& start,
                                                const Epoch& end, double min_el,
                                                const TimeSpan& min_duration,
                                                std::optional<nb::object> progress) {
  return unwrap(get_horizon_access_report(constellation, site, start, end, min_el, min_duration,
                                          progress_callback(progress.value_or(nb::none()))),
                PyExc_ValueError);
}

}  // namespace qv::py
