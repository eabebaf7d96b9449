/*
 * Registers the catalogs submodule's Python bindings, which are the element-set catalog class.
 */
#include "catalogs/tle_catalog_binding.h"
#include "lib/python/binding.h"
#include "lib/python/submodules.h"

namespace qv::py {

void register_catalogs_module(nb::module_& m) { bind_tle_catalog(m); }

}  // namespace qv::py
