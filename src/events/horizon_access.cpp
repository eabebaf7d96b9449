#include "events/horizon_access.h"

#include <cmath>
#include <utility>

#include "elements/ephemeris.h"
#include "events/culmination.h"
#include "lib/number_text.h"
#include "lib/worker_pool.h"

namespace qv {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kNewtonToleranceSeconds = 1e-6;
constexpr int kMaxRefinements = 60;

// +1 or -1 by the sign bit of the difference (exactly zero counts as +1).
int side(double elevation, double min_elevation) {
  return std::signbit(elevation - min_elevation) ? -1 : 1;
}

double rate_of(const HorizonState& v) { return v.elements.elevation_rate.value_or(0.0); }

// A first guess of where a margin crosses zero between two samples `h`
// seconds apart: the root of the cubic through the margins and rates when
// the rates are known, else of the line through the margins. A fraction of
// the interval, strictly inside it.
double seed_fraction(double m0, double m1, const double* d0, const double* d1, double h) {
  double x = m0 / (m0 - m1);
  if (!(x > 0.0 && x < 1.0)) x = 0.5;
  if (d0 == nullptr || d1 == nullptr) return x;
  // Hermite cubic p(x) with p(0) = m0, p(1) = m1, p'(0) = d0 h, p'(1) = d1 h.
  const double a = *d0 * h, b = *d1 * h;
  for (int k = 0; k < 8; ++k) {
    const double x2 = x * x, x3 = x2 * x;
    const double p = (2 * x3 - 3 * x2 + 1) * m0 + (x3 - 2 * x2 + x) * a + (3 * x2 - 2 * x3) * m1 +
                     (x3 - x2) * b;
    const double dp = (6 * x2 - 6 * x) * m0 + (3 * x2 - 4 * x + 1) * a + (6 * x - 6 * x2) * m1 +
                      (3 * x2 - 2 * x) * b;
    if (dp == 0.0) break;
    const double next = x - p / dp;
    if (!(next > 0.0 && next < 1.0)) return m0 / (m0 - m1) > 0.0 && m0 / (m0 - m1) < 1.0
                                                ? m0 / (m0 - m1)
                                                : 0.5;
    x = next;
  }
  return x;
}

// The crossing of `min_el` between sample days `lo` and `hi`, whose margins
// lie on opposite sides: a first guess from the samples, then Newton steps on
// the exact view's elevation and rate, bisecting whenever a step would leave
// the bracket.
std::optional<HorizonState> refine_crossing(double lo, double m_lo, double hi, double m_hi,
                                            const double* d_lo, const double* d_hi, double min_el,
                                            TimeSystem system, const ViewSource& view) {
  const bool lo_above = !std::signbit(m_lo);
  double t = lo + (hi - lo) * seed_fraction(m_lo, m_hi, d_lo, d_hi, (hi - lo) * kSecondsPerDay);
  if (!(t > lo && t < hi)) t = 0.5 * (lo + hi);
  for (int k = 0; k < kMaxRefinements; ++k) {
    std::optional<HorizonState> v = view(t, system);
    if (!v) return std::nullopt;
    const double f = v->elements.elevation - min_el;
    if ((side(v->elements.elevation, min_el) > 0) == lo_above) {
      lo = t;
    } else {
      hi = t;
    }
    const double rate = rate_of(*v);
    const double step = rate != 0.0 ? -f / rate : 0.0;  // seconds
    // Steps this small are below the resolution of a day count near today.
    if (rate != 0.0 && std::fabs(step) < kNewtonToleranceSeconds) return v;
    if ((hi - lo) * kSecondsPerDay < kNewtonToleranceSeconds) return v;
    double next = t + step / kSecondsPerDay;
    if (!(rate != 0.0 && next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (next == t) return v;
    t = next;
  }
  return view(t, system);
}

}  // namespace

std::vector<double> sweep_days(const AccessSearch& s, double step) {
  std::vector<double> days{s.start_day};
  if (!(s.end_day > s.start_day + kEpochToleranceDays) || !(step > 0.0)) return days;
  for (double t = s.start_day + step; t < s.end_day - kEpochToleranceDays; t += step) {
    days.push_back(t);
  }
  days.push_back(s.end_day);
  return days;
}

std::optional<std::vector<HorizonAccess>> find_accesses(
    const AccessSearch& s, const std::vector<double>& days, const std::vector<double>& margins,
    const std::vector<double>& rates, const ViewSource& view, const std::string& satellite_id,
    const std::string& observatory_id, const std::vector<double>& ranges,
    std::vector<WindowPoint>* dips) {
  if (margins.empty()) return std::nullopt;
  const double first = margins[0];
  std::vector<HorizonAccess> accesses;
  std::optional<HorizonState> open;
  // The points of the window open so far, from its start.
  std::vector<WindowPoint> window;
  const auto sample = [&](std::size_t k) {
    return WindowPoint{days[k], margins[k], rates.empty() ? 0.0 : rates[k],
                       ranges.empty() ? 0.0 : ranges[k]};
  };
  // A crossing stands at the threshold: margin zero in any measure.
  const auto crossing_point = [&](const HorizonState& v) {
    WindowPoint p = window_point(v, s.min_elevation);
    p.margin = 0.0;
    return p;
  };
  const auto close = [&](const HorizonState& end) {
    if (dips) {
      if (std::optional<WindowPoint> dip = find_dip(window, s.min_elevation, s.system, view)) {
        dips->push_back(*dip);
        return;
      }
    }
    HorizonState top = find_culmination(window, *open, end, s.system, view);
    accesses.push_back({*open, end, satellite_id, observatory_id, std::move(top)});
  };
  const bool up_at_start = !std::signbit(first);
  if (up_at_start) {
    open = view(days[0], s.system);
    if (!open) return std::nullopt;
    window.push_back(sample(0));
  }
  bool seen_crossing = false;
  double prev = first;
  for (std::size_t k = 1; k < margins.size(); ++k) {
    const double current = margins[k];
    if (std::signbit(prev) != std::signbit(current)) {
      seen_crossing = true;
      std::optional<HorizonState> crossing = refine_crossing(
          days[k - 1], prev, days[k], current, rates.empty() ? nullptr : &rates[k - 1],
          rates.empty() ? nullptr : &rates[k], s.min_elevation, s.system, view);
      if (!crossing) {
        open.reset();  // an unknown edge: no window is paired across it
      } else if (!std::signbit(current)) {
        open = crossing;
        window.assign(1, crossing_point(*crossing));
      } else if (open) {
        Result<double> length = crossing->epoch.days_since(open->epoch);
        if (length.ok() && *length >= s.min_duration_days) {
          window.push_back(crossing_point(*crossing));
          close(*crossing);
        }
        open.reset();
      }
    }
    if (open && !std::signbit(current)) window.push_back(sample(k));
    prev = current;
  }
  if (up_at_start && !seen_crossing && margins.size() == days.size()) {
    if (std::optional<HorizonState> end_view = view(days.back(), s.system)) close(*end_view);
  } else if (open && dips) {
    // A window still open at the end may have closed and opened again
    // between samples: the window it closed is reported.
    if (std::optional<WindowPoint> dip = find_dip(window, s.min_elevation, s.system, view)) {
      dips->push_back(*dip);
    }
  }
  return accesses;
}

namespace {

Result<std::optional<std::vector<HorizonAccess>>> search_tables(
    const EphemerisHandle& satellite, const EphemerisHandle::Reader& sat_reader,
    const EphemerisHandle& site, const EphemerisHandle::Reader& site_reader,
    double min_elevation, const TimeSpan& min_duration) {
  const std::vector<CartesianState>& states = sat_reader.states();
  const Epoch first = states.front().epoch, last = states.back().epoch;
  const ViewSource view = [&](double day, TimeSystem system) -> std::optional<HorizonState> {
    std::optional<CartesianState> o = site_reader.state_at(day, system);
    std::optional<CartesianState> s = sat_reader.state_at(day, system);
    if (!o || !s) return std::nullopt;
    // A lookup outside a table answers its end entry with that entry's own
    // epoch; the view still belongs to the queried instant.
    o->epoch = Epoch{day, system};
    Result<HorizonState> h = horizon_from_teme_states(*o, *s);
    if (!h.ok()) throw HorizonViewFault(h.message());
    return std::move(h).value();
  };
  const AccessSearch search{first.days_since_1950, last.days_since_1950, first.time_system,
                            min_elevation, min_duration.days};
  const TimeSpan step{0.5 * min_duration.days};
  if (Status s = Satellite::check_plot_window(Epoch{search.start_day, search.system},
                                              Epoch{search.end_day, search.system}, step);
      !s.ok()) {
    return s.error();
  }
  const std::vector<double> days = sweep_days(search, step.days);
  std::vector<double> margins, rates;
  for (double day : days) {
    std::optional<HorizonState> v = view(day, search.system);
    if (!v) break;
    margins.push_back(v->elements.elevation - min_elevation);
    rates.push_back(rate_of(*v));
  }
  auto found = find_accesses(search, days, margins, rates, view, satellite.satellite_id(),
                             site.satellite_id());
  if (found) {
    for (HorizonAccess& access : *found) access.satellite_norad_id = satellite.norad_id();
  }
  return found;
}

}  // namespace

Result<std::optional<std::vector<HorizonAccess>>> get_horizon_accesses(
    const EphemerisHandle& satellite, const EphemerisHandle& site, double min_elevation,
    const TimeSpan& min_duration) {
  const EphemerisHandle::Reader site_reader = site.read();
  // One table on both sides is read under one set of locks: a thread taking
  // a shared lock twice can deadlock behind a waiting writer.
  if (&satellite == &site) {
    return search_tables(satellite, site_reader, site, site_reader, min_elevation, min_duration);
  }
  const EphemerisHandle::Reader sat_reader = satellite.read();
  return search_tables(satellite, sat_reader, site, site_reader, min_elevation, min_duration);
}

Status check_access_thresholds(double min_elevation, const TimeSpan& min_duration) {
  if (!(min_elevation >= -90.0 && min_elevation <= 90.0)) {
    return fail("min_el must be a finite number of degrees from -90 to 90 (got " +
                number_text(min_elevation) + ")", ErrorKind::InvalidValue);
  }
  if (!(min_duration.days > 0.0) || !std::isfinite(min_duration.days)) {
    return fail("min_duration must be a positive, finite span", ErrorKind::InvalidValue);
  }
  return ok_status();
}

HorizonState site_view(const SiteLocation& site, const Epoch& epoch,
                       const CartesianState& satellite) {
  Result<CartesianVector> pos = site_position(site, epoch.days_since_1950);
  if (!pos.ok()) throw HorizonViewFault(pos.message());
  Result<HorizonState> h =
      horizon_from_teme_states(CartesianState{epoch, *pos, {}, ReferenceFrame::TEME}, satellite);
  if (!h.ok()) throw HorizonViewFault(h.message());
  return std::move(h).value();
}

}  // namespace qv
