// Field of view: the members of a constellation inside a sensor's pointing
// cone from a ground site at one instant, each described as the site sees it.
//
// Members are propagated together on the layer's batch SGP4 path (blocks of
// members per pool task, no state objects); only those inside the cone get a
// topocentric view. Members are read, not copied.
#pragma once

#include <string>
#include <vector>

#include "bodies/constellation.h"
#include "bodies/observatory.h"
#include "elements/cartesian_vector.h"
#include "elements/site_views.h"
#include "enums/reference_frame.h"
#include "lib/result.h"
#include "time/epoch.h"

namespace qv {

struct FieldOfViewCandidate {
  std::string satellite_id;  // the member's key
  TopocentricElements direction;
};

struct FieldOfViewReport {
  Epoch epoch;
  CartesianVector sensor_position;
  TopocentricElements sensor_direction;
  double fov_angle;
  std::vector<FieldOfViewCandidate> candidates;
  ReferenceFrame reference_frame;
};

inline constexpr const char* kFieldOfViewFrameMessage =
    "FieldOfViewReport only supports J2000 and TEME reference frames.";

// Whether a report can hold angles in `frame` (TEME or J2000 only).
bool field_of_view_frame(ReferenceFrame frame);

// Fails (an internal fault of the caller's) for another frame, an epoch
// without UT1, or a view the layer cannot compute.
Result<FieldOfViewReport> get_field_of_view_report(const Observatory& site, const Epoch& epoch,
                                                   const TopocentricElements& sensor_direction,
                                                   double angular_threshold,
                                                   Constellation& sats, ReferenceFrame frame);

}  // namespace qv
