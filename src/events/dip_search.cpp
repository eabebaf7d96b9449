/*
 * Implements the dip proof described with WindowPoint. find_dip walks neighbouring window points
 * in order. For each pair, dip_between tries proven_above's Lipschitz and curvature bounds; if
 * neither holds, it splits the pair at an exact midpoint view and recurses left half first. It
 * stops at the first negative margin, or once a stretch is no longer than kFloorSeconds.
 * window_point turns a view into the margin, rate and range that the bounds read.
 */
#include "events/dip_search.h"

#include <cmath>

#include "saal/earth_models.h"

namespace qv {
namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kMaxRelativeAcceleration = 0.011;  // km/s^2
constexpr double kEarthRate = saal::kEarthRotationRadPerSec;

// How far from a point of margin m >= 0 and rate r the margin stays
// positive when its second derivative is at most k in size.
double positive_reach(double m, double r, double k) {
  // The positive root s of m + r s - k s^2 / 2 = 0; for example, m = 0, r = 0.001 and k = 0.0001
  // give (0.001 + 0.001) / 0.0001 = 20 s.
  return (r + std::sqrt(r * r + 2.0 * k * m)) / k;
}

bool proven_above(const WindowPoint& a, const WindowPoint& b) {
  if (a.margin < 0.0 || b.margin < 0.0) return false;
  const double span = (b.day - a.day) * kSecondsPerDay;
  // rho_min from the triangle inequality; when it is not positive, neither bound applies and the
  // pair stays unproven.
  const double rho = 0.5 * (a.range + b.range - kMaxRelativeSpeed * span);
  if (!(rho > 0.0)) return false;
  const double speed = kMaxRelativeSpeed / rho;
  if (a.margin + b.margin > (kEarthRate + speed) * span) return true;
  const double k = 2.0 * kMaxRelativeAcceleration / rho + 3.0 * speed * speed +
                   2.0 * kEarthRate * speed + kEarthRate * kEarthRate;
  // b's rate is negated because its reach runs backwards in time.
  return positive_reach(a.margin, a.rate, k) + positive_reach(b.margin, -b.rate, k) > span;
}

std::optional<WindowPoint> dip_between(const WindowPoint& a, const WindowPoint& b,
                                       double min_elevation, TimeSystem system,
                                       const ViewSource& view) {
  if (proven_above(a, b) || (b.day - a.day) * kSecondsPerDay <= kFloorSeconds) {
    return std::nullopt;
  }
  std::optional<HorizonState> v = view(0.5 * (a.day + b.day), system);
  if (!v) return std::nullopt;
  const WindowPoint c = window_point(*v, min_elevation);
  if (std::signbit(c.margin)) return c;
  if (auto dip = dip_between(a, c, min_elevation, system, view)) return dip;
  return dip_between(c, b, min_elevation, system, view);
}

}  // namespace

WindowPoint window_point(const HorizonState& view, double min_elevation) {
  const double el = view.elements.elevation * kDegToRad;
  const double rate = view.elements.elevation_rate.value_or(0.0) * kDegToRad;
  return {view.epoch.days_since_1950, std::sin(el) - std::sin(min_elevation * kDegToRad),
          std::cos(el) * rate, view.elements.range.value_or(0.0)};
}

std::optional<WindowPoint> find_dip(const std::vector<WindowPoint>& window, double min_elevation,
                                    TimeSystem system, const ViewSource& view) {
  for (std::size_t k = 0; k + 1 < window.size(); ++k) {
    if (auto dip = dip_between(window[k], window[k + 1], min_elevation, system, view)) return dip;
  }
  return std::nullopt;
}

}  // namespace qv
