/*
 * Registers KeplerianState for Python with a writable epoch and element type, while the frame and
 * the six elements are read-only views of the stored elements. Apoapsis, periapsis and mean motion
 * are recomputed on each read. The Cartesian and frame conversions call the C++ methods, with
 * unwrap passing on any failure.
 */
#include "elements/keplerian_state_binding.h"

#include "elements/cartesian_state.h"
#include "elements/keplerian_state.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_keplerian_state(nb::module_& m) {
  using K = KeplerianState;
  auto cls = add_constructible_class<K>(m, "KeplerianState",
      "Keplerian elements at an epoch, in a reference frame, of a given element type "
      "(Kozai or Brouwer mean, or osculating).");
  def_init(
      cls,
      [](Epoch epoch, KeplerianElements elements, ReferenceFrame frame, KeplerianType type) {
        return K{epoch, elements, frame, type};
      },
      {"epoch", "elements", "frame", "keplerian_type"},
      "A state of `elements` at `epoch` in `frame`, of type `keplerian_type`.");
  def_property(
      cls, "epoch", [](const K& s) { return s.epoch; }, [](K& s, Epoch e) { s.epoch = e; },
      "The elements' epoch.");
  // Exposed as "type" although the field is keplerian_type. Writing it relabels the same numbers
  // and converts nothing.
  def_property(
      cls, "type", [](const K& s) { return s.keplerian_type; },
      [](K& s, KeplerianType t) { s.keplerian_type = t; },
      "The element type (KeplerianType).");
  // Read-only, so elements cannot be relabelled into another frame; to_frame returns converted
  // elements instead.
  def_readonly(cls, "frame", [](const K& s) { return s.frame; },
      "The reference frame of the elements.");
  def_readonly(cls, "semi_major_axis", [](const K& s) { return s.elements.semi_major_axis; },
      "Semi-major axis in km.");
  def_readonly(cls, "eccentricity", [](const K& s) { return s.elements.eccentricity; },
      "Eccentricity (dimensionless).");
  def_readonly(cls, "inclination", [](const K& s) { return s.elements.inclination; },
      "Inclination in degrees.");
  def_readonly(cls, "raan", [](const K& s) { return s.elements.raan; },
      "Right ascension of the ascending node in degrees.");
  def_readonly(cls, "argument_of_perigee",
               [](const K& s) { return s.elements.argument_of_perigee; },
      "Argument of perigee in degrees.");
  def_readonly(cls, "mean_anomaly", [](const K& s) { return s.elements.mean_anomaly; },
      "Mean anomaly in degrees.");
  def_readonly(cls, "apoapsis", [](const K& s) { return s.elements.apoapsis(); },
      "Radius of the farthest point in km.");
  def_readonly(cls, "periapsis", [](const K& s) { return s.elements.periapsis(); },
      "Radius of the nearest point in km.");
  // Can raise, since a failure in the layer's rate computation reaches Python through unwrap.
  def_readonly(cls, "mean_motion",
               [](const K& s) { return unwrap(s.mean_motion()); },
      "Mean motion in revolutions per day, by the element type's convention.");
  def_method(cls, "to_cartesian",
             [](const K& s) { return unwrap(s.to_cartesian()); }, {},
      "Position (km) and velocity (km/s) of these elements in the same frame.");
  // Each call converts to a Cartesian state and back, so it costs layer calls every time.
  def_method(
      cls, "to_frame",
      [](const K& s, ReferenceFrame frame) { return unwrap(s.to_frame(frame)); },
      {"frame"},
      "The same orbit expressed in `frame`.");
}

}  // namespace qv::py
