// Proof that an access window holds no dip below the threshold between its
// samples, or a sample inside the dip.
//
// A sweep on a step h sees windows as runs of samples above the threshold;
// a dip shorter than h between two such samples (a low satellite that set
// and rose again, several passes later) would merge windows that are not
// one. Each pair of neighbouring points of a window is proven above by one
// of two bounds on the margin m = sin(elevation) - sin(min_el), or split at
// its midpoint (an exact view) and both halves proven in turn:
//
// With u the unit line of sight (range rho) and z the site's zenith,
// m = u.z - sin(min_el). |z'| <= w (the Earth's rate) and |u'| <= V / rho,
// V = 12 km/s bounding the relative speed (a bound orbit near the Earth
// moves below 11.2 km/s, the site below 0.5 km/s). Over [a, b], rho stays
// above rho_min = (rho_a + rho_b - V (b - a)) / 2 (the triangle inequality
// from either end), so
//   Lipschitz: |m'| <= L = w + V / rho_min, and m > 0 throughout when
//              m_a + m_b > L (b - a);
//   curvature: |m''| <= |u''| + 2 |u'| |z'| + |z''| <= K with
//              |u''| <= 2 A / rho + 3 V^2 / rho^2 (from rho u'' = rho_vec''
//              - rho'' u - 2 rho' u', |rho''| <= V^2 / rho + A), A = 0.011
//              km/s^2 bounding the relative acceleration (gravity at the
//              Earth's surface, 0.0098, plus the site's 0.00003), so
//              K = 2 A / rho_min + 3 V^2 / rho_min^2 + 2 w V / rho_min + w^2;
//              m > 0 on [a, a + s_a) where m_a + m'_a s - K s^2 / 2 > 0, and
//              likewise back from b; both reaches covering [a, b] prove it.
// The curvature bound proves the stretches next to a window's rise and set
// (margin zero, rate known); the Lipschitz bound long stretches well above.
// Stretches shorter than kFloorSeconds are not split further: dips shorter
// than that inside a window are below the reports' resolution.
#pragma once

#include <optional>
#include <vector>

#include "events/horizon_access.h"

namespace qv {

// A point of a window: day number, margin (as above), its rate per second
// and the range in km.
struct WindowPoint {
  double day;
  double margin;
  double rate;
  double range;
};

inline constexpr double kFloorSeconds = 1.0;
inline constexpr double kMaxRelativeSpeed = 12.0;  // km/s, the V above

// A point of the window below the threshold, or none when the window is
// proven above throughout. `view` gives exact views; a view that cannot be
// produced leaves its stretch unproven but not split.
std::optional<WindowPoint> find_dip(const std::vector<WindowPoint>& window, double min_elevation,
                                    TimeSystem system, const ViewSource& view);

// The point of an exact view.
WindowPoint window_point(const HorizonState& view, double min_elevation);

}  // namespace qv
