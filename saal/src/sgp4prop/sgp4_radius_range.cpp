// Bounds on the radius of the SGP4/SDP4 position over a time span, from the
// model's constants alone (no propagation): the orbit shell a screening may
// trust. Mean elements are not the osculating orbit; this follows the
// theory's own steps with interval arithmetic instead.
//
// Why it holds. Every usable state has radius kRe * mrt, mrt = rl (1 - 1.5
// temp2 betal con41) + 0.5 temp1 x1mth2 cos2u, with rl = am (1 - ecose),
// temp1 = J2 / (2 pl), temp2 = temp1 / pl, pl = am (1 - el^2), betal =
// sqrt(1 - el^2), and |cos2u| <= 1 (the position's unit vector has norm 1).
// ecose is the product of (axnl, aynl) with a unit vector, so |ecose| <= el,
// the norm of (axnl, aynl) = (ep cos w, ep sin w + tmp aycof), which lies
// within |tmp aycof| of ep, tmp = 1 / (am (1 - ep^2)). So the radius is
// bounded once am, ep, aycof, con41 and x1mth2 are, and each of those is a
// sum or product of terms bounded over the span:
// - am = ao (no / nm)^(2/3) tempa^2, tempa = 1 - cc1 t - d2 t^2 - d3 t^3 -
//   d4 t^4 (each power bounded over t in the span);
// - nm = no except in resonance, where the integration adds per 720-minute
//   step at most |xndt| 720 + |xnddt| 720^2 / 2, |xndt| bounded by the sum
//   of the resonance coefficients and |xnddt| by those times |xldot| =
//   |xni + xfact|; the number of steps up to t is below |t| / 720 + 2;
// - ep = ecco + dedt t - tempe (+ pe in deep space), tempe = bstar cc4 t +
//   bstar cc5 (sin mm - sin mo) with |sin mm - sin mo| <= 2, clamped below at
//   1e-6 as the theory clamps it; the lunar-solar pe is a sum of
//   coefficients times f2, f3 in [-1/4, 1/4];
// - near Earth aycof, con41 and x1mth2 are constants; in deep space they
//   follow the perturbed inclination, inclo + didt t + pinc, bounded as pe.
// States outside the theory's ranges (eccentricity, semi-latus rectum,
// radius below one Earth radius) are failures, never screened, so the
// bounds only need to hold for usable states. The result is widened by
// 1e-8 relative and a metre: far beyond the rounding of these few steps,
// the kernel's sine and cosine (2 ulp) and its Kepler tolerance and its resonance
// semi-major axis by three Newton steps.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "../common/last_error.h"
#include "saal/earth_models.h"
#include "saal/saal.h"
#include "sgp4_table.h"

