/*
 * Exposes Constellation to Python through the project's binding helpers: construction, keyed
 * access, name and count, and the bulk computations. Each bulk wrapper turns the C++ key/value
 * vectors into dicts with to_dict, and unwrap surfaces a failed Result to Python. Some input would
 * be rejected for every member alike, such as a bad ephemeris or plot window. Those checks run
 * before the bulk call, so they give one error instead of a dict of Nones. Optional progress
 * objects are converted with progress_callback, with None passed on when absent.
 */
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
  auto cls = add_constructible_class<C>(m, "Constellation",
      "A named collection of satellites keyed by text; states, re-epoching, ephemerides, "
      "plot series and close-approach screening run for every member in parallel on the "
      "worker pool.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> constellation = "
      "Constellation.from_tle_catalog(TLECatalog.from_tle_file(\"catalog.tle\"))\n"
      "    >>> len(constellation), constellation.get_by_norad_id(1021).name\n"
      "    (300, 'QSHELL-A 0089')");
  // The only constructor; it takes no arguments and gives a nameless, empty constellation.
  def_init(cls, [] { return C(); }, {},
      "An empty constellation.");
  // Keys are those of the catalog; a later equal key would replace an earlier one, as in insert.
  def_static(
      cls, "from_tle_catalog", [](const TLECatalog& catalog) { return C::from_tle_catalog(catalog); },
      {"catalog"},
      "A satellite per entry of `catalog`, under the entry's key; named after the "
      "catalog.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> constellation = Constellation.from_tle_catalog(catalog)\n"
      "    >>> sorted(constellation) == sorted(catalog)   # the same keys\n"
      "    True");
  // Assigning None clears the name, since the setter takes an optional.
  def_property(
      cls, "name", [](const C& c) { return c.name(); },
      [](C& c, std::optional<std::string> name) { c.set_name(std::move(name)); },
      "The constellation's name, or None.");
  // No Python setter; the count follows add, __setitem__ and the other keyed operations.
  def_readonly(cls, "count", [](const C& c) { return c.count(); },
      "Number of member satellites.");
  // The shared keyed-access helper adds the lookups; assignment and deletion are defined just
  // below.
  def_keyed_access(cls);
  def_method(
      cls, "add",
      [](C& c, const std::string& satellite_id, const Satellite& sat) { c.add(satellite_id, sat); },
      {"satellite_id", "sat"},
      "Stores a copy of `sat` under `satellite_id`, replacing any member there.");
  // Same as add: the satellite is copied, so later changes to the Python object do not reach the
  // member.
  def_method(
      cls, "__setitem__",
      [](C& c, const std::string& satellite_id, const Satellite& state) {
        c.add(satellite_id, state);
      },
      {"satellite_id", "state"});
  // Deletion is refused with NotImplementedError for any key; the argument is taken as a bare
  // handle and never converted, and the C++ remove is not exposed here.
  def_method(
      cls, "__delitem__",
      [](C&, nb::handle) { raise(PyExc_NotImplementedError, "can't delete item"); },
      {"satellite_id"});
  def_method(
      cls, "get_states_at_epoch",
      [](C& c, const Epoch& epoch) { return to_dict(c.get_states_at_epoch(epoch)); }, {"epoch"},
      "TEME states (km, km/s) of every member at `epoch`, as {key: CartesianState or "
      "None}.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> states = constellation.get_states_at_epoch(start)\n"
      "    >>> len(states) == len(constellation)\n"
      "    True");
  def_method(
      cls, "step_to_epoch", [](C& c, const Epoch& epoch) { return c.step_to_epoch(epoch); },
      {"epoch"},
      "Re-epochs every member to `epoch` in place; returns a new constellation of copies "
      "of those that succeeded.");
  def_method(
      cls, "get_ephemeris",
      [](C& c, const Epoch& start, const Epoch& end, const TimeSpan& step,
         std::optional<nb::object> progress) {
        // A step or window every member would refuse is the caller's error.
        unwrap(Satellite::check_ephemeris_window(start, end, step));
        // After the window check, the remaining failure is a start that cannot be read in the end
        // epoch's time system.
        auto handles = unwrap(
            c.get_ephemeris(start, end, step, progress_callback(progress.value_or(nb::none()))));
        Constellation::Keyed<std::optional<Ephemeris>> out;
        out.reserve(handles.size());
        for (auto& [key, handle] : handles) {
          // Each shared handle is wrapped in an Ephemeris; a member without one maps to None.
          out.emplace_back(std::move(key), handle ? std::optional(Ephemeris{*handle}) : std::nullopt);
        }
        return to_dict(std::move(out));
      },
      {"start_epoch", "end_epoch", "step_size", opt("progress")},
      "An ephemeris per member from `start_epoch` to `end_epoch` on `step_size`, as "
      "{key: Ephemeris or None}. `progress`, if given, is called as progress(done, total) "
      "on the calling thread as members finish.");
  def_method(
      cls, "get_plot_data",
      [](C& c, const Epoch& start, const Epoch& end, const TimeSpan& step) {
        // As with the ephemeris, a window every member would refuse raises before the parallel
        // run.
        unwrap(Satellite::check_plot_window(start, end, step));
        return to_dict(c.get_plot_data(start, end, step));
      },
      {"start", "end", "step"},
      "Plot series per member from `start` to `end` every `step`, as {key: OrbitPlotData "
      "or None}.");
  def_method(
      cls, "get_ca_report_vs_one",
      [](C& c, Satellite& sat, const Epoch& start, const Epoch& end, double distance_threshold,
         std::optional<nb::object> progress, std::optional<bool> every_approach) {
        // every_approach defaults to false, which keeps only each member's nearest approach; an
        // absent progress object becomes None before conversion.
        return unwrap(ca_report_vs_one(c, sat, start, end, distance_threshold,
                                       progress_callback(progress.value_or(nb::none())),
                                       every_approach.value_or(false)));
      },
      {"sat", "start", "end", "distance_threshold", opt("progress"),
       opt("every_approach")},
      "Close approaches of every member to `sat` between `start` and `end` within "
      "`distance_threshold` km, as a CloseApproachReport: each member's nearest, or with "
      "`every_approach` true every local minimum under the threshold, in member then time "
      "order. Members on `sat`'s own trajectory (equal element-set numbers) are skipped "
      "and counted in `screening_counts`. `progress`, if given, is called as "
      "progress(done, total) on the calling thread.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> sat = constellation.get_by_norad_id(closest.primary_norad_id)\n"
      "    >>> one = constellation.get_ca_report_vs_one(sat, start, end, 25.0)\n"
      "    >>> closest.secondary_norad_id in [a.secondary_norad_id for a in "
      "one.close_approaches]\n"
      "    True");
  def_method(
      cls, "get_ca_report_vs_many",
      [](C& c, const Epoch& start, const Epoch& end, double distance_threshold,
         std::optional<nb::object> progress, std::optional<bool> every_approach) {
        // The many-pairs search takes its optional settings in an Options struct instead of
        // separate arguments.
        screening::Options options;
        options.progress = progress_callback(progress.value_or(nb::none()));
        options.every_approach = every_approach.value_or(false);
        return unwrap(ca_report_vs_many(c, start, end, distance_threshold, options));
      },
      {"start", "end", "distance_threshold", opt("progress"), opt("every_approach")},
      "Close approaches between all member pairs between `start` and `end` within "
      "`distance_threshold` km, as a CloseApproachReport: each pair's nearest, or with "
      "`every_approach` true every local minimum under the threshold, ordered by primary, "
      "secondary and time. Pairs on one trajectory (equal element-set numbers) are skipped "
      "and counted in `screening_counts`. `progress`, if given, is called as "
      "progress(done, total) on the calling thread.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> report = constellation.get_ca_report_vs_many(start, start + "
      "TimeSpan.from_hours(2), 25.0,\n"
      "    ...     progress=lambda done, total: None)\n"
      "    >>> nearest = min(report.close_approaches, key=lambda a: a.distance)\n"
      "    >>> sorted([nearest.primary_norad_id, nearest.secondary_norad_id]), "
      "round(nearest.distance, 3)\n"
      "    ([6303, 11163], 0.473)");
  // Bound straight to constellation_access_report, which holds the argument checks and progress
  // handling.
  def_method(cls, "get_horizon_access_report", &constellation_access_report,
             {"site", "start", "end", "min_el", "min_duration", opt("progress")},
      "Windows between `start` and `end` in which members stand at least `min_el` "
      "degrees above the horizon of `site`, at least `min_duration` long, for every "
      "member in parallel. `progress`, if given, is called as progress(done, total) on "
      "the calling thread as members finish. Rises and sets lie at `min_el` on SGP4's "
      "own elevation (sampled every `min_duration`, refined to 1 microsecond); each "
      "window carries its culmination. ValueError for `min_el` outside -90 to 90, an "
      "`end` not after `start` (read in `start`'s time system) or less than "
      "`min_duration` after it, or a sweep beyond 10 million samples.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> passes = constellation.get_horizon_access_report(site, start, end, 10.0, "
      "TimeSpan.from_minutes(1))\n"
      "    >>> len(passes.accesses)\n"
      "    150");
}

}  // namespace qv::py
