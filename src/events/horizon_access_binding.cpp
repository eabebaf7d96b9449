#include "events/horizon_access_binding.h"

#include <string>

#include "events/constellation_access.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_horizon_access(nb::module_& m) {
  using A = HorizonAccess;
  auto cls = add_class<A>(m, "HorizonAccess");
  def_property(
      cls, "start", [](const A& a) { return a.start; }, [](A& a, HorizonState s) { a.start = s; });
  def_property(
      cls, "end", [](const A& a) { return a.end; }, [](A& a, HorizonState s) { a.end = s; });
  def_readonly(cls, "satellite_id", [](const A& a) { return a.satellite_id; });
  def_readonly(cls, "observatory_id", [](const A& a) { return a.observatory_id; });
}

void bind_horizon_access_report(nb::module_& m) {
  using R = HorizonAccessReport;
  auto cls = add_class<R>(m, "HorizonAccessReport");
  def_readonly(cls, "accesses", [](const R& r) { return r.accesses; });
  def_readonly(cls, "start", [](const R& r) { return r.start; });
  def_readonly(cls, "end", [](const R& r) { return r.end; });
  def_readonly(cls, "elevation_threshold", [](const R& r) { return r.elevation_threshold; });
  def_readonly(cls, "duration_threshold", [](const R& r) { return r.duration_threshold; });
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
                                                const TimeSpan& min_duration) {
  return unwrap(get_horizon_access_report(constellation, site, start, end, min_el, min_duration),
                PyExc_ValueError);
}

}  // namespace qv::py
