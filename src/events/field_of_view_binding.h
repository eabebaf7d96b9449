#pragma once

#include <nanobind/nanobind.h>

#include "events/field_of_view.h"

namespace qv::py {

void bind_field_of_view_report(nanobind::module_& m);

// The Python face of the query, for the observatory class that carries it.
FieldOfViewReport observatory_field_of_view(const Observatory& site, const Epoch& epoch,
                                            const TopocentricElements& sensor_direction,
                                            double angular_threshold, Constellation& sats,
                                            ReferenceFrame reference_frame);

}  // namespace qv::py
