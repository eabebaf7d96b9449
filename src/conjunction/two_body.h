// Two-body motion of one state by universal variables (any conic): the
// universal Kepler equation solved by Newton's method, then the Lagrange
// f and g coefficients. The Stumpff functions are power series while
// |alpha chi^2| < 1 (a sixth of an orbit), trigonometric beyond.
// Rounding only: the position keeps about 1e-15 of its size.
#pragma once

#include "conjunction/conjunction_batch.h"

namespace qv::conjunction {

struct MotionState {
  Vector3 r, v;  // km, km/s
};

class TwoBodyMotion {
 public:
  TwoBodyMotion(const MotionState& start, double mu_km3_s2);

  // The state `dt` seconds after the start. `chi` is the universal anomaly
  // (km^0.5): read as the first guess (0: none), written with the solution.
  MotionState after(double dt, double& chi) const;

 private:
  MotionState start_;
  double r0_, sigma0_, alpha_, sqrt_mu_;
};

}  // namespace qv::conjunction
