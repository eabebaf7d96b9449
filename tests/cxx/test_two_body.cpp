// Two-body motion of the Monte Carlo samples: a closed orbit returns to its
// state after one period, and energy and angular momentum stay constant, for
// short steps (series Stumpff functions) and long ones (trigonometric and
// hyperbolic).
#include <cmath>

#include "check.h"
#include "conjunction/encounter.h"
#include "conjunction/two_body.h"

using namespace qv::conjunction;

namespace {

constexpr double kMu = 398600.4418;
constexpr double kPi = 3.14159265358979323846;

Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double energy(const MotionState& s) {
  return 0.5 * dot(s.v, s.v) - kMu / std::sqrt(dot(s.r, s.r));
}

}  // namespace

TEST(two_body_orbit_closes_after_one_period) {
  const MotionState start{{7000.0, 100.0, -300.0}, {0.5, 7.2, 1.9}};
  const double a = -kMu / (2.0 * energy(start));
  const double period = 2.0 * kPi * std::sqrt(a * a * a / kMu);
  const TwoBodyMotion motion(start, kMu);
  double chi = 0.0;
  const MotionState end = motion.after(period, chi);
  for (int k = 0; k < 3; ++k) {
    CHECK_NEAR(end.r[k], start.r[k], 1e-7);   // km, over 7000 km
    CHECK_NEAR(end.v[k], start.v[k], 1e-10);  // km/s
  }
}

TEST(two_body_keeps_energy_and_angular_momentum) {
  const MotionState elliptic{{7000.0, 0.0, 0.0}, {0.0, 7.0, 3.0}};
  const MotionState hyperbolic{{7000.0, 0.0, 0.0}, {0.0, 11.0, 4.0}};
  for (const MotionState& start : {elliptic, hyperbolic}) {
    const TwoBodyMotion motion(start, kMu);
    const Vector3 h0 = cross(start.r, start.v);
    for (double dt : {-2.0, 0.5, 60.0, 900.0, 4000.0}) {
      double chi = 0.0;
      const MotionState s = motion.after(dt, chi);
      const Vector3 h = cross(s.r, s.v);
      CHECK_NEAR(energy(s), energy(start), 1e-12 * std::abs(energy(start)));
      for (int k = 0; k < 3; ++k) CHECK_NEAR(h[k], h0[k], 1e-9 * std::sqrt(dot(h0, h0)));
    }
  }
}
