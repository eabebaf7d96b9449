/*
 * Finds the worst-case circle collision probability when part of the covariance is unknown.
 * max_probabilities builds each conjunction's encounter, sums the covariances marked known at
 * closest approach, and projects them onto the plane. If both are known, the whole plane
 * covariance is scaled by k and the probability maximised over log k. Otherwise a rank-one
 * covariance of variance s^2 is added along an in-plane direction and maximised over direction and
 * log s. Both searches use maximise, a grid followed by golden sections.
 */
#include "conjunction/max_probability.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "conjunction/collision_probability.h"
#include "conjunction/encounter.h"
#include "conjunction/encounter_plane.h"

namespace qv::conjunction {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Peak {
  double at, value;
};

// Maximum of f over [lo, hi]: a grid of `points`, then golden sections
// between the best point's neighbours.
Peak maximise(const std::function<double(double)>& f, double lo, double hi, int points) {
  // Starting at -1, below any probability, means the first grid point always replaces it.
  Peak best{lo, -1.0};
  const double step = (hi - lo) / (points - 1);
  for (int i = 0; i < points; ++i) {
    const double x = lo + step * i, value = f(x);
    if (value > best.value) best = {x, value};
  }
  // The golden-section bracket is the best grid point's neighbours, clamped to [lo, hi]; it
  // assumes one peak inside.
  double a = std::max(lo, best.at - step), b = std::min(hi, best.at + step);
  constexpr double kGolden = 0.6180339887498949;
  double c = b - kGolden * (b - a), d = a + kGolden * (b - a);
  double fc = f(c), fd = f(d);
  // Stops after 50 steps or when the bracket is 1e-10 wide relative to 1 + |a|.
  for (int i = 0; i < 50 && b - a > 1e-10 * (1.0 + std::abs(a)); ++i) {
    if (fc > fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - kGolden * (b - a);
      fc = f(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + kGolden * (b - a);
      fd = f(d);
    }
  }
  // The interior points replace the grid best only when larger, so the result never falls below
  // it.
  if (fc > best.value) best = {c, fc};
  if (fd > best.value) best = {d, fd};
  return best;
}

double circle(const EncounterPlane& plane, double radius) {
  return plane_probability(plane, radius, HardBodyShape::Circle).probability;
}

EncounterPlane scaled(EncounterPlane plane, double k) {
  plane.cxx *= k;
  plane.cxy *= k;
  plane.cyy *= k;
  return plane;
}

double principal_sigma(const EncounterPlane& p, double sign) {
  const double mean = 0.5 * (p.cxx + p.cyy);
  const double spread = std::hypot(0.5 * (p.cxx - p.cyy), p.cxy);
  // The 2x2 eigenvalues are mean +/- spread; sign +1 gives the major sigma and -1 the minor,
  // clamped at zero.
  return std::sqrt(std::max(mean + sign * spread, 0.0));
}

MaxProbability max_over_scale(const EncounterPlane& plane, double radius) {
  MaxProbability out;
  out.added_sigma = NAN;
  const double miss = std::hypot(plane.miss_x, plane.miss_y);
  // A miss within the radius reports probability 1 and the dilution flag without a search.
  if (miss <= radius) {
    out.probability = 1.0;
    out.flags = kDilutionRegion;
    return out;
  }
  const double floor = kVarianceFloorRatio * radius;
  const double major = std::max(principal_sigma(plane, 1.0), floor);
  const double minor = std::max(principal_sigma(plane, -1.0), floor);
  // From the major sigma at 1/40 of the gap to the minor at 40 times the
  // far side: the maximum lies between.
  const double lo = 2.0 * std::log((miss - radius) / (40.0 * major));
  const double hi = 2.0 * std::log(40.0 * (miss + radius) / minor);
  const Peak peak = maximise(
      [&](double log_k) { return circle(scaled(plane, std::exp(log_k)), radius); }, lo, hi, 80);
  out.probability = peak.value;
  out.covariance_scale = std::exp(peak.at);
  // A best scale below 1 means a smaller covariance gives a larger probability.
  if (out.covariance_scale < 1.0) out.flags |= kDilutionRegion;
  return out;
}

MaxProbability max_over_added(const EncounterPlane& known, double radius) {
  MaxProbability out;
  out.covariance_scale = NAN;
  const double miss = std::hypot(known.miss_x, known.miss_y);
  const double nominal = circle(known, radius);
  // The radius floor keeps the logarithm finite when the miss equals the radius.
  const double lo = std::log(std::max(std::abs(miss - radius), radius) / 40.0);
  const double hi = std::log(40.0 * (miss + radius));
  auto best_sigma = [&](double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return maximise(
        [&](double log_s) {
          // Adds v u u^T with u = (cos, sin) and v = s^2.
          const double v = std::exp(2.0 * log_s);
          EncounterPlane p = known;
          p.cxx += v * c * c;
          p.cxy += v * c * s;
          p.cyy += v * s * s;
          return circle(p, radius);
        },
        lo, hi, 40);
  };
  double angle_at = 0.0;
  // Angles in [0, pi] suffice because u and -u add the same matrix. Each angle evaluation runs a
  // full sigma search.
  const Peak angle = maximise([&](double a) { return best_sigma(a).value; }, 0.0, kPi, 37);
  angle_at = angle.at;
  const Peak sigma = best_sigma(angle_at);
  // If no added sigma beats the nominal probability, the nominal is reported with an added sigma
  // of 0.
  if (sigma.value > nominal) {
    out.probability = sigma.value;
    out.added_sigma = std::exp(sigma.at);
  } else {
    out.probability = nominal;
    out.added_sigma = 0.0;
  }
  return out;
}

}  // namespace

Status max_probabilities(const ConjunctionBatch& batch, bool known1, bool known2,
                         MaxProbability* out) {
  if (Status checked = check_batch(batch); !checked) return checked;
  for_each_conjunction(batch.count, [&](std::size_t i) {
    Conjunction c = conjunction_at(batch, i);
    const Encounter e = encounter_of(c);
    Matrix3 known{};
    // An object not marked known contributes nothing, so known stays zero when neither is.
    if (known1) known = position_covariance_after(c.cov1, c.cov_dim1, e.tca_offset);
    if (known2) {
      const Matrix3 p2 = position_covariance_after(c.cov2, c.cov_dim2, e.tca_offset);
      for (int k = 0; k < 9; ++k) known[k] += p2[k];
    }
    const EncounterPlane plane = project(e, known);
    // Scaling applies only when both covariances are known; otherwise the added-covariance search
    // runs.
    out[i] = known1 && known2 ? max_over_scale(plane, c.radius) : max_over_added(plane, c.radius);
  });
  return ok_status();
}

}  // namespace qv::conjunction
