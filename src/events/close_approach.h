// The nearest approach of two bodies inside a window, and the search on two
// ephemeris tables that finds it.
#pragma once

#include <optional>
#include <string>

#include "elements/ephemeris.h"
#include "time/epoch.h"

namespace qv {

struct CloseApproach {
  std::string primary_id;
  std::string secondary_id;
  Epoch epoch;
  double distance = 0.0;  // km
};

// The search on the tables alone: a sweep over the primary's span in
// 10-minute samples predicts the time of closest approach under straight-line
// relative motion; predictions inside the current step are refined by Newton
// steps on interpolated states, and the nearest refined approach wins when it
// is nearer than `threshold_km`. Its accuracy is that of the tables'
// interpolation (kilometres on 10-minute LEO tables); the satellite and
// constellation searches propagate instead.
std::optional<CloseApproach> ephemeris_close_approach(const EphemerisHandle& primary,
                                                      const EphemerisHandle& secondary,
                                                      double threshold_km);

}  // namespace qv
