#include "events/horizon_access.h"

#include <cmath>
#include <utility>

#include "elements/ephemeris.h"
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

// The crossing of `min_el` between two views on opposite sides of it.
std::optional<HorizonState> refine_crossing(const HorizonState& a_view, double a_day,
                                            const HorizonState& b_view, double b_day,
                                            double min_el, TimeSystem system,
                                            const ViewSource& refine) {
  double lo = a_day, hi = b_day;
  const int lo_side = side(a_view.elements.elevation, min_el);
  double t = a_day + (min_el - a_view.elements.elevation) / rate_of(a_view) / kSecondsPerDay;
  if (!(t > lo && t < hi)) {
    const double fa = a_view.elements.elevation - min_el, fb = b_view.elements.elevation - min_el;
    t = lo + (hi - lo) * (fa / (fa - fb));
    if (!(t > lo && t < hi)) t = 0.5 * (lo + hi);
  }
  for (int k = 0; k < kMaxRefinements; ++k) {
    std::optional<HorizonState> v = refine(t, system);
    if (!v) return std::nullopt;
    const double f = v->elements.elevation - min_el;
    if (side(v->elements.elevation, min_el) == lo_side) {
      lo = t;
    } else {
      hi = t;
    }
    const double rate = rate_of(*v);
    const double step = rate != 0.0 ? -f / rate : 0.0;  // seconds
    double next = t + step / kSecondsPerDay;
    const bool newton = rate != 0.0 && next > lo && next < hi;
    if (!newton) next = 0.5 * (lo + hi);
    if ((newton && std::fabs(step) < kNewtonToleranceSeconds) ||
        (hi - lo) * kSecondsPerDay < kNewtonToleranceSeconds || next == t) {
      return newton ? refine(next, system) : v;
    }
    t = next;
  }
  return refine(t, system);
}

}  // namespace

std::optional<std::vector<HorizonAccess>> find_accesses(const AccessSearch& s,
                                                        const ViewSource& sample,
                                                        const ViewSource& refine,
                                                        const std::string& satellite_id,
                                                        const std::string& observatory_id) {
  std::optional<HorizonState> first = sample(s.start_day, s.system);
  if (!first) return std::nullopt;
  std::vector<HorizonAccess> accesses;
  HorizonState open = *first;
  HorizonState prev = *first;
  double prev_day = s.start_day;
  bool whole_window = side(first->elements.elevation, s.min_elevation) > 0;
  bool seen_crossing = false;

  const double step = 0.5 * s.min_duration_days;
  double t = s.start_day;
  bool last = false;
  while (!last) {
    t += step;
    // A final sample at the end itself, so windows closing after the last
    // grid sample but before the end are still found.
    if (!(t < s.end_day - kEpochToleranceDays)) {
      t = s.end_day;
      last = true;
      if (std::fabs(t - prev_day) <= kEpochToleranceDays) break;
    }
    std::optional<HorizonState> current = sample(t, s.system);
    if (!current) break;
    const int before = side(prev.elements.elevation, s.min_elevation);
    const int after = side(current->elements.elevation, s.min_elevation);
    if (before != after) {
      seen_crossing = true;
      whole_window = false;
      std::optional<HorizonState> crossing =
          refine_crossing(prev, prev_day, *current, t, s.min_elevation, s.system, refine);
      if (crossing) {
        if (after > 0) {
          open = *crossing;
        } else {
          Result<double> length = crossing->epoch.days_since(open.epoch);
          if (length.ok() && *length >= s.min_duration_days) {
            accesses.push_back({open, *crossing, satellite_id, observatory_id});
          }
        }
      }
    }
    prev = *current;
    prev_day = t;
  }
  if (accesses.empty() && whole_window && !seen_crossing) {
    if (std::optional<HorizonState> at_end = sample(s.end_day, s.system)) {
      accesses.push_back({*first, *at_end, satellite_id, observatory_id});
    }
  }
  return accesses;
}

std::optional<std::vector<HorizonAccess>> get_horizon_accesses(const EphemerisHandle& satellite,
                                                               const EphemerisHandle& site,
                                                               double min_elevation,
                                                               const TimeSpan& min_duration) {
  const auto [first, last] = satellite.get_epoch_range();
  const EphemerisHandle::Reader site_reader = site.read();
  const EphemerisHandle::Reader sat_reader = satellite.read();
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
  AccessSearch search{first.days_since_1950, last.days_since_1950, first.time_system,
                      min_elevation, min_duration.days};
  return find_accesses(search, view, view, satellite.satellite_id(), site.satellite_id());
}

Status check_access_thresholds(double min_elevation, const TimeSpan& min_duration) {
  if (!std::isfinite(min_elevation)) return fail("min_el must be a finite number of degrees");
  if (!(min_duration.days > 0.0) || !std::isfinite(min_duration.days)) {
    return fail("min_duration must be a positive, finite span");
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

Result<std::optional<HorizonAccessReport>> get_observatory_access_report(
    Satellite& satellite, const std::vector<Observatory>& observatories, const Epoch& start,
    const Epoch& end, double min_elevation, const TimeSpan& min_duration) {
  using Answer = std::optional<HorizonAccessReport>;
  if (Status s = check_access_thresholds(min_elevation, min_duration); !s.ok()) return s.error();
  Result<std::optional<std::shared_ptr<EphemerisHandle>>> ephemeris =
      satellite.get_ephemeris(start, end, min_duration);
  if (!ephemeris.ok()) return ephemeris.error();
  if (!*ephemeris) return Answer();
  const EphemerisHandle& sat_ephemeris = ***ephemeris;
  const auto [first, last] = sat_ephemeris.get_epoch_range();

  std::vector<std::vector<HorizonAccess>> found(observatories.size());
  qv::pool::parallel_for(observatories.size(), [&](std::size_t i) {
    const Observatory& site = observatories[i];
    const EphemerisHandle::Reader reader = sat_ephemeris.read();
    const ViewSource sample = [&](double day, TimeSystem system) -> std::optional<HorizonState> {
      std::optional<CartesianState> s = reader.state_at(day, system);
      if (!s) return std::nullopt;
      return site_view(site.location(), Epoch{day, system}, *s);
    };
    const ViewSource refine = [&](double day, TimeSystem system) -> std::optional<HorizonState> {
      const Epoch epoch{day, system};
      std::optional<CartesianState> s = satellite.get_state_at_epoch(epoch);
      if (!s) return std::nullopt;
      return site_view(site.location(), epoch, *s);
    };
    AccessSearch search{first.days_since_1950, last.days_since_1950, first.time_system,
                        min_elevation, min_duration.days};
    if (auto accesses = find_accesses(search, sample, refine, satellite.id(), site.id())) {
      found[i] = std::move(*accesses);
    }
  });
  HorizonAccessReport report{{}, start, end, min_elevation, min_duration};
  for (auto& list : found) {
    for (auto& access : list) report.accesses.push_back(std::move(access));
  }
  return Answer(std::move(report));
}

}  // namespace qv
