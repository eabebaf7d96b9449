// Array entry points of the conjunction numerics; quorvane.conjunction
// broadcasts its arguments into the contiguous arrays these take.
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

void bind_conjunction_functions(nanobind::module_& m);

}  // namespace qv::py
