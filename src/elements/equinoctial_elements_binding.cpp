/*
 * Registers EquinoctialElements for Python with a positional constructor, a read-only mean_motion
 * and a conversion to Keplerian elements that runs through the layer.
 */
#include "elements/equinoctial_elements_binding.h"

#include "elements/equinoctial_elements.h"
#include "elements/keplerian_elements.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_equinoctial_elements(nb::module_& m) {
  using E = EquinoctialElements;
  auto cls = add_constructible_class<E>(m, "EquinoctialElements",
      "Non-singular equinoctial elements: a_f, a_g (eccentricity vector), chi, psi "
      "(inclination), mean longitude (degrees) and mean motion (revolutions per day).");
  // Aggregate initialisation fills fields in declaration order, so this argument order has to
  // match the struct's field order.
  def_init(
      cls,
      [](double a_f, double a_g, double chi, double psi, double mean_longitude,
         double mean_motion) { return E{a_f, a_g, chi, psi, mean_longitude, mean_motion}; },
      {"a_f", "a_g", "chi", "psi", "mean_longitude", "mean_motion"},
      "Elements in the order a_f, a_g, chi, psi, mean longitude (degrees), mean motion "
      "(rev/day).");
  def_readonly(cls, "mean_motion", [](const E& e) { return e.mean_motion; },
      "Mean motion in revolutions per day.");
  // A non-zero return from the layer becomes an InvalidValue failure, which unwrap carries out to
  // Python.
  def_method(cls, "to_keplerian",
             [](const E& e) { return unwrap(e.to_keplerian()); }, {},
      "The same orbit as classical Keplerian elements.");
}

}  // namespace qv::py
