#include <array>

#include "estimation/estimation_bindings.h"
#include "estimation/state_covariance.h"
#include "lib/python/binding.h"

namespace qv::py {

// The RTN turns of the conjunction messages, kept with the package's one
// definition of the axes. Private: the messages' covariance properties are
// the public face.
void bind_state_covariance_helpers(nb::module_& m) {
  m.def("_covariance_from_rtn",
        [](const State6& state, const Matrix6& covariance) {
          return unwrap(covariance_from_rtn(state, covariance));
        },
        nb::arg("state"), nb::arg("covariance"));
  m.def("_covariance_to_rtn",
        [](const State6& state, const Matrix6& covariance) {
          return unwrap(covariance_to_rtn(state, covariance));
        },
        nb::arg("state"), nb::arg("covariance"));
  m.def("_vector_to_rtn",
        [](const State6& state, const State6& vector) {
          return unwrap(vector_to_rtn(state, vector));
        },
        nb::arg("state"), nb::arg("vector"));
}

}  // namespace qv::py
