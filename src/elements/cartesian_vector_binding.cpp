/*
 * Exposes CartesianVector to Python. The component getters return stored values directly. The
 * magnitude, dot, angle, distance, spherical conversion and the two operators each pass their
 * result through finite_value or finite_components before unwrap.
 */
#include "elements/cartesian_vector_binding.h"

#include "elements/cartesian_vector.h"
#include "elements/spherical_vector.h"
#include "lib/finite.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_cartesian_vector(nb::module_& m) {
  using V = CartesianVector;
  auto cls = add_constructible_class<V>(m, "CartesianVector",
      "Three components x, y, z in the unit of the state that holds them (km for "
      "positions, km/s for velocities). Supports + and -.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> CartesianVector(3.0, 4.0, 0.0).magnitude\n"
      "    5.0");
  def_init(cls, [](double x, double y, double z) { return V{x, y, z}; }, {"x", "y", "z"},
      "A vector of the three components.");
  def_readonly(cls, "x", [](const V& v) { return v.x; },
      "First component.");
  def_readonly(cls, "y", [](const V& v) { return v.y; },
      "Second component.");
  def_readonly(cls, "z", [](const V& v) { return v.z; },
      "Third component.");
  // Inputs are stored unchecked; readings that come out NaN or infinite
  // (non-finite components, overflow) raise ValueError.
  def_readonly(cls, "magnitude", [](const V& v) {
    return unwrap(finite_value(v.magnitude(), "magnitude"));
  },
      "Euclidean length.");
  def_method(
      cls, "dot",
      [](const V& v, const V& other) {
        // Example: components of 1e200 each give a dot product of 3e400, which overflows to
        // infinity and is rejected.
        return unwrap(finite_value(v.dot(other), "dot product"));
      },
      {"other"},
      "Scalar product with `other`.");
  def_method(
      cls, "angle",
      [](const V& v, const V& other) {
        return unwrap(finite_value(v.angle(other), "angle"));
      },
      {"other"},
      "Angle to `other` in radians; 0 when either vector is zero.");
  def_method(
      cls, "distance",
      [](const V& v, const V& other) {
        return unwrap(finite_value(v.distance(other), "distance"));
      },
      {"other"},
      "Euclidean distance to `other`.");
  def_method(cls, "to_spherical", [](const V& v) {
    const SphericalVector s = v.to_spherical();
    // The range and both angles are checked together; any one non-finite value rejects the whole
    // vector.
    return unwrap(finite_components(s, {s.range, s.right_ascension, s.declination},
                                    "spherical vector"));
  }, {},
      "Range, right ascension in (-180, 180] and declination in [-90, 90] (degrees).");
  // Operators return NotImplemented for other operand types, so Python
  // raises its own TypeError.
  cls.def(
      "__add__",
      [](const V& a, const V& b) {
        // Example: 1e308 + 1e308 in x overflows to infinity, so the sum is rejected even though
        // both operands were finite.
        const V sum = a + b;
        return unwrap(finite_components(sum, {sum.x, sum.y, sum.z}, "vector sum"));
      },
      nb::is_operator());
  // Checked the same way as the sum; 1e308 - (-1e308) overflows likewise.
  cls.def(
      "__sub__",
      [](const V& a, const V& b) {
        const V difference = a - b;
        return unwrap(finite_components(difference, {difference.x, difference.y, difference.z},
                                        "vector difference"));
      },
      nb::is_operator());
}

}  // namespace qv::py
