// The close approaches found over a window, with the window and threshold.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "events/close_approach.h"
#include "events/screening/screening.h"
#include "elements/tle.h"

namespace qv {

struct CloseApproachReport {
  std::vector<CloseApproach> close_approaches;
  Epoch start;
  Epoch end;
  double distance_threshold = 0.0;  // km
  // How many satellites, pairs and intervals each stage of the screening
  // kept; none for a report not made by a screening.
  std::optional<screening::Counts> counts;
  // The element sets the approaches were found on, by member id, kept so
  // that the approaches can be assessed after the members change; none for
  // a report not made by a screening.
  // The sets are kept as their fields, without loading them: screening
  // should not pay for an assessment it may never see.
  std::shared_ptr<const std::unordered_map<std::string, TLE::Fields>> orbits;
  // One collision probability per approach, from the latest assessment;
  // dropped when the approaches are replaced.
  std::optional<std::vector<double>> collision_probabilities;
};

}  // namespace qv
