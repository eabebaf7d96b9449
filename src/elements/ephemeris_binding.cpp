#include "elements/ephemeris_binding.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "elements/ephemeris.h"
#include "events/close_approach.h"
#include "events/horizon_access_binding.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_ephemeris(nb::module_& m) {
  auto cls = add_constructible_class<Ephemeris>(m, "Ephemeris",
      "A time-ordered table of one body's TEME states with interpolation at any epoch "
      "(cubic Hermite between stored states).\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> eph = satellite.get_ephemeris(start, end, TimeSpan.from_minutes(10))\n"
      "    >>> eph.get_state_at_epoch(start + TimeSpan.from_minutes(5)).position");
  def_init(
      cls,
      [](std::string satellite_id, std::optional<std::int32_t> norad_id, CartesianState state) {
        return Ephemeris{unwrap(EphemerisHandle::create(std::move(satellite_id), norad_id, state),
                                PyExc_ValueError)};
      },
      {"satellite_id", "norad_id", "state"},
      "A table holding `state` (converted to TEME) for the satellite `satellite_id`; "
      "`norad_id` None stands for 99999.");
  def_readonly(cls, "id", [](const Ephemeris& e) { return e.handle->id(); },
      "The table's identifier (UUID text).");
  def_readonly(cls, "satellite_id", [](const Ephemeris& e) { return e.handle->satellite_id(); },
      "Identifier of the satellite the states belong to.");
  def_readonly(cls, "norad_id", [](const Ephemeris& e) { return e.handle->norad_id(); },
      "Catalogue number of the satellite.");
  def_readonly(cls, "number_of_states",
               [](const Ephemeris& e) { return e.handle->number_of_states(); },
      "Number of stored states.");
  def_method(
      cls, "get_state_at_epoch",
      [](const Ephemeris& e, Epoch epoch) { return e.handle->get_state_at_epoch(epoch); },
      {"epoch"},
      "The stored or interpolated TEME state at `epoch`; None for an empty table.");
  def_method(
      cls, "get_close_approach",
      [](const Ephemeris& e, const Ephemeris& other, double distance_threshold) {
        if (std::isnan(distance_threshold)) {
          raise(PyExc_ValueError, "distance_threshold must be a number of km (got nan)");
        }
        return ephemeris_close_approach(*e.handle, *other.handle, distance_threshold);
      },
      {"other", "distance_threshold"},
      "The closest approach between this table and `other` over their common span when "
      "it is within `distance_threshold` km; None otherwise.");
  def_method(cls, "get_horizon_accesses", &ephemeris_horizon_accesses,
             {"sensor", "min_el", "min_duration"},
      "Windows in which this table's body stands at least `min_el` degrees above the "
      "horizon of the site whose states `sensor` holds, at least `min_duration` long; "
      "None when the tables do not overlap.");
}

}  // namespace qv::py
