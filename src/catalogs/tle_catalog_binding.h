/*
 * Declares the function that adds the catalog class to a Python module.
 */
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

void bind_tle_catalog(nanobind::module_& m);

}  // namespace qv::py
