#include "events/constellation_access.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lib/worker_pool.h"
#include "saal/saal.h"

namespace qv {
namespace {

constexpr double kDegToRad = 0.017453292519943295;

// The site at every sample time: TEME position and the zenith of the
// horizon frame the layer's topocentric conversion uses.
struct SiteTrack {
  std::vector<double> px, py, pz;  // position, km
  std::vector<double> zx, zy, zz;  // zenith
};

Result<SiteTrack> site_track(const SiteLocation& site, const std::vector<double>& days,
                             TimeSystem system) {
  SiteTrack track;
  for (auto* v : {&track.px, &track.py, &track.pz, &track.zx, &track.zy, &track.zz}) {
    v->resize(days.size());
  }
  for (std::size_t k = 0; k < days.size(); ++k) {
    Result<double> theta = Epoch{days[k], system}.to_fk5_greenwich_angle();
    if (!theta.ok()) return theta.error();
    Result<CartesianVector> pos = site_position(site, days[k]);
    if (!pos.ok()) return pos.error();
    const std::array<double, 3> p = pos->to_array();
    std::array<double, 3> llh{};
    saal::XYZToLLH(p.data(), llh.data(), *theta);
    const double lst = *theta + llh[1] * kDegToRad, lat = llh[0] * kDegToRad;
    track.px[k] = p[0];
    track.py[k] = p[1];
    track.pz[k] = p[2];
    track.zx[k] = std::cos(lat) * std::cos(lst);
    track.zy[k] = std::cos(lat) * std::sin(lst);
    track.zz[k] = std::sin(lat);
  }
  return track;
}

}  // namespace

Result<HorizonAccessReport> get_horizon_access_report(Constellation& constellation,
                                                      const Observatory& site, const Epoch& start,
                                                      const Epoch& end, double min_elevation,
                                                      const TimeSpan& min_duration) {
  if (Status s = check_access_thresholds(min_elevation, min_duration); !s.ok()) return s.error();
  const AccessSearch search{start.days_since_1950, end.days_since_1950, start.time_system,
                            min_elevation, min_duration.days};
  // Every window at least min_duration long holds a sample on this step
  // (half the single-satellite step: the sampling is the bulk of the cost).
  const std::vector<double> days = sweep_days(search, min_duration.days);
  Result<SiteTrack> track = site_track(site.location(), days, search.system);
  if (!track.ok()) throw HorizonViewFault(track.message());
  const double sin_min = std::sin(min_elevation * kDegToRad);
  const std::size_t n = days.size();

  const std::vector<Constellation::Member> members = constellation.members();
  std::vector<std::vector<HorizonAccess>> found(members.size());
  pool::parallel_for(members.size(), [&](std::size_t i) {
    const Satellite& sat = *members[i].second;
    if (!sat.has_propagator()) return;
    thread_local std::vector<double> columns;
    thread_local std::vector<int> errors;
    thread_local std::vector<double> margins;
    columns.resize(6 * n);
    errors.assign(n, 0);
    double* c = columns.data();
    const int result = saal::Sgp4PropDs50UtcBatch(
        sat.propagator()->tle().key(), static_cast<int>(n), days.data(), c, c + n, c + 2 * n,
        c + 3 * n, c + 4 * n, c + 5 * n, errors.data());
    if (result != 0 && std::all_of(errors.begin(), errors.end(), [](int e) { return e == 0; })) {
      return;  // refused as a whole
    }
    margins.resize(n);
    std::size_t valid = 0;
    while (valid < n && errors[valid] == 0) ++valid;
    const SiteTrack& st = *track;
    for (std::size_t k = 0; k < valid; ++k) {
      const double rx = c[k] - st.px[k], ry = c[n + k] - st.py[k], rz = c[2 * n + k] - st.pz[k];
      const double range = std::sqrt(rx * rx + ry * ry + rz * rz);
      margins[k] = (rx * st.zx[k] + ry * st.zy[k] + rz * st.zz[k]) / range - sin_min;
    }
    margins.resize(valid);
    const ViewSource view = [&](double day, TimeSystem system) -> std::optional<HorizonState> {
      const Epoch epoch{day, system};
      std::optional<CartesianState> s = sat.get_state_at_epoch(epoch);
      if (!s) return std::nullopt;
      return site_view(site.location(), epoch, *s);
    };
    if (auto accesses = find_accesses(search, days, margins, view, sat.id(), site.id())) {
      found[i] = std::move(*accesses);
    }
  });
  HorizonAccessReport report{{}, start, end, min_elevation, min_duration};
  for (auto& list : found) {
    for (auto& access : list) report.accesses.push_back(std::move(access));
  }
  return report;
}

}  // namespace qv
