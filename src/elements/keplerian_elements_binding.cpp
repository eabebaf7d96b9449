/*
 * Registers KeplerianElements for Python as a mutable value in which each of the six elements is a
 * read-write property. Apoapsis and periapsis are derived from a and e on every read. Mean motion,
 * mean elements and equinoctial elements come from the layer through the C++ methods, with unwrap
 * passing on any failure.
 */
#include "elements/keplerian_elements_binding.h"

#include "elements/equinoctial_elements.h"
#include "elements/keplerian_elements.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_keplerian_elements(nb::module_& m) {
  using K = KeplerianElements;
  auto cls = add_constructible_class<K>(m, "KeplerianElements",
      "Classical elements: semi-major axis (km), eccentricity, inclination, right "
      "ascension of the ascending node, argument of perigee and mean anomaly (degrees).\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> KeplerianElements(7000.0, 0.001, 51.6, 10.0, 20.0, 30.0).periapsis\n"
      "    6993.0");
  def_init(
      cls,
      [](double a, double e, double i, double raan, double argp, double ma) {
        // Python's argument order follows the struct's field order (a, e, i, raan, argp, mean
        // anomaly), not the layer's array order, which to_saal_array handles.
        return K{a, e, i, raan, argp, ma};
      },
      {"semi_major_axis", "eccentricity", "inclination", "raan", "argument_of_perigee",
       "mean_anomaly"},
      "Elements from semi-major axis (km), eccentricity and four angles in degrees.");
  // The setters write the field directly with no range check, so a bad value is met only by a
  // later conversion.
  def_property(
      cls, "semi_major_axis", [](const K& k) { return k.semi_major_axis; },
      [](K& k, double v) { k.semi_major_axis = v; },
      "Semi-major axis in km.");
  def_property(
      cls, "eccentricity", [](const K& k) { return k.eccentricity; },
      [](K& k, double v) { k.eccentricity = v; },
      "Eccentricity (dimensionless).");
  def_property(
      cls, "inclination", [](const K& k) { return k.inclination; },
      [](K& k, double v) { k.inclination = v; },
      "Inclination in degrees.");
  def_property(
      cls, "raan", [](const K& k) { return k.raan; }, [](K& k, double v) { k.raan = v; },
      "Right ascension of the ascending node in degrees.");
  def_property(
      cls, "argument_of_perigee", [](const K& k) { return k.argument_of_perigee; },
      [](K& k, double v) { k.argument_of_perigee = v; },
      "Argument of perigee in degrees.");
  def_property(
      cls, "mean_anomaly", [](const K& k) { return k.mean_anomaly; },
      [](K& k, double v) { k.mean_anomaly = v; },
      "Mean anomaly in degrees.");
  // From the class example, a = 7000 and e = 0.001 give an apoapsis of 7000 × 1.001 = 7007 km and
  // a periapsis of 6993 km.
  def_readonly(cls, "apoapsis", [](const K& k) { return k.apoapsis(); },
      "Radius of the farthest point, a(1 + e), in km.");
  def_readonly(cls, "periapsis", [](const K& k) { return k.periapsis(); },
      "Radius of the nearest point, a(1 - e), in km.");
  // The element type picks the path in mean_motion, and only MeanKozaiGP adds the Kozai
  // correction.
  def_method(
      cls, "get_mean_motion",
      [](const K& k, KeplerianType type) { return unwrap(k.mean_motion(type)); },
      {"element_type"},
      "Mean motion in revolutions per day for elements of `element_type` (a Kozai set "
      "carries the J2 correction of its convention).");
  def_method(cls, "to_mean", [](const K& k) { return unwrap(k.to_mean()); }, {},
      "These elements taken as osculating, converted to Brouwer mean elements.");
  def_method(cls, "to_equinoctial",
             [](const K& k) { return unwrap(k.to_equinoctial()); }, {},
      "The same orbit as non-singular equinoctial elements.");
}

}  // namespace qv::py
