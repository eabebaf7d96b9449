// The close approaches found over a window, with the window and threshold.
#pragma once

#include <optional>
#include <vector>

#include "events/close_approach.h"
#include "events/screening/screening.h"

namespace qv {

struct CloseApproachReport {
  std::vector<CloseApproach> close_approaches;
  Epoch start;
  Epoch end;
  double distance_threshold = 0.0;  // km
  // How many satellites, pairs and intervals each stage of the screening
  // kept; none for a report not made by a screening.
  std::optional<screening::Counts> counts;
};

}  // namespace qv
