/*
 * Registers SphericalVector with a Python module: a constructor from range, right ascension and
 * declination, a writable property for each, and conversion to Cartesian x, y, z.
 */
#include "elements/spherical_vector_binding.h"

#include "elements/cartesian_vector.h"
#include "elements/spherical_vector.h"
#include "lib/finite.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_spherical_vector(nb::module_& m) {
  using S = SphericalVector;
  auto cls = add_constructible_class<S>(m, "SphericalVector",
      "Range with right ascension and declination in degrees (range in the unit of its "
      "use, km for positions).");
  def_init(
      cls, [](double range, double ra, double dec) { return S{range, ra, dec}; },
      {"range", "right_ascension", "declination"},
      "A vector of range, right ascension (degrees) and declination (degrees).");
  def_property(
      cls, "range", [](const S& s) { return s.range; }, [](S& s, double v) { s.range = v; },
      "Range (km for positions).");
  def_property(
      cls, "right_ascension", [](const S& s) { return s.right_ascension; },
      [](S& s, double v) { s.right_ascension = v; },
      "Right ascension in degrees.");
  def_property(
      cls, "declination", [](const S& s) { return s.declination; },
      [](S& s, double v) { s.declination = v; },
      "Declination in degrees.");
  // The converted vector and its three components go through finite_components and unwrap before
  // reaching Python. Property writes are not checked, so the values meet that check only here.
  def_method(cls, "to_cartesian", [](const S& s) {
    const CartesianVector v = s.to_cartesian();
    return unwrap(finite_components(v, {v.x, v.y, v.z}, "Cartesian vector"));
  }, {},
      "The same vector as x, y, z.");
}

}  // namespace qv::py
