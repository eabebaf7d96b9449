#include "lib/python/numpy_arrays.h"

namespace qv::py {

nb::module_ numpy_module() { return nb::module_::import_("numpy"); }

}  // namespace qv::py
