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

// Refuses a frame other than TEME and J2000 and a half-angle that is not a
// number of degrees from 0 to 180 (a cone that cannot hold anything).
Status check_field_of_view(double angular_threshold, ReferenceFrame frame);

// Fails as check_field_of_view does; an internal fault for an epoch without
// UT1 or a view the layer cannot compute.
Result<FieldOfViewReport> get_field_of_view_report(const Observatory& site, const Epoch& epoch,
                                                   const TopocentricElements& sensor_direction,
                                                   double angular_threshold,
                                                   Constellation& sats, ReferenceFrame frame);

}  // namespace qv
