// Collision probability of a short encounter in the encounter plane: the mass
// of a two-dimensional Gaussian (the relative position's uncertainty) over the
// hard-body region centred on the origin.
//
// Circle: one-dimensional integral across the major axis with the error
// function along the minor axis, x = R sin(theta). The integrand is then a
// smooth periodic function of theta, so the trapezoid rule (Gauss-Chebyshev of
// the second kind) converges exponentially; the node count doubles until two
// rules agree, and an adaptive Gauss-Kronrod rule, split at the integrand's
// peaks, takes the cases too sharp for it. Every value is a mantissa times
// exp(log scale), so tails down to the smallest normal double keep their
// digits. Measured against a two-dimensional adaptive reference: relative
// error below 1e-11 (tests/test_conjunction_probability.py, bench).
//
// Squares (side 2R, or the square of the circle's area) are aligned with the
// covariance's principal axes, where the mass is a product of two intervals.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/result.h"

namespace qv::conjunction {

enum class HardBodyShape : std::uint8_t { Circle, Square, SquareEqualArea };

// "circle", "square" or "square-equal-area".
Result<HardBodyShape> shape_named(std::string_view name);

// Flags of one probability, as bits.
enum ProbabilityFlag : std::uint32_t {
  kCovarianceRepaired = 1u << 0,    // an encounter-plane variance below the floor was raised
  kLowRelativeSpeed = 1u << 1,      // relative speed below kLowRelativeSpeedKmS
  kLongEncounter = 1u << 2,         // the encounter outlasts the straight-line span
  kCovarianceChanges = 1u << 3,     // the covariance changes across the encounter
  kDilutionRegion = 1u << 4,        // a smaller covariance would give a larger probability
};

// The encounter plane's miss vector (km) and position covariance (km^2).
struct EncounterPlane {
  double miss_x = 0, miss_y = 0;
  double cxx = 0, cxy = 0, cyy = 0;
};

// Variances below (kVarianceFloorRatio * radius)^2 are raised to it: a
// covariance that is not positive definite in the plane still gives a
// finite, continuous probability.
inline constexpr double kVarianceFloorRatio = 1e-4;

struct PlaneProbability {
  double probability = 0;
  std::uint32_t flags = 0;
};

// Probability for a hard body of radius `radius` km (>= 0) with the miss and
// covariance of `plane` (finite; cxx, cyy >= 0 not required: eigenvalues
// below the floor are clipped and flagged).
PlaneProbability plane_probability(const EncounterPlane& plane, double radius, HardBodyShape shape);

// The same in the covariance's principal frame: miss (x, y), sigmas
// sigma_x >= sigma_y > 0 km. No checks.
double principal_probability(double miss_x, double miss_y, double sigma_x, double sigma_y,
                             double radius, HardBodyShape shape);

}  // namespace qv::conjunction
