/*
 * Exposes the shared ephemeris table to Python as Ephemeris, each Python object holding a shared
 * reference to one EphemerisHandle, so every holder sees the same states. Construction goes
 * through EphemerisHandle::create, with unwrap passing on either the handle or the failure. The
 * properties, lookups and to_numpy read the table through the handle's own methods or a Reader,
 * which take its read locks. The close-approach and horizon-access calls hand the underlying
 * handles to the events code.
 */
#include "elements/ephemeris_binding.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "elements/ephemeris.h"
#include "events/close_approach.h"
#include "events/horizon_access_binding.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"

namespace qv::py {
namespace {

constexpr const char* kToNumpyDoc = R"(The table as NumPy arrays, copied under the table's read lock.

Returns (epochs, states): float64 arrays of shapes (n,) and (n, 6), the day
count since 1950 of each entry (as stored, whatever its time system) and its
TEME position km and velocity km/s (x, y, z, vx, vy, vz).

    >>> days, states = ephemeris.to_numpy()
    >>> states.shape == (ephemeris.number_of_states, 6)
    True
)";

// One Reader is held for the whole copy, so no insertion can land between reading the size and
// filling the rows, and the arrays show one consistent table. The handle's states are never empty,
// so n is at least 1.
nb::tuple ephemeris_arrays(const Ephemeris& e) {
  const auto reader = e.handle->read();
  const std::vector<CartesianState>& states = reader.states();
  const std::size_t n = states.size();
  auto days = new_array<double>({n}, "float64");
  auto values = new_array<double>({n, 6}, "float64");
  for (std::size_t i = 0; i < n; ++i) {
    const CartesianState& s = states[i];
    days.data[i] = s.epoch.days_since_1950;
    // Row-major (n, 6) layout: entry i starts at offset 6 * i, so entry 2 fills values 12 to 17.
    double* row = values.data + 6 * i;
    row[0] = s.position.x;
    row[1] = s.position.y;
    row[2] = s.position.z;
    row[3] = s.velocity.x;
    row[4] = s.velocity.y;
    row[5] = s.velocity.z;
  }
  return nb::make_tuple(days.array, values.array);
}

}  // namespace

void bind_ephemeris(nb::module_& m) {
  auto cls = add_constructible_class<Ephemeris>(m, "Ephemeris",
      "A time-ordered table of one body's TEME states with interpolation at any epoch "
      "(cubic Hermite between stored states).\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> eph = satellite.get_ephemeris(start, end, TimeSpan.from_minutes(1))\n"
      "    >>> between = eph.get_state_at_epoch(start + TimeSpan.from_minutes(5))\n"
      "    >>> exact = satellite.get_state_at_epoch(start + TimeSpan.from_minutes(5))\n"
      "    >>> (between.position - exact.position).magnitude < 0.001   # km, interpolated\n"
      "    True");
  def_init(
      cls,
      [](std::string satellite_id, std::optional<std::int32_t> norad_id, CartesianState state) {
        // A failed TEME conversion (non-finite values) comes out through unwrap, and no Ephemeris
        // object is built.
        return Ephemeris{unwrap(EphemerisHandle::create(std::move(satellite_id), norad_id, state))};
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
        // isfinite rejects NaN and infinities, and the negated comparison rejects zero and
        // negatives: 0.0 and -5.0 raise, 0.001 passes.
        if (!std::isfinite(distance_threshold) || !(distance_threshold > 0.0)) {
          raise(PyExc_ValueError, "distance_threshold must be a positive finite number of km (got " +
                                      std::to_string(distance_threshold) + ")");
        }
        return ephemeris_close_approach(*e.handle, *other.handle, distance_threshold);
      },
      {"other", "distance_threshold"},
      "The closest approach between this table and `other` over their common span when "
      "it is within `distance_threshold` km; None otherwise.");
  // Bound straight to the free function, whose first parameter takes the place of self.
  def_method(cls, "get_horizon_accesses", &ephemeris_horizon_accesses,
             {"sensor", "min_el", "min_duration"},
      "Windows in which this table's body stands at least `min_el` degrees above the "
      "horizon of the site whose states `sensor` holds, at least `min_duration` long; "
      "None when the tables do not overlap.");
  // The empty name list means to_numpy takes no argument besides self.
  def_method(cls, "to_numpy", &ephemeris_arrays, {}, kToNumpyDoc);
}

}  // namespace qv::py
