#include "events/close_approach_binding.h"
#include "events/field_of_view_binding.h"
#include "events/horizon_access_binding.h"
#include "lib/python/binding.h"
#include "lib/python/submodules.h"

namespace qv::py {

// Registration order fixes the order of __all__: CloseApproach,
// CloseApproachReport, HorizonAccess, HorizonAccessReport, FieldOfViewReport.
void register_events_module(nb::module_& m) {
  bind_close_approach(m);
  bind_close_approach_report(m);
  bind_horizon_access(m);
  bind_horizon_access_report(m);
  bind_field_of_view_report(m);
}

}  // namespace qv::py
