/*
 * Exposes InertialPropagator to Python as a static constructor, the two single-epoch state queries
 * and read-only views of the held element set. Each binding is a thin lambda over the C++ method.
 */
#include "lib/python/binding.h"
#include "propagation/inertial_propagator.h"
#include "propagation/propagation_bindings.h"

namespace qv::py {

void bind_inertial_propagator(nb::module_& m) {
  using P = InertialPropagator;
  auto cls = add_class<P>(m, "InertialPropagator",
      "SGP4/SDP4 propagation of one element set; states are TEME.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> propagator = InertialPropagator.from_tle(tle)\n"
      "    >>> state = propagator.get_cartesian_state_at_epoch(tle.epoch + "
      "TimeSpan.from_hours(1))\n"
      "    >>> round(state.position.magnitude, 3)   # km\n"
      "    6738.267");
  // The Python TLE is copied so that the propagator owns a set, and a table key, of its own; the
  // caller's TLE is left untouched.
  def_static(
      cls, "from_tle", [](const TLE& tle) { return P::from_tle(tle.copy()); }, {"tle"},
      "A propagator of a copy of `tle`.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> propagator = InertialPropagator.from_tle(tle)\n"
      "    >>> propagator.get_cartesian_state_at_epoch(tle.epoch).get_frame()\n"
      "    ReferenceFrame.TEME");
  def_method(
      cls, "get_cartesian_state_at_epoch",
      [](const P& p, const Epoch& epoch) { return p.get_cartesian_state_at_epoch(epoch); },
      {"epoch"},
      "TEME position (km) and velocity (km/s) at `epoch` (its day count read as UTC); "
      "None when SGP4 fails there (decayed orbit, ...).\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> state = propagator.get_cartesian_state_at_epoch(epoch)\n"
      "    >>> [round(c, 3) for c in (state.position.x, state.position.y, state.position.z)]\n"
      "    [833.637, -5439.808, 3866.707]");
  def_method(
      cls, "get_keplerian_state_at_epoch",
      [](const P& p, const Epoch& epoch) { return p.get_keplerian_state_at_epoch(epoch); },
      {"epoch"},
      "SGP4's mean elements at `epoch`, typed as the element set; None when SGP4 fails "
      "there.");
  // Returns the element set's own state at its epoch, not a propagated one;
  // get_keplerian_state_at_epoch gives SGP4's mean elements at other epochs.
  def_readonly(cls, "keplerian_state", [](const P& p) { return p.tle().keplerian_state(); },
      "The element set's Keplerian state at its epoch.");
  def_readonly(cls, "force_properties", [](const P& p) { return p.tle().force_properties(); },
      "The element set's force model.");
}

}  // namespace qv::py
