// Fillers of the thirteen submodules, each defined beside the classes it adds.
#pragma once

#include <nanobind/nanobind.h>

namespace qv::py {

// Each filler gets a fresh module from add_submodule and adds its members to it. It runs before
// that module is registered in sys.modules under its dotted name and attached to the parent.
// Fillers run in the order of build_module's kSubmodules table.
void register_saal_module(nanobind::module_& m);
void register_astro_func_interface_module(nanobind::module_& m);
void register_time_func_interface_module(nanobind::module_& m);
void register_enums_module(nanobind::module_& m);
void register_time_module(nanobind::module_& m);
void register_elements_module(nanobind::module_& m);
void register_propagation_module(nanobind::module_& m);
void register_catalogs_module(nanobind::module_& m);
void register_bodies_module(nanobind::module_& m);
void register_events_module(nanobind::module_& m);
void register_estimation_module(nanobind::module_& m);
void register_exceptions_module(nanobind::module_& m);
void register_conjunction_module(nanobind::module_& m);

}  // namespace qv::py
