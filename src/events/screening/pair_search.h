// The per-pair search of one grid interval: a bound that proves most
// intervals hold no approach under the threshold, the intervals that hold a
// local minimum of distance, and its refinement on states propagated
// directly by SGP4.
//
// Why the bound is conservative. Between two grid samples h seconds apart, a
// path whose acceleration never exceeds A stays within A h^2 / 8 of the
// straight chord through its end samples (the error bound of linear
// interpolation). SGP4 refuses states below one Earth radius, so every usable
// path keeps r >= R_E; the model's acceleration is two-body gravity plus
// J2, drag and lunar-solar terms, under 1% of mu / r^2 at any r >= R_E. So,
// with r_min the smaller end radius less the chord error at the largest
// possible acceleration mu / R_E^2, A = 1.01 mu / r_min^2 bounds it over the
// interval. The chord of the relative motion is the difference of the two
// chords, so the true distance over the interval is at least the chord's
// nearest distance minus both chord errors; an interval whose bound is not
// below the threshold holds no approach under it. Velocities are not used
// by the bound, so SGP4's deep-space velocity (not exactly the derivative of
// its position) cannot weaken it.
//
// Where the minima are. The range rate (dr . dv) is taken from exact samples
// at both ends; a minimum lies where it turns from negative to non-negative.
// Relative motion changes on the orbital time scale (1/n >= 13 minutes), so
// within a one-minute interval the range rate changes sign at most once and
// a minimum inside an interval shows as a sign change across it.
#pragma once

#include <optional>

#include "events/screening/sample_grid.h"

namespace qv::screening {

// Largest distance (km) between the path and the chord of its end samples
// over an interval of `seconds`.
double chord_error_km(const Sample& start, const Sample& end, double seconds);

// A lower bound (km) on the distance of two paths over the interval: the
// nearest distance of the relative chord (a0 - b0 to a1 - b1, positions in
// km) less both chord errors.
double chord_distance_lower_bound(const double* a0, const double* a1, double error_a,
                                  const double* b0, const double* b1, double error_b);

inline double distance_lower_bound(const Sample& a0, const Sample& a1, double error_a,
                                   const Sample& b0, const Sample& b1, double error_b) {
  return chord_distance_lower_bound(a0.r, a1.r, error_a, b0.r, b1.r, error_b);
}

// The window's bounds on a reported minimum: from `start_day` (less the
// epoch tolerance) to before `end_day` (less the tolerance).
struct Window {
  double start_day;
  double end_day;
  double threshold_km;
};

// Where a local minimum may lie inside an interval, in seconds after its
// start: between `lo` and `hi`, first guess `guess` (the straight-line
// prediction).
struct Bracket {
  double lo = 0.0;
  double hi = 0.0;
  double guess = 0.0;
};

// The bracket of the interval's local minimum, if it holds one. The first
// interval of the window also brackets a minimum within the epoch tolerance
// before its start (`a`, `b` propagate to check it).
std::optional<Bracket> find_bracket(saal::Key a, saal::Key b, double day0, double day1,
                                    const Sample& a0, const Sample& a1, const Sample& b0,
                                    const Sample& b1, const Window& window);

struct Minimum {
  double day = 0.0;          // raw day count of the closest approach
  double distance_km = 0.0;
  double speed_km_s = 0.0;   // relative speed there
};

// The minimum inside `bracket` (seconds after `day0`), by safeguarded Newton
// steps on the range rate of directly propagated states until a step is
// below a microsecond; none when a propagation fails, or the minimum is
// outside the window or not under the threshold.
std::optional<Minimum> refine_minimum(saal::Key a, saal::Key b, double day0,
                                      const Bracket& bracket, const Window& window);

}  // namespace qv::screening
