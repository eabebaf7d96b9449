/*
 * Exposes SGP4Output to Python as a class whose four members are read-only properties, each read
 * through a getter lambda.
 */
#include "lib/python/binding.h"
#include "propagation/propagation_bindings.h"
#include "propagation/sgp4_output.h"

namespace qv::py {

void bind_sgp4_output(nb::module_& m) {
  using O = SGP4Output;
  auto cls = add_class<O>(m, "SGP4Output",
      "The four views of one SGP4 result: mean and osculating elements, the "
      "sub-satellite point and the TEME state.");
  // The lambda's return type is deduced by value, so each getter yields a copy of the member
  // rather than a reference into the object.
  def_readonly(cls, "mean_elements", [](const O& o) { return o.mean_elements; },
      "SGP4 mean elements.");
  def_readonly(cls, "osculating_elements", [](const O& o) { return o.osculating_elements; },
      "Osculating elements of the state.");
  def_readonly(cls, "geodetic_position", [](const O& o) { return o.geodetic_position; },
      "Sub-satellite point: latitude, longitude (degrees), altitude (km).");
  def_readonly(cls, "cartesian_state", [](const O& o) { return o.cartesian_state; },
      "TEME position (km) and velocity (km/s).");
}

}  // namespace qv::py
