#include "estimation/estimation_bindings.h"
#include "lib/python/binding.h"
#include "lib/python/submodules.h"

namespace qv::py {

// Registration order fixes the order of __all__: Observation,
// ObservationResidual, BatchLeastSquares, Covariance, ObservationAssociation.
void register_estimation_module(nb::module_& m) {
  bind_observation(m);
  bind_observation_residual(m);
  bind_batch_least_squares(m);
  bind_covariance(m);
  bind_observation_association(m);
  bind_state_covariance_helpers(m);
}

}  // namespace qv::py
