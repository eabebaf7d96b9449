/*
 * Registers RelativeState with a Python module: a constructor taking an epoch, a position, a
 * velocity and the two satellite identifiers, plus a read-only attribute for each field.
 */
#include "elements/relative_state_binding.h"

#include <string>

#include "elements/relative_state.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_relative_state(nb::module_& m) {
  auto cls = add_constructible_class<RelativeState>(m, "RelativeState",
      "Position (km) and velocity (km/s) of a secondary satellite relative to an origin "
      "satellite, in the origin's radial, in-track and cross-track axes.");
  def_init(
      cls,
      [](Epoch epoch, CartesianVector position, CartesianVector velocity, std::string origin_id,
         std::string secondary_id) {
        // The arguments fill the aggregate in its field order: epoch, position, velocity, then the
        // origin and secondary identifiers. Reordering the struct's fields therefore needs this
        // initialiser changed too; the identifier strings are moved in.
        return RelativeState{epoch, position, velocity, std::move(origin_id),
                             std::move(secondary_id)};
      },
      {"epoch", "position", "velocity", "origin_id", "secondary_id"},
      "A relative state at `epoch` of `secondary_id` with respect to `origin_id`.");
  def_readonly(cls, "epoch", [](const RelativeState& s) { return s.epoch; },
      "The state's epoch.");
  def_readonly(cls, "position", [](const RelativeState& s) { return s.position; },
      "Relative position in km (radial, in-track, cross-track).");
  def_readonly(cls, "velocity", [](const RelativeState& s) { return s.velocity; },
      "Relative velocity in km/s (radial, in-track, cross-track).");
  // Python reads the identifiers as origin_satellite_id and secondary_satellite_id, while the
  // constructor names them origin_id and secondary_id.
  def_readonly(cls, "origin_satellite_id",
               [](const RelativeState& s) { return s.origin_satellite_id; },
      "Identifier of the origin satellite.");
  def_readonly(cls, "secondary_satellite_id",
               [](const RelativeState& s) { return s.secondary_satellite_id; },
      "Identifier of the secondary satellite.");
}

}  // namespace qv::py
