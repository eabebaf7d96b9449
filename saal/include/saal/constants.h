// Numbers the layer and the extension share, each defined once here.
#pragma once

#include <numbers>

namespace saal {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Element sets carry drag as B* (inverse Earth radii) or as the ballistic
// B-term (m^2/kg): B-term = B* x this factor.
inline constexpr double kBtermPerBstar = 12.741621;

// Terms of the IAU-1980 nutation series.
inline constexpr int kIau1980NutationTerms = 106;

}  // namespace saal