namespace saal {
namespace sgp4 {
namespace {

constexpr double kRe = kWgs72.radius_km;
constexpr double kJ2 = kWgs72.j2;
constexpr double kJ3OverJ2 = kWgs72.j3 / kWgs72.j2;
constexpr double kInf = std::numeric_limits<double>::infinity();

// A closed interval; operations give an interval holding every result of
// the operation on members (NaN anywhere spreads to the whole line).
struct Span {
  double lo, hi;
};

Span point(double x) { return {x, x}; }
Span operator+(Span a, Span b) { return {a.lo + b.lo, a.hi + b.hi}; }
Span operator-(Span a, Span b) { return {a.lo - b.hi, a.hi - b.lo}; }
Span operator*(Span a, Span b) {
  const double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
  for (double x : p) {
    if (std::isnan(x)) return {-kInf, kInf};
  }
  return {*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
}
Span widen(Span a, double by) { return {a.lo - by, a.hi + by}; }
// Interval of 1 / x for x inside a span of positive numbers.
Span inverse_positive(Span a) {
  if (!(a.lo > 0.0)) return {0.0, kInf};
  return {1.0 / a.hi, 1.0 / a.lo};
}
Span square(Span a) {
  const double l = a.lo * a.lo, h = a.hi * a.hi;
  if (a.lo <= 0.0 && a.hi >= 0.0) return {0.0, std::max(l, h)};
  return {std::min(l, h), std::max(l, h)};
}
Span clamp(Span a, double lo, double hi) {
  return {std::clamp(a.lo, lo, hi), std::clamp(a.hi, lo, hi)};
}

// cos^2 over an interval of angles.
Span cos_squared(Span angle) {
  if (!(angle.hi - angle.lo < kPi)) return {0.0, 1.0};
  const auto has_multiple = [&](double of, double offset) {
    return std::floor((angle.hi - offset) / of) >= std::ceil((angle.lo - offset) / of);
  };
  const double a = std::cos(angle.lo), b = std::cos(angle.hi);
  Span out{std::min(a * a, b * b), std::max(a * a, b * b)};
  if (has_multiple(kPi, 0.0)) out.hi = 1.0;
  if (has_multiple(kPi, 0.5 * kPi)) out.lo = 0.0;
  return widen(out, 1e-15);
}

// Largest |xndt| and |xnddt| / |xldot| of the resonance terms.
void resonance_rate_bounds(const DeepSpace& ds, double& first, double& second) {
  if (ds.resonance != 2) {
    first = std::fabs(ds.del1) + std::fabs(ds.del2) + std::fabs(ds.del3);
    second = std::fabs(ds.del1) + 2.0 * std::fabs(ds.del2) + 3.0 * std::fabs(ds.del3);
    return;
  }
  const double once = std::fabs(ds.d2201) + std::fabs(ds.d2211) + std::fabs(ds.d3210) +
                      std::fabs(ds.d3222) + std::fabs(ds.d5220) + std::fabs(ds.d5232);
  const double twice = std::fabs(ds.d4410) + std::fabs(ds.d4422) + std::fabs(ds.d5421) +
                       std::fabs(ds.d5433);
  first = once + twice;
  second = once + 2.0 * twice;
}

// The mean motion over minutes t in `t` (rad/min).
Span mean_motion(const Model& m, Span t) {
  if (!m.deep_space || m.ds.resonance == 0) return point(m.no);
  double first = 0.0, second = 0.0;
  resonance_rate_bounds(m.ds, first, second);
  const double steps = std::max(std::fabs(t.lo), std::fabs(t.hi)) / 720.0 + 2.0;
  // |xldot| <= |xni| + |xfact|, with |xni| below 2 |no| while the drift
  // stays below |no| (checked after).
  const double xldot = 2.0 * std::fabs(m.no) + std::fabs(m.ds.xfact);
  const double drift = steps * (first * 720.0 + second * xldot * 259200.0);
  if (!(drift < std::fabs(m.no))) return {-kInf, kInf};
  return widen(point(m.no), drift);
}

// t^k over the span.
Span power(Span t, int k) {
  Span out = point(1.0);
  for (int i = 0; i < k; ++i) out = out * t;
  if (k % 2 == 0) out.lo = std::max(out.lo, 0.0);
  return out;
}

// Radius range (Earth radii, before widening) over minutes `t`; the whole
// half-line when no bound can be given.
Span radius_range_er(const Model& m, Span t) {
  const Span none{0.0, kInf};
  if (m.unusable != Failure::kNone) return none;
  Span tempa = point(1.0) - point(m.cc1) * t;
  Span tempe = point(m.bstar * m.cc4) * t;
  if (!m.simple_drag) {
    tempa = tempa - point(m.d2) * power(t, 2) - point(m.d3) * power(t, 3) -
            point(m.d4) * power(t, 4);
    tempe = tempe + point(m.bstar * m.cc5) * Span{-2.0, 2.0};
  }
  const Span nm = mean_motion(m, t);
  if (!(nm.lo > 0.0)) return none;
  // am = ao (no / nm)^(2/3) tempa^2; the power is decreasing in nm.
  const Span am = point(m.ao) *
                  Span{std::pow(m.no / nm.hi, 2.0 / 3.0), std::pow(m.no / nm.lo, 2.0 / 3.0)} *
                  square(tempa);
  Span em = point(m.ecco) - tempe;
  Span aycof = point(m.aycof), con41 = point(m.con41), x1mth2 = point(m.x1mth2);
  if (m.deep_space) {
    const DeepSpace& ds = m.ds;
    em = em + point(ds.dedt) * t;
    const double pe = 0.25 * (std::fabs(ds.se2) + std::fabs(ds.se3) + std::fabs(ds.ee2) +
                              std::fabs(ds.e3));
    const double pinc = 0.25 * (std::fabs(ds.si2) + std::fabs(ds.si3) + std::fabs(ds.xi2) +
                                std::fabs(ds.xi3));
    // The theory clamps the mean eccentricity before adding the periodics.
    em = clamp(em, 1e-6, 1.0);
    em = widen(em, pe);
    const Span inclination = widen(point(m.inclo) + point(ds.didt) * t, pinc);
    const Span cos2 = cos_squared(inclination);
    con41 = point(3.0) * cos2 - point(1.0);
    x1mth2 = point(1.0) - cos2;
    aycof = Span{-0.5 * std::fabs(kJ3OverJ2), 0.5 * std::fabs(kJ3OverJ2)};
    em = clamp(em, 0.0, 1.0);
  } else {
    em = clamp(em, 1e-6, 1.0);
  }
  const Span ep = em;
  // tmp = 1 / (am (1 - ep^2)), largest at the smallest am and largest ep.
  const Span tmp = inverse_positive(am * (point(1.0) - square(ep)));
  const Span shift = tmp * aycof;
  const double reach = std::max(std::fabs(shift.lo), std::fabs(shift.hi));
  const Span el = clamp(widen(ep, reach), 0.0, 1.0);
  const Span el2 = square(el);
  const Span one_minus_el2 = point(1.0) - el2;
  const Span rl = am * (point(1.0) + Span{-el.hi, el.hi});
  const Span pl = am * one_minus_el2;
  const Span inv_pl = inverse_positive(pl);
  const Span temp1 = point(0.5 * kJ2) * inv_pl;
  const Span temp2 = temp1 * inv_pl;
  const Span betal{std::sqrt(std::max(0.0, one_minus_el2.lo)),
                   std::sqrt(std::max(0.0, one_minus_el2.hi))};
  const Span mrt = rl * (point(1.0) - point(1.5) * temp2 * betal * con41) +
                   point(0.5) * temp1 * x1mth2 * Span{-1.0, 1.0};
  if (!(mrt.hi < kInf) || std::isnan(mrt.lo)) return none;
  return {std::max(mrt.lo, 1.0), mrt.hi};
}

}  // namespace
}  // namespace sgp4

int Sgp4RadiusRange(Key sat_key, double start_ds50_utc, double end_ds50_utc,
                    double range_km[2]) {
  constexpr const char* kCaller = "Sgp4RadiusRange";
  if (range_km == nullptr) return detail::fail(std::string(kCaller) + ": missing array");
  if (!std::isfinite(start_ds50_utc) || !std::isfinite(end_ds50_utc) ||
      !(start_ds50_utc <= end_ds50_utc)) {
    return detail::fail(std::string(kCaller) + ": the span must be finite and forward");
  }
  const auto row = sgp4::find_row(sat_key, kCaller);
  if (!row) return 1;
  const sgp4::Model& m = row->model;
  const sgp4::Span minutes{(start_ds50_utc - m.epoch_ds50_utc) * kMinutesPerDay,
                           (end_ds50_utc - m.epoch_ds50_utc) * kMinutesPerDay};
  const sgp4::Span er = sgp4::radius_range_er(m, minutes);
  range_km[0] = std::max(0.0, er.lo * kWgs72.radius_km * (1.0 - 1e-8) - 1e-3);
  range_km[1] = er.hi * kWgs72.radius_km * (1.0 + 1e-8) + 1e-3;
  return 0;
}

}  // namespace saal
