/*
 * Exposes Satellite to Python through the shared binding helpers, mapping accessors to properties
 * and operations to methods with docstrings. Status and Result failures are passed through unwrap,
 * which raises them as Python exceptions, and empty optionals come back as None. The orbit and
 * force-model setters go through the checked C++ setters, so each assignment rebuilds the
 * propagator. The ephemeris and plot methods check their window first, so a bad step or an
 * oversized window raises instead of quietly returning None.
 */
#include "bodies/satellite_binding.h"

#include <cstdint>
#include <optional>
#include <string>

#include "bodies/satellite.h"
#include "events/close_approach_search.h"
#include "events/horizon_access_binding.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_satellite(nb::module_& m) {
  using S = Satellite;
  auto cls = add_constructible_class<S>(m, "Satellite",
      "A propagatable body: identity, an optional orbit, a force model and the SGP4 "
      "propagator that mirrors them.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> sat = Satellite.from_tle(tle)\n"
      "    >>> state = sat.get_state_at_epoch(tle.epoch + TimeSpan.from_hours(2))  # TEME\n"
      "    >>> round(state.position.magnitude, 3)   # km\n"
      "    6732.957");
  def_init(cls, [] { return Satellite(); }, {},
      "A satellite with a new identifier, no orbit, catalogue number 99999 and the "
      "default force model.");
  // from_tle takes its element set by value and moves it into the propagator, so a copy is passed
  // and the Python caller's TLE stays usable.
  def_static(
      cls, "from_tle", [](const TLE& tle) { return S::from_tle(tle.copy()); }, {"tle"},
      "A satellite with the identity, orbit and force model of `tle`, propagated by SGP4.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> sat = Satellite.from_tle(tle)\n"
      "    >>> sat.norad_id, sat.name, round(sat.periapsis, 1)\n"
      "    (25544, None, 6727.0)");
  // The setter stores any text as the identifier; the id is not checked.
  def_property(
      cls, "id", [](const S& s) { return s.id(); }, [](S& s, std::string id) { s.set_id(id); },
      "Identifier (UUID text unless set).");
  def_property(
      cls, "name", [](const S& s) { return s.name(); },
      [](S& s, std::optional<std::string> name) { s.set_name(name); },
      "Name, or None.");
  def_property(
      cls, "norad_id", [](const S& s) { return s.norad_id(); },
      [](S& s, std::int32_t norad_id) { s.set_norad_id(norad_id); },
      "Satellite catalogue number (99999 for none).");
  def_property(
      cls, "keplerian_state", [](const S& s) { return s.keplerian_state(); },
      [](S& s, const KeplerianState& state) {
        // unwrap raises on failure, but the refused state has already been stored, so the property
        // reads back the new state while the propagator keeps the old one.
        unwrap(s.set_keplerian_state(state));
      },
      "The orbit at its epoch, or None; setting it rebuilds the propagator (osculating "
      "states raise ValueError).");
  def_property(
      cls, "force_properties", [](const S& s) { return s.force_properties(); },
      [](S& s, const ForceProperties& fp) {
        // As with the orbit, a refused model stays stored when this raises.
        unwrap(s.set_force_properties(fp));
      },
      "The force model; setting it rebuilds the propagator.");
  // Worked out from the stored orbit on each read; None when there is no orbit.
  def_readonly(cls, "periapsis", [](const S& s) { return s.periapsis(); },
      "Radius of the nearest point of the orbit in km, or None.");
  def_readonly(cls, "apoapsis", [](const S& s) { return s.apoapsis(); },
      "Radius of the farthest point of the orbit in km, or None.");
  def_readonly(cls, "geodetic_position", [](const S& s) { return s.geodetic_position(); },
      "Sub-satellite point at the orbit's epoch (two-body), or None.");
  // Gives None without an orbit and raises when the element set refuses the orbit or force model.
  def_method(cls, "to_tle",
             [](const S& s) { return unwrap(s.to_tle()); }, {},
      "An element set of the satellite's identity, orbit and force model; None without "
      "an orbit.");
  def_method(
      cls, "step_to_epoch",
      [](S& s, const Epoch& epoch) {
        // Only the epoch's day count is handed on, not its time system.
        unwrap(s.step_to_epoch(epoch.days_since_1950));
      },
      {"epoch"},
      "Re-epochs the propagator's element set to `epoch`; ValueError without a "
      "propagator or when the fit fails.");
  def_method(
      cls, "get_state_at_epoch",
      [](const S& s, const Epoch& epoch) { return s.get_state_at_epoch(epoch); }, {"epoch"},
      "TEME position (km) and velocity (km/s) at `epoch`; None without a propagator or "
      "when SGP4 fails.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> state = satellite.get_state_at_epoch(start + TimeSpan.from_minutes(30))\n"
      "    >>> round(state.velocity.magnitude, 4)   # km/s\n"
      "    7.5859");
  def_method(
      cls, "get_ephemeris",
      [](S& s, const Epoch& start, const Epoch& end, const TimeSpan& step) {
        // Runs the step and window checks before any sampling memory is allocated, so an invalid
        // window raises.
        unwrap(S::check_ephemeris_window(start, end, step));
        std::optional<Ephemeris> out;
        // None when the window has no cache key, when there is no propagator, or when a sample
        // cannot be propagated. Otherwise the shared handle is wrapped, so the Python Ephemeris
        // refers to the same data as the satellite's cache.
        if (auto handle = unwrap(s.get_ephemeris(start, end, step))) {
          out = Ephemeris{*handle};
        }
        return out;
      },
      {"start_epoch", "end_epoch", "step"},
      "An ephemeris from `start_epoch` to `end_epoch` on a step of at most `step` (and "
      "at most a quarter of the span); cached for the same arguments. None without a "
      "propagator.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> eph = satellite.get_ephemeris(start, start + TimeSpan.from_days(1), "
      "TimeSpan.from_minutes(10))\n"
      "    >>> eph.number_of_states\n"
      "    145");
  def_method(
      cls, "get_plot_data",
      [](const S& s, const Epoch& start, const Epoch& end, const TimeSpan& step) {
        // get_plot_data returns None when check_plot_window fails, so the check runs here first to
        // raise its message instead.
        unwrap(S::check_plot_window(start, end, step));
        return s.get_plot_data(start, end, step);
      },
      {"start", "end", "step"},
      "Ground track, altitude, elements and radii from `start` to `end` every `step`, as "
      "OrbitPlotData.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> data = satellite.get_plot_data(start, start + TimeSpan.from_hours(3), "
      "TimeSpan.from_minutes(1))\n"
      "    >>> len(data.altitudes), round(max(data.altitudes))   # km\n"
      "    (181, 567)");
  def_method(
      cls, "get_body_angles_at_epoch",
      [](const S& s, const S& other, const Epoch& epoch) {
        // None when either satellite has no propagator or no state at `epoch`, or when the Sun and
        // Moon positions cannot be computed.
        return s.get_body_angles_at_epoch(other, epoch);
      },
      {"other", "epoch"},
      "Angles (degrees) at this satellite between the direction to `other` and the "
      "directions to the Earth, the Sun and the Moon at `epoch`.");
  def_method(
      cls, "get_relative_state_at_epoch",
      [](const S& s, const S& origin, const Epoch& epoch) {
        // None when either satellite lacks a state at `epoch` or the relative-state computation
        // fails.
        return s.get_relative_state_at_epoch(origin, epoch);
      },
      {"origin", "epoch"},
      "This satellite's state relative to `origin` at `epoch`, in the origin's radial, "
      "in-track and cross-track axes (km, km/s).");
  def_method(
      cls, "get_close_approach",
      // Both are borrowed for writing (their ephemeris caches fill).
      [](S& s, S& other, const Epoch& start_epoch, const Epoch& end_epoch,
         double distance_threshold) {
        // unwrap raises a search failure; a successful search with no approach inside the
        // threshold comes back as None.
        return unwrap(
            satellite_close_approach(s, other, start_epoch, end_epoch, distance_threshold));
      },
      {"other", "start_epoch", "end_epoch", "distance_threshold"},
      "The closest approach (km) of `other` to this satellite between `start_epoch` and "
      "`end_epoch` when it comes within `distance_threshold` km; None otherwise.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> a = constellation.get_by_norad_id(closest.primary_norad_id)\n"
      "    >>> b = constellation.get_by_norad_id(closest.secondary_norad_id)\n"
      "    >>> approach = a.get_close_approach(b, start, end, 25.0)\n"
      "    >>> approach.epoch.to_iso() == closest.epoch.to_iso()\n"
      "    True");
  def_method(cls, "get_observatory_access_report", &satellite_access_report,
             {"observatories", "start", "end", "min_el", "min_duration"},
      "Windows between `start` and `end` in which this satellite stands at least "
      "`min_el` degrees above the horizon of each of `observatories`, at least "
      "`min_duration` long; None without a propagator or a state at `start`. Rises, "
      "culminations and sets are found on SGP4 states sampled every `min_duration`, "
      "as in Constellation.get_horizon_access_report.");
}

}  // namespace qv::py
