// Which constellation members an observation may be of: every member is
// propagated to the observation epoch (batch SGP4 kernel, worker pool) and
// graded by the distance between its predicted position and the point at
// the same range on the observed line of sight.
#pragma once

#include <string>
#include <vector>

#include "bodies/constellation.h"
#include "lib/worker_pool.h"
#include "enums/association_confidence.h"
#include "estimation/observation.h"

namespace qv {

struct ObservationAssociation {
  std::string observation_id;
  std::string satellite_id;
  ObservationResidual residual;
  AssociationConfidence confidence = AssociationConfidence::Low;
};

// High below 1 km, Medium below 10 km, Low below 100 km; none beyond (or NaN).
std::optional<AssociationConfidence> grade_association(double residual_range_km);

// Grades every member of `constellation` in parallel; `progress`, if set,
// follows on the calling thread with the members done so far.
std::vector<ObservationAssociation> get_associations(const Observation& observation,
                                                     Constellation& constellation,
                                                     const pool::Progress& progress = {});

}  // namespace qv
