// The nearest approach of two bodies inside a window, and the search on two
// ephemeris tables that finds it.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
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
  // Speed of the secondary relative to the primary at `epoch` (km/s), and the
  // secondary's position minus the primary's in the primary's radial,
  // in-track and cross-track axes (km); NaN where the states were not at hand.
  double relative_speed = std::numeric_limits<double>::quiet_NaN();
  std::array<double, 3> miss_rtn{std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::quiet_NaN()};
  // Catalogue numbers and names of the two bodies, for people reading a report.
  std::int32_t primary_norad_id = kNoNoradId;
  std::int32_t secondary_norad_id = kNoNoradId;
  std::optional<std::string> primary_name;
  std::optional<std::string> secondary_name;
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
