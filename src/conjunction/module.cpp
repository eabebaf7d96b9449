/*
 * Registers the conjunction module's Python functions on the given module.
 */
#include "conjunction/conjunction_binding.h"
#include "lib/python/submodules.h"

namespace qv::py {

void register_conjunction_module(nanobind::module_& m) { bind_conjunction_functions(m); }

}  // namespace qv::py
