#include "events/close_approach_binding.h"
#include "lib/python/binding.h"
#include "lib/python/submodules.h"

namespace qv::py {

// Registration order fixes the order of __all__: CloseApproach,
// CloseApproachReport, HorizonAccess, HorizonAccessReport, FieldOfViewReport.
void register_events_module(nb::module_& m) {
  bind_close_approach(m);
  bind_close_approach_report(m);
}

}  // namespace qv::py
