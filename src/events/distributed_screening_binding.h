// The pieces of quorvane.distributed.screen that run in C++: element-set
// text of a collection, one block of the vs-many pair space screened from
// text, and the merged report.
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

// Adds the private functions _element_texts, _screen_block and
// _close_approach_report to the top-level module (outside its __all__).
void add_distributed_screening(nanobind::module_& m);

}  // namespace qv::py
