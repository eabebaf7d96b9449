#include "bodies/constellation_binding.h"

#include <optional>
#include <string>

#include "bodies/constellation.h"
#include "events/close_approach_search.h"
#include "events/horizon_access_binding.h"
#include "lib/python/binding.h"
#include "lib/python/keyed.h"
#include "lib/python/progress.h"

namespace qv::py {

void bind_constellation(nb::module_& m) {
  using C = Constellation;
  auto cls = add_constructible_class<C>(m, "Constellation");
  def_init(cls, [] { return C(); });
  def_static(
      cls, "from_tle_catalog", [](const TLECatalog& catalog) { return C::from_tle_catalog(catalog); },
      {"catalog"});
  def_property(
      cls, "name", [](const C& c) { return c.name(); },
      [](C& c, std::optional<std::string> name) { c.set_name(std::move(name)); });
  def_readonly(cls, "count", [](const C& c) { return c.count(); });
  def_keyed_access(cls);
  def_method(
      cls, "add",
      [](C& c, const std::string& satellite_id, const Satellite& sat) { c.add(satellite_id, sat); },
      {"satellite_id", "sat"});
  def_method(
      cls, "__setitem__",
      [](C& c, const std::string& satellite_id, const Satellite& state) {
        c.add(satellite_id, state);
      },
      {"satellite_id", "state"});
  def_method(
      cls, "__delitem__",
      [](C&, nb::handle) { raise(PyExc_NotImplementedError, "can't delete item"); },
      {"satellite_id"});
  def_method(
      cls, "get_states_at_epoch",
      [](C& c, const Epoch& epoch) { return to_dict(c.get_states_at_epoch(epoch)); }, {"epoch"});
  def_method(
      cls, "step_to_epoch", [](C& c, const Epoch& epoch) { return c.step_to_epoch(epoch); },
      {"epoch"});
  def_method(
      cls, "get_ephemeris",
      [](C& c, const Epoch& start, const Epoch& end, const TimeSpan& step) {
        // A step or window every member would refuse is the caller's error.
        unwrap(Satellite::check_ephemeris_window(start, end, step), PyExc_ValueError);
        auto handles = unwrap(c.get_ephemeris(start, end, step), PyExc_RuntimeError);
        Constellation::Keyed<std::optional<Ephemeris>> out;
        out.reserve(handles.size());
        for (auto& [key, handle] : handles) {
          out.emplace_back(std::move(key), handle ? std::optional(Ephemeris{*handle}) : std::nullopt);
        }
        return to_dict(std::move(out));
      },
      {"start_epoch", "end_epoch", "step_size"});
  def_method(
      cls, "get_plot_data",
      [](C& c, const Epoch& start, const Epoch& end, const TimeSpan& step) {
        unwrap(Satellite::check_plot_window(start, end, step), PyExc_ValueError);
        return to_dict(c.get_plot_data(start, end, step));
      },
      {"start", "end", "step"});
  def_method(
      cls, "get_ca_report_vs_one",
      [](C& c, Satellite& sat, const Epoch& start, const Epoch& end, double distance_threshold,
         std::optional<nb::object> progress) {
        return unwrap(ca_report_vs_one(c, sat, start, end, distance_threshold,
                                       progress_callback(progress.value_or(nb::none()))),
                      PyExc_ValueError);
      },
      {"sat", "start", "end", "distance_threshold", opt("progress")});
  def_method(
      cls, "get_ca_report_vs_many",
      [](C& c, const Epoch& start, const Epoch& end, double distance_threshold,
         std::optional<nb::object> progress) {
        screening::Options options;
        options.progress = progress_callback(progress.value_or(nb::none()));
        return unwrap(ca_report_vs_many(c, start, end, distance_threshold, options),
                      PyExc_ValueError);
      },
      {"start", "end", "distance_threshold", opt("progress")});
  def_method(cls, "get_horizon_access_report", &constellation_access_report,
             {"site", "start", "end", "min_el", "min_duration"});
}

}  // namespace qv::py
