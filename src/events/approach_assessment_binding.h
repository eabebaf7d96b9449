#pragma once

#include <nanobind/nanobind.h>

#include "events/close_approach_report.h"

namespace qv::py {

// The report's assessment members: its stored probabilities and the states
// and covariances at each approach that conjunction.assessment works on.
void bind_approach_assessment(nanobind::class_<CloseApproachReport>& cls);

}  // namespace qv::py
