/*
 * Holds the double-precision half of close-approach screening. chord_error_km bounds how far a
 * path strays from the straight chord between two samples, and chord_distance_lower_bound uses
 * that bound to rule pairs out. find_bracket looks for a sign change of r·v, the relative
 * range-rate numerator, over one interval. refine_minimum then runs a guarded Newton search on
 * that bracket, propagating both satellites each step, and keeps the minimum only if it is below
 * the threshold and inside the window.
 */
#include "events/screening/pair_search.h"

#include <algorithm>
#include <cmath>

#include "elements/ephemeris.h"
#include "saal/earth_models.h"

namespace qv::screening {

namespace {

constexpr double kSecondsPerDay = saal::kSecondsPerDay;
constexpr double kStopSeconds = 1e-6;
constexpr int kMaxSteps = 100;
// Inflates the point-mass acceleration mu/r² by 1% as a margin in the chord error bound.
constexpr double kModelAccelerationFactor = 1.01;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double* a) { return std::sqrt(dot(a, a)); }

struct Relative {
  double r[3];
  double v[3];
  // Half the derivative of |r|²: negative while closing, zero at a minimum of the distance.
  double range_rate_numerator() const { return dot(r, v); }
  double speed_squared() const { return dot(v, v); }
};

std::optional<Relative> relative_at(saal::Key a, saal::Key b, double day) {
  Relative out;
  double ra[3], va[3], rb[3], vb[3];
  if (saal::Sgp4PropDs50UtcPosVel(a, ra, va, day) != 0) return std::nullopt;
  if (saal::Sgp4PropDs50UtcPosVel(b, rb, vb, day) != 0) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    out.r[i] = ra[i] - rb[i];
    out.v[i] = va[i] - vb[i];
  }
  return out;
}

// The root of the range rate inside [lo, hi] seconds after `day0`, where it
// is negative at lo and non-negative at hi. Newton steps (the straight-line
// prediction) that leave the bracket are replaced by bisection.
std::optional<Minimum> refine(saal::Key a, saal::Key b, double day0, double lo, double hi,
                              double guess) {
  // A guess outside the open bracket falls back to the midpoint; find_bracket's -1 and -1e9
  // guesses always do.
  double s = (guess > lo && guess < hi) ? guess : 0.5 * (lo + hi);
  for (int step = 0; step < kMaxSteps; ++step) {
    const auto rel = relative_at(a, b, day0 + s / kSecondsPerDay);
    if (!rel) return std::nullopt;
    const double g = rel->range_rate_numerator();
    if (g < 0.0) {
      lo = s;
    } else {
      hi = s;
    }
    const double speed_squared = rel->speed_squared();
    // Straight-line prediction of closest approach: a Newton step on r·v with its derivative taken
    // as |v|².
    double next = speed_squared > 0.0 ? s - g / speed_squared : 0.5 * (lo + hi);
    // Convergence is judged on the raw step, before an out-of-bracket step becomes the midpoint.
    const bool converged = std::fabs(next - s) < kStopSeconds;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (converged || hi - lo < kStopSeconds) {
      s = converged ? next : 0.5 * (lo + hi);
      break;
    }
    s = next;
  }
  // After kMaxSteps without stopping, the last s is used as it stands.
  const double day = day0 + s / kSecondsPerDay;
  const auto rel = relative_at(a, b, day);
  if (!rel) return std::nullopt;
  return Minimum{day, norm(rel->r), std::sqrt(rel->speed_squared())};
}

Relative relative_sample(const Sample& a, const Sample& b) {
  Relative out;
  for (int i = 0; i < 3; ++i) {
    out.r[i] = a.r[i] - b.r[i];
    out.v[i] = a.v[i] - b.v[i];
  }
  return out;
}

}  // namespace

double chord_error_km(const Sample& start, const Sample& end, double seconds) {
  const double mu = saal::kWgs72.mu_km3_s2;
  const double earth = saal::kWgs72.radius_km;
  const double h2_8 = seconds * seconds / 8.0;
  const double largest = kModelAccelerationFactor * mu / (earth * earth);
  const double r_min = std::max(earth, std::min(norm(start.r), norm(end.r)) - largest * h2_8);
  return kModelAccelerationFactor * mu / (r_min * r_min) * h2_8;
}

// Both chords share one parameter u, the same time fraction, so this is the relative chord's
// nearest approach, less both errors; it can be negative.
double chord_distance_lower_bound(const double* a0, const double* a1, double error_a,
                                  const double* b0, const double* b1, double error_b) {
  double p[3], q[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = a0[i] - b0[i];
    q[i] = (a1[i] - b1[i]) - p[i];
  }
  // Nearest point of the relative chord p + u q, u in [0, 1], to the origin.
  const double qq = dot(q, q);
  // A zero qq means no relative motion along the chord, and u = 0 suffices.
  const double u = qq > 0.0 ? std::clamp(-dot(p, q) / qq, 0.0, 1.0) : 0.0;
  double nearest[3];
  for (int i = 0; i < 3; ++i) nearest[i] = p[i] + u * q[i];
  return norm(nearest) - (error_a + error_b);
}

std::optional<Bracket> find_bracket(saal::Key a, saal::Key b, double day0, double day1,
                                    const Sample& a0, const Sample& a1, const Sample& b0,
                                    const Sample& b1, const Window& window) {
  const Relative start = relative_sample(a0, b0);
  const double g0 = start.range_rate_numerator();
  const double g1 = relative_sample(a1, b1).range_rate_numerator();
  // Closing at the start and not closing at the end brackets the whole interval, in seconds after
  // day0.
  if (g0 < 0.0 && g1 >= 0.0) {
    const double speed_squared = start.speed_squared();
    return Bracket{0.0, (day1 - day0) * kSecondsPerDay,
                   speed_squared > 0.0 ? -g0 / speed_squared : -1.0};
  }
  // An opening pair at the window's first sample may have passed a minimum just before it, so the
  // range rate is probed one tolerance earlier.
  if (g0 >= 0.0 && day0 == window.start_day) {
    // A minimum just before the window's first sample, within tolerance.
    const double before = -kEpochToleranceDays * kSecondsPerDay;
    const auto rel = relative_at(a, b, day0 + before / kSecondsPerDay);
    if (rel && rel->range_rate_numerator() < 0.0) return Bracket{before, 0.0, -1e9};
  }
  return std::nullopt;
}

std::optional<Minimum> refine_minimum(saal::Key a, saal::Key b, double day0,
                                      const Bracket& bracket, const Window& window) {
  auto found = refine(a, b, day0, bracket.lo, bracket.hi, bracket.guess);
  // The negated comparison also rejects a NaN distance.
  if (!found || !(found->distance_km < window.threshold_km)) return std::nullopt;
  if (found->day < window.start_day - kEpochToleranceDays ||
      !(found->day < window.end_day - kEpochToleranceDays)) {
    return std::nullopt;
  }
  return found;
}

}  // namespace qv::screening
