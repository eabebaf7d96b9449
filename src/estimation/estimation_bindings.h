// Binders of the classes of the estimation submodule.
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

void bind_observation(nanobind::module_& m);
void bind_observation_residual(nanobind::module_& m);
void bind_batch_least_squares(nanobind::module_& m);
void bind_covariance(nanobind::module_& m);
void bind_observation_association(nanobind::module_& m);
void bind_state_covariance_helpers(nanobind::module_& m);

}  // namespace qv::py
