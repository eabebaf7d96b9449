/*
 * Declares the registration of the Python Constellation class.
 */
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

void bind_constellation(nanobind::module_& m);

}  // namespace qv::py
