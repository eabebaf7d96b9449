/*
 * Checks the short-encounter assumptions for each conjunction, starting from encounter_of's
 * geometry. The relative speed and the sigma along ez give the encounter duration. A log-scale
 * bisection of the gravity-gradient deviation gives the straight-line span. Both covariances are
 * re-propagated to either end of the duration and projected in the same closest-approach frame to
 * test for change. check_encounters validates the batch, then fills out[i] for each index.
 */
#include "conjunction/encounter_check.h"

#include <algorithm>
#include <cmath>

#include "conjunction/collision_probability.h"
#include "conjunction/encounter.h"
#include "saal/earth_models.h"

namespace qv::conjunction {
namespace {

constexpr double kSpanTolerance = 0.01;       // of the smaller plane sigma
constexpr double kCovarianceChange = 0.1;     // relative, Frobenius norm
constexpr double kSigmasAcross = 5.0;

// Deviation from the straight relative path t seconds after closest
// approach, under the gravity gradient at `r`.
double deviation(const Vector3& r, const Vector3& miss, const Vector3& v, double t) {
  const double rn2 = dot(r, r), rn = std::sqrt(rn2);
  // k = mu / |r|^3 scales the gradient. With radial = r.d / |r|^2, radial * r[i] is the radial
  // component of d, so gd is k (3 r_hat r_hat^T - I) d.
  const double k = saal::kWgs84.mu_km3_s2 / (rn2 * rn);
  Vector3 d{};
  // The miss contributes t^2/2 and the relative velocity t^3/6 to the displacement the gradient
  // acts on.
  for (int i = 0; i < 3; ++i) d[i] = miss[i] * t * t / 2 + v[i] * t * t * t / 6;
  const double radial = dot(r, d) / rn2;
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double gd = k * (3.0 * radial * r[i] - d[i]);
    sum += gd * gd;
  }
  return std::sqrt(sum);
}

double frobenius(const EncounterPlane& p) {
  // cxy appears twice because it fills both off-diagonal entries of the symmetric 2x2 matrix.
  return std::sqrt(p.cxx * p.cxx + 2 * p.cxy * p.cxy + p.cyy * p.cyy);
}

}  // namespace

EncounterCheck check_encounter(const Conjunction& c) {
  const Encounter e = encounter_of(c);
  EncounterCheck out;
  out.relative_speed_km_s = std::sqrt(dot(e.relative_velocity, e.relative_velocity));
  // The clamp at zero keeps a slightly negative quadratic form, left by rounding, out of the
  // square root.
  const double along = std::sqrt(std::max(0.0, [&] {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) sum += e.ez[i] * e.covariance[3 * i + j] * e.ez[j];
    }
    return sum;
  }()));
  // Example: along = 0.1 km, radius = 0.02 km, speed = 10 km/s gives 2 (0.5 + 0.02) / 10 = 0.104
  // s.
  out.duration_s = 2.0 * (kSigmasAcross * along + c.radius) / out.relative_speed_km_s;

  const EncounterPlane& plane = e.plane;
  const double mean = 0.5 * (plane.cxx + plane.cyy);
  const double spread = std::hypot(0.5 * (plane.cxx - plane.cyy), plane.cxy);
  const double minor_sigma = std::sqrt(std::max(mean - spread, 0.0));
  // The 1e-3 radius floor keeps the tolerance positive when the minor sigma is zero: radius 0.02
  // km gives 0.01 * 2e-5 = 2e-7 km.
  const double tolerance = kSpanTolerance * std::max(minor_sigma, 1e-3 * c.radius);
  Vector3 r1{};
  for (int i = 0; i < 3; ++i) r1[i] = c.r1[i] + c.v1[i] * e.tca_offset;
  // Half span: the deviation grows with |t| on both sides; bisect in log t.
  auto worst = [&](double t) {
    return std::max(deviation(r1, e.miss, e.relative_velocity, t),
                    deviation(r1, e.miss, e.relative_velocity, -t));
  };
  // If the deviation stays within tolerance even at 1e9 s, the span is 1e9 s. If it already
  // exceeds tolerance at 1e-6 s, the span is 1e-6 s. In both cases lo == hi, so the loop below
  // does not run.
  double lo = 1e-6, hi = 1e9;
  if (worst(hi) <= tolerance) {
    lo = hi;
  } else if (worst(lo) >= tolerance) {
    hi = lo;
  }
  // The geometric midpoint halves the interval in log t. lo always holds a time within tolerance
  // and hi one beyond it; the loop stops at a relative width of 1e-6 or after 80 steps.
  for (int i = 0; i < 80 && hi / lo > 1.0 + 1e-6; ++i) {
    const double mid = std::sqrt(lo * hi);
    (worst(mid) <= tolerance ? lo : hi) = mid;
  }
  // lo is the half span on each side of closest approach, so it is doubled.
  out.linear_span_s = 2.0 * lo;

  if (out.relative_speed_km_s < kLowRelativeSpeedKmS) out.flags |= kLowRelativeSpeed;
  if (out.duration_s > out.linear_span_s) out.flags |= kLongEncounter;
  // Only a 6x6 covariance changes with time, because position_covariance_after ignores dt for 3x3.
  if (c.cov_dim1 == 6 || c.cov_dim2 == 6) {
    const double base = frobenius(plane);
    // Each end, half the duration before and after closest approach, is compared with the
    // closest-approach covariance using the fixed frame of e.
    for (double t : {-0.5 * out.duration_s, 0.5 * out.duration_s}) {
      const Matrix3 p1 = position_covariance_after(c.cov1, c.cov_dim1, e.tca_offset + t);
      const Matrix3 p2 = position_covariance_after(c.cov2, c.cov_dim2, e.tca_offset + t);
      Matrix3 sum{};
      for (int k = 0; k < 9; ++k) sum[k] = p1[k] + p2[k];
      const EncounterPlane moved = project(e, sum);
      // The miss terms are zero so frobenius measures only the covariance difference.
      const EncounterPlane change{0, 0, moved.cxx - plane.cxx, moved.cxy - plane.cxy,
                                  moved.cyy - plane.cyy};
      if (frobenius(change) > kCovarianceChange * base) out.flags |= kCovarianceChanges;
    }
  }
  return out;
}

Status check_encounters(const ConjunctionBatch& batch, EncounterCheck* out) {
  // A failed batch check returns before anything is written to out.
  if (Status checked = check_batch(batch); !checked) return checked;
  for_each_conjunction(batch.count,
                       [&](std::size_t i) { out[i] = check_encounter(conjunction_at(batch, i)); });
  return ok_status();
}

}  // namespace qv::conjunction
