// The close approaches found over a window, with the window and threshold.
#pragma once

#include <vector>

#include "events/close_approach.h"

namespace qv {

struct CloseApproachReport {
  std::vector<CloseApproach> close_approaches;
  Epoch start;
  Epoch end;
  double distance_threshold = 0.0;  // km
};

}  // namespace qv
