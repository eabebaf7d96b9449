// The highest point of an access window.
//
// The window's sampled elevations (its two ends and the sweep samples inside)
// locate every local maximum the sampling shows; each is searched for on the
// exact views over the two sample intervals around it by Brent's bounded
// minimisation (golden sections with parabolic steps, on elevation values
// only, so elevation rates that are not the derivative of the elevation
// seen, as a site table fixed in space gives, do no harm), to 1e-6 s. The
// highest of those and of the window's ends is the culmination. A maximum is
// missed only if the elevation rises and falls twice within two sample
// intervals, the same resolution the sweep has for windows.
#pragma once

#include <vector>

#include "elements/site_views.h"
#include "events/horizon_access.h"

namespace qv {

// A sample of a window: its day number and a number that grows with the
// elevation there (any such measure, the same for all samples of a window).
struct ElevationSample {
  double day;
  double margin;
};

// `samples` run in time order from the window's start to its end, whose
// exact views are `start` and `end`. Throws what `view` throws.
HorizonState find_culmination(const std::vector<ElevationSample>& samples,
                              const HorizonState& start, const HorizonState& end,
                              TimeSystem system, const ViewSource& view);

}  // namespace qv
