/*
 * Declares the Python registrations of CloseApproach and CloseApproachReport.
 */
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

void bind_close_approach(nanobind::module_& m);
void bind_close_approach_report(nanobind::module_& m);

}  // namespace qv::py
