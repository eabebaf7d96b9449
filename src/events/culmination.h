// The highest point of an access window.
//
// The window's sampled elevations (its two ends and the sweep samples inside)
// locate every local maximum the sampling shows; each is searched for on the
// exact views over the two sample intervals around it by Brent's bounded
// minimisation (golden sections with parabolic steps, on elevation values
// only, so elevation rates that are not the derivative of the elevation
// seen, as a site table fixed in space gives, do no harm), to 1 ms. The
// highest of those and of the window's ends is the culmination. A maximum is
// missed only if the elevation rises and falls twice within two sample
// intervals, the same resolution the sweep has for windows.
#pragma once

#include <vector>

#include "elements/site_views.h"
#include "events/dip_search.h"
#include "events/horizon_access.h"

namespace qv {

// `samples` run in time order from the window's start to its end, whose
// exact views are `start` and `end`; only their days and margins are read,
// the margins any measure that grows with the elevation, the same for all.
// Throws what `view` throws.
HorizonState find_culmination(const std::vector<WindowPoint>& samples,
                              const HorizonState& start, const HorizonState& end,
                              TimeSystem system, const ViewSource& view);

}  // namespace qv
