/*
 * Exposes CartesianState to Python with a four-argument constructor and read-only position,
 * velocity and epoch. Methods give the frame, a frame conversion and the osculating elements. The
 * conversions raise through unwrap instead of returning a result object.
 */
#include "elements/cartesian_state_binding.h"

#include "elements/cartesian_state.h"
#include "elements/keplerian_state.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_cartesian_state(nb::module_& m) {
  using C = CartesianState;
  auto cls = add_constructible_class<C>(m, "CartesianState",
      "Position (km) and velocity (km/s) at an epoch in a reference frame.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> state = propagator.get_cartesian_state_at_epoch(epoch)   # TEME\n"
      "    >>> j2000 = state.to_frame(ReferenceFrame.J2000)\n"
      "    >>> round(j2000.position.magnitude - state.position.magnitude, 9)   # a rotation\n"
      "    0.0");
  // Values are stored as given; no finiteness check happens at construction.
  def_init(
      cls,
      [](Epoch epoch, CartesianVector position, CartesianVector velocity, ReferenceFrame frame) {
        return C{epoch, position, velocity, frame};
      },
      {"epoch", "position", "velocity", "frame"},
      "A state of position (km) and velocity (km/s) at `epoch` in `frame`.");
  def_readonly(cls, "position", [](const C& s) { return s.position; },
      "Position vector in km.");
  def_readonly(cls, "velocity", [](const C& s) { return s.velocity; },
      "Velocity vector in km/s.");
  def_readonly(cls, "epoch", [](const C& s) { return s.epoch; },
      "The state's epoch.");
  // The frame is read through a method, not a property like position, velocity and epoch.
  def_method(cls, "get_frame", [](const C& s) { return s.frame; }, {},
      "The reference frame of position and velocity.");
  // A rotation keeps the position's magnitude; an epoch too far from 1950 raises through unwrap.
  def_method(
      cls, "to_frame",
      [](const C& s, ReferenceFrame frame) { return unwrap(s.to_frame(frame)); },
      {"frame"},
      "The same state rotated into `frame` (TEME, J2000, EFG, ECR).\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> fixed = propagator.get_cartesian_state_at_epoch(epoch).to_frame("
      "ReferenceFrame.EFG)\n"
      "    >>> fixed.get_frame(), round(fixed.position.magnitude, 3)\n"
      "    (ReferenceFrame.EFG, 6725.912)");
  // States the conversion cannot turn into elements, non-elliptic ones among them, raise through
  // unwrap.
  def_method(cls, "to_keplerian",
             [](const C& s) { return unwrap(s.to_keplerian()); }, {},
      "Osculating Keplerian elements of this state, as a KeplerianState in the same "
      "frame.");
}

}  // namespace qv::py
