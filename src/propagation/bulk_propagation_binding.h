// quorvane.propagate: bulk SGP4 into NumPy arrays.
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

// Adds `propagate` to the top-level module (outside its __all__, which lists
// the module's own functions and submodules); needs the enumerations bound.
void add_bulk_propagation(nanobind::module_& m);

}  // namespace qv::py
