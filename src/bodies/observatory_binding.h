/*
 * Declares the functions that register the Earth, sensor and observatory types with a Python
 * module.
 */
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

void bind_earth(nanobind::module_& m);
void bind_sensor(nanobind::module_& m);
void bind_observatory(nanobind::module_& m);

}  // namespace qv::py
