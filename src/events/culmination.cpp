#include "events/culmination.h"

#include <cmath>
#include <optional>

namespace qv {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kToleranceSeconds = 1e-3;
constexpr int kMaxEvaluations = 100;

// The highest exact view over [lo, hi] (day numbers) by Brent's bounded
// search; none when a view cannot be produced.
std::optional<HorizonState> highest_between(double lo, double hi, TimeSystem system,
                                            const ViewSource& view) {
  const double golden = 0.5 * (3.0 - std::sqrt(5.0));
  const double relative = std::sqrt(2.220446049250313e-16);
  // Seconds from lo keep the search's arithmetic well away from the spacing
  // of day numbers; g is the negated elevation.
  double a = 0.0, b = (hi - lo) * kSecondsPerDay;
  std::optional<HorizonState> best;
  const auto g = [&](double s) -> std::optional<double> {
    std::optional<HorizonState> v = view(lo + s / kSecondsPerDay, system);
    if (!v) return std::nullopt;
    const double value = -v->elements.elevation;
    if (!best || value < -best->elements.elevation) best = std::move(v);
    return value;
  };
  double x = a + golden * (b - a), w = x, v = x;
  std::optional<double> first = g(x);
  if (!first) return std::nullopt;
  double fx = *first, fw = fx, fv = fx;
  double d = 0.0, e = 0.0;
  for (int k = 0; k < kMaxEvaluations; ++k) {
    const double m = 0.5 * (a + b);
    const double tol = relative * std::fabs(x) + kToleranceSeconds / 3.0;
    if (std::fabs(x - m) <= 2.0 * tol - 0.5 * (b - a)) break;
    bool parabolic = false;
    if (std::fabs(e) > tol) {
      // The vertex of the parabola through x, w and v, if it falls well
      // inside and moves less than half the step before last.
      double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      const double before_last = e;
      e = d;
      if (std::fabs(p) < std::fabs(0.5 * q * before_last) && p > q * (a - x) &&
          p < q * (b - x)) {
        d = p / q;
        parabolic = true;
        const double u = x + d;
        if (u - a < 2.0 * tol || b - u < 2.0 * tol) d = x < m ? tol : -tol;
      }
    }
    if (!parabolic) {
      e = (x < m ? b : a) - x;
      d = golden * e;
    }
    const double u = x + (std::fabs(d) >= tol ? d : (d > 0.0 ? tol : -tol));
    std::optional<double> evaluated = g(u);
    if (!evaluated) return std::nullopt;
    const double fu = *evaluated;
    if (fu <= fx) {
      (u < x ? b : a) = x;
      v = w, fv = fw;
      w = x, fw = fx;
      x = u, fx = fu;
    } else {
      (u < x ? a : b) = u;
      if (fu <= fw || w == x) {
        v = w, fv = fw;
        w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
  }
  return best;
}

}  // namespace

HorizonState find_culmination(const std::vector<WindowPoint>& samples,
                              const HorizonState& start, const HorizonState& end,
                              TimeSystem system, const ViewSource& view) {
  // Ties go to the earlier view, so the answer does not depend on the order
  // in which maxima are searched.
  HorizonState top = end.elements.elevation > start.elements.elevation ? end : start;
  const auto consider = [&](const HorizonState& candidate) {
    const double e = candidate.elements.elevation, t = top.elements.elevation;
    if (e > t || (e == t && candidate.epoch.days_since_1950 < top.epoch.days_since_1950)) {
      top = candidate;
    }
  };
  const std::size_t n = samples.size();
  for (std::size_t j = 0; j < n; ++j) {
    const bool over_left = j == 0 || samples[j].margin >= samples[j - 1].margin;
    const bool over_right = j + 1 == n || samples[j].margin >= samples[j + 1].margin;
    if (!over_left || !over_right || n < 2) continue;
    const double lo = samples[j == 0 ? 0 : j - 1].day;
    const double hi = samples[j + 1 == n ? n - 1 : j + 1].day;
    if (!(hi > lo)) continue;
    if (std::optional<HorizonState> found = highest_between(lo, hi, system, view)) {
      consider(*found);
    }
  }
  return top;
}

}  // namespace qv
