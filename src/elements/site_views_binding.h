/*
 * Declares the functions that register the site-view classes with a Python module.
 */
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

void bind_topocentric_elements(nanobind::module_& m);
void bind_horizon_elements(nanobind::module_& m);
void bind_horizon_state(nanobind::module_& m);
void bind_topocentric_state(nanobind::module_& m);

}  // namespace qv::py
