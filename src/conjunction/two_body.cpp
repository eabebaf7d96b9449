/*
 * Propagates one state along a two-body conic. The constructor fixes r0, sigma0 and alpha from the
 * start state. Each after() call solves the universal Kepler equation for chi by Newton's method,
 * recomputing the Stumpff values for every trial chi, then maps the start state through the f and
 * g coefficients.
 */
#include "conjunction/two_body.h"

#include <cmath>

#include "conjunction/encounter.h"

namespace qv::conjunction {
namespace {

// Stumpff functions c2(psi) and c3(psi).
void stumpff(double psi, double& c2, double& c3) {
  // Near psi = 0 the closed forms cancel badly, so the series is summed by Horner's rule; psi > 0
  // is elliptic (cos), psi < 0 hyperbolic (cosh).
  if (std::abs(psi) < 1.0) {
    // 1/(2k+2)! and 1/(2k+3)! alternating in psi^k; the tenth term is below
    // 1e-21.
    constexpr double kC2[] = {1.0 / 2,        -1.0 / 24,         1.0 / 720,
                              -1.0 / 40320,   1.0 / 3628800,     -1.0 / 479001600,
                              1.0 / 87178291200.0, -1.0 / 20922789888000.0,
                              1.0 / 6402373705728000.0, -1.0 / 2432902008176640000.0};
    constexpr double kC3[] = {1.0 / 6,          -1.0 / 120,        1.0 / 5040,
                              -1.0 / 362880,    1.0 / 39916800,    -1.0 / 6227020800.0,
                              1.0 / 1307674368000.0, -1.0 / 355687428096000.0,
                              1.0 / 121645100408832000.0, -1.0 / 51090942171709440000.0};
    c2 = kC2[9];
    c3 = kC3[9];
    for (int k = 8; k >= 0; --k) {
      c2 = c2 * psi + kC2[k];
      c3 = c3 * psi + kC3[k];
    }
  } else if (psi > 0.0) {
    const double s = std::sqrt(psi);
    c2 = (1.0 - std::cos(s)) / psi;
    c3 = (s - std::sin(s)) / (s * psi);
  } else {
    const double s = std::sqrt(-psi);
    c2 = (1.0 - std::cosh(s)) / psi;
    c3 = (std::sinh(s) - s) / (s * -psi);
  }
}

}  // namespace

TwoBodyMotion::TwoBodyMotion(const MotionState& start, double mu_km3_s2)
    : start_(start), sqrt_mu_(std::sqrt(mu_km3_s2)) {
  r0_ = std::sqrt(dot(start.r, start.r));
  sigma0_ = dot(start.r, start.v) / sqrt_mu_;
  // alpha is the reciprocal semi-major axis: positive for ellipses, zero for parabolas, negative
  // for hyperbolas.
  alpha_ = 2.0 / r0_ - dot(start.v, start.v) / mu_km3_s2;
}

MotionState TwoBodyMotion::after(double dt, double& chi) const {
  // The guess sqrt(mu) dt / r0 is exact for a circular orbit.
  if (chi == 0.0) chi = sqrt_mu_ * dt / r0_;
  const double target = sqrt_mu_ * dt;
  double c2 = 0.5, c3 = 1.0 / 6.0, r = r0_;
  for (int iteration = 0; iteration < 30; ++iteration) {
    const double chi2 = chi * chi, psi = alpha_ * chi2;
    stumpff(psi, c2, c3);
    r = chi2 * c2 + sigma0_ * chi * (1.0 - psi * c3) + r0_ * (1.0 - psi * c2);
    const double time = chi2 * chi * c3 + sigma0_ * chi2 * c2 + r0_ * chi * (1.0 - psi * c3);
    // The derivative of the universal time equation with respect to chi is r, so this is a Newton
    // step. Example: dt = 0 gives chi = 0, time 0 and step 0, and then f = 1, g = 0, fdot = 0 and
    // gdot = 1 return the start state.
    const double step = (target - time) / r;
    chi += step;
    if (std::abs(step) <= 1e-13 * (std::abs(chi) + 1e-3)) break;
  }
  const double chi2 = chi * chi, psi = alpha_ * chi2;
  stumpff(psi, c2, c3);
  r = chi2 * c2 + sigma0_ * chi * (1.0 - psi * c3) + r0_ * (1.0 - psi * c2);
  const double f = 1.0 - chi2 * c2 / r0_;
  const double g = dt - chi2 * chi * c3 / sqrt_mu_;
  const double fdot = sqrt_mu_ / (r * r0_) * chi * (psi * c3 - 1.0);
  const double gdot = 1.0 - chi2 * c2 / r;
  MotionState out;
  for (int k = 0; k < 3; ++k) {
    out.r[k] = f * start_.r[k] + g * start_.v[k];
    out.v[k] = fdot * start_.r[k] + gdot * start_.v[k];
  }
  return out;
}

}  // namespace qv::conjunction
