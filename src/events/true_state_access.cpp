#include "events/true_state_access.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "elements/ephemeris.h"
#include "events/dip_search.h"
#include "lib/number_text.h"
#include "lib/worker_pool.h"
#include "saal/earth_models.h"
#include "saal/saal.h"

namespace qv {
namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kEarthRate = saal::kEarthRotationRadPerSec;

// Coarse samples every kCoarse sweep samples; a coarse interval whose ends
// prove it wholly below the threshold is not sampled inside. The proof: the
// margin (sine of the elevation minus that of the threshold) changes at most
// by the Earth's rate plus the relative speed over the range, the speed of a
// bound orbit near the Earth plus the site's being below kMaxRelativeSpeed
// (dip_search.h, which proves windows above the threshold the same way).
constexpr std::size_t kCoarse = 6;

// Samples whose buffers a thread keeps between satellites (about 100 MB).
constexpr std::size_t kKeptSamples = 1'000'000;

struct Scratch {
  std::vector<double> days, columns, ranges;
  std::vector<int> errors;
  std::vector<std::size_t> index;
};

// Propagates the member at the given sweep samples into the margins; the
// number of samples before the first that cannot be propagated, or none when
// the layer refuses the member.
std::optional<std::size_t> sample_margins(saal::Key key, const std::vector<double>& days,
                                          const std::vector<std::size_t>& index,
                                          const SiteTrack& st, double sin_min,
                                          std::vector<double>& margins,
                                          std::vector<double>& rates, Scratch& scratch) {
  const std::size_t m = index.size();
  scratch.days.resize(m);
  for (std::size_t j = 0; j < m; ++j) scratch.days[j] = days[index[j]];
  scratch.columns.resize(3 * m + 3 * m);
  scratch.errors.assign(m, 0);
  double* c = scratch.columns.data();
  const int result = saal::Sgp4PropDs50UtcBatch(key, static_cast<int>(m), scratch.days.data(), c,
                                                c + m, c + 2 * m, c + 3 * m, c + 4 * m, c + 5 * m,
                                                scratch.errors.data());
  if (result != 0 &&
      std::all_of(scratch.errors.begin(), scratch.errors.end(), [](int e) { return e == 0; })) {
    return std::nullopt;
  }
  std::size_t valid = days.size();
  for (std::size_t j = 0; j < m; ++j) {
    const std::size_t k = index[j];
    if (scratch.errors[j] != 0) {
      valid = std::min(valid, k);
      continue;
    }
    const double rx = c[j] - st.px[k], ry = c[m + j] - st.py[k], rz = c[2 * m + j] - st.pz[k];
    // Line-of-sight rate: the site turns with the Earth, and so does its zenith.
    const double vx = c[3 * m + j] + kEarthRate * st.py[k];
    const double vy = c[4 * m + j] - kEarthRate * st.px[k];
    const double vz = c[5 * m + j];
    const double range = std::sqrt(rx * rx + ry * ry + rz * rz);
    const double up = rx * st.zx[k] + ry * st.zy[k] + rz * st.zz[k];
    const double up_rate = kEarthRate * (ry * st.zx[k] - rx * st.zy[k]) + vx * st.zx[k] +
                           vy * st.zy[k] + vz * st.zz[k];
    const double range_rate = (rx * vx + ry * vy + rz * vz) / range;
    scratch.ranges[k] = range;
    margins[k] = up / range - sin_min;
    rates[k] = (up_rate - up * range_rate / range) / range;
  }
  return valid;
}

// Margins at every sweep sample (interiors of intervals proven below the
// threshold hold a negative stand-in), cut at the first sample that cannot
// be propagated; false when the layer refuses the member.
bool member_margins(saal::Key key, const std::vector<double>& days, const SiteTrack& st,
                    double sin_min, std::vector<double>& margins, std::vector<double>& rates,
                    Scratch& scratch) {
  const std::size_t n = days.size();
  margins.assign(n, 0.0);
  rates.assign(n, 0.0);
  scratch.ranges.assign(n, 0.0);
  const std::vector<double>& ranges = scratch.ranges;
  std::vector<std::size_t>& index = scratch.index;
  index.clear();
  for (std::size_t k = 0; k < n; k += kCoarse) index.push_back(k);
  if (index.back() != n - 1) index.push_back(n - 1);
  std::optional<std::size_t> valid =
      sample_margins(key, days, index, st, sin_min, margins, rates, scratch);
  if (!valid) return false;
  const std::vector<std::size_t> coarse = index;
  index.clear();
  for (std::size_t j = 0; j + 1 < coarse.size(); ++j) {
    const std::size_t a = coarse[j], b = coarse[j + 1];
    if (b >= *valid) break;
    const double span = (days[b] - days[a]) * 86400.0;
    const double nearest = 0.5 * (ranges[a] + ranges[b] - kMaxRelativeSpeed * span);
    const bool below = margins[a] < 0.0 && margins[b] < 0.0 && nearest > 0.0 &&
                       margins[a] + margins[b] + (kEarthRate + kMaxRelativeSpeed / nearest) * span < 0.0;
    for (std::size_t k = a + 1; k < b; ++k) {
      if (below) {
        margins[k] = std::max(margins[a], margins[b]);
      } else {
        index.push_back(k);
      }
    }
  }
  if (!index.empty()) {
    std::optional<std::size_t> fine =
        sample_margins(key, days, index, st, sin_min, margins, rates, scratch);
    if (!fine) return false;
    *valid = std::min(*valid, *fine);
  }
  margins.resize(*valid);
  rates.resize(*valid);
  return true;
}
}  // namespace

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

Result<AccessSweep> access_sweep(const Epoch& start, const Epoch& end, double min_elevation,
                                 const TimeSpan& min_duration) {
  if (Status s = check_access_thresholds(min_elevation, min_duration); !s.ok()) return s.error();
  Result<double> end_day = day_in_system(end, start.time_system);
  if (!end_day.ok()) return fail(end_day.message(), ErrorKind::InvalidValue);
  const double span = *end_day - start.days_since_1950;
  if (!(span > 0.0)) return fail("end must be after start", ErrorKind::InvalidValue);
  if (span + kEpochToleranceDays < min_duration.days) {
    // Minutes to the microsecond: day counts carry no finer time.
    const auto minutes = [](double days) { return number_text(std::round(days * 1.44e9) / 1e6); };
    return fail("min_duration (" + minutes(min_duration.days) +
                " minutes) is longer than the window from start to end (" + minutes(span) +
                " minutes)", ErrorKind::InvalidValue);
  }
  const Epoch last{*end_day, start.time_system};
  if (Status s = Satellite::check_plot_window(start, last, min_duration); !s.ok()) {
    return s.error();
  }
  AccessSweep sweep{{start.days_since_1950, *end_day, start.time_system, min_elevation,
                     min_duration.days}, {}};
  sweep.days = sweep_days(sweep.search, min_duration.days);
  return sweep;
}

std::optional<std::vector<HorizonAccess>> true_state_accesses(const Satellite& satellite,
                                                              const Observatory& site,
                                                              const AccessSweep& sweep,
                                                              const SiteTrack& track) {
  if (!satellite.has_propagator()) return std::nullopt;
  thread_local Scratch scratch;
  thread_local std::vector<double> margins, rates;
  const double sin_min = std::sin(sweep.search.min_elevation * kDegToRad);
  if (!member_margins(satellite.propagator()->tle().key(), sweep.days, track, sin_min, margins,
                      rates, scratch)) {
    return std::nullopt;  // refused as a whole
  }
  const ViewSource view = [&](double day, TimeSystem system) -> std::optional<HorizonState> {
    const Epoch epoch{day, system};
    std::optional<CartesianState> s = satellite.get_state_at_epoch(epoch);
    if (!s) return std::nullopt;
    return site_view(site.location(), epoch, *s);
  };
  std::vector<double> ranges(scratch.ranges.begin(), scratch.ranges.begin() + margins.size());
  std::vector<WindowPoint> dips;
  auto found = find_accesses(sweep.search, sweep.days, margins, rates, view, satellite.id(),
                             site.id(), ranges, &dips);
  // Windows that dipped between samples are swept again with the points
  // found below added, until every window is proven; each round adds a point
  // inside a dip, so windows only split.
  std::vector<double> days;
  while (!dips.empty()) {
    if (days.empty()) days = sweep.days;
    for (const WindowPoint& dip : dips) {
      const auto at = std::upper_bound(days.begin(), days.end(), dip.day) - days.begin();
      days.insert(days.begin() + at, dip.day);
      margins.insert(margins.begin() + at, dip.margin);
      rates.insert(rates.begin() + at, dip.rate);
      ranges.insert(ranges.begin() + at, dip.range);
    }
    dips.clear();
    found = find_accesses(sweep.search, days, margins, rates, view, satellite.id(), site.id(),
                          ranges, &dips);
  }
  if (found) {
    for (HorizonAccess& access : *found) {
      access.satellite_norad_id = satellite.norad_id();
      access.satellite_name = satellite.name();
    }
  }
  // The buffers serve the next member on this thread; a sweep near the
  // sampling limit would otherwise hold a gigabyte per thread for good.
  if (margins.capacity() > kKeptSamples) {
    for (auto* v : {&margins, &rates, &scratch.days, &scratch.columns, &scratch.ranges}) {
      std::vector<double>().swap(*v);
    }
    std::vector<int>().swap(scratch.errors);
    std::vector<std::size_t>().swap(scratch.index);
  }
  return found;
}

HorizonAccessReport gather_report(std::vector<std::vector<HorizonAccess>>& found,
                                  const Epoch& start, const Epoch& end, double min_elevation,
                                  const TimeSpan& min_duration) {
  HorizonAccessReport report{{}, start, end, min_elevation, min_duration};
  for (auto& list : found) {
    for (auto& access : list) report.accesses.push_back(std::move(access));
  }
  return report;
}

Result<std::optional<HorizonAccessReport>> get_observatory_access_report(
    const Satellite& satellite, const std::vector<Observatory>& observatories,
    const Epoch& start, const Epoch& end, double min_elevation, const TimeSpan& min_duration) {
  using Answer = std::optional<HorizonAccessReport>;
  Result<AccessSweep> sweep = access_sweep(start, end, min_elevation, min_duration);
  if (!sweep.ok()) return sweep.error();
  if (!satellite.get_state_at_epoch(start)) return Answer();
  std::vector<std::vector<HorizonAccess>> found(observatories.size());
  pool::parallel_for(observatories.size(), [&](std::size_t i) {
    const Observatory& site = observatories[i];
    Result<SiteTrack> track = site_track(site.location(), sweep->days, sweep->search.system);
    if (!track.ok()) throw HorizonViewFault(track.message());
    if (auto accesses = true_state_accesses(satellite, site, *sweep, *track)) {
      found[i] = std::move(*accesses);
    }
  });
  return Answer(gather_report(found, start, end, min_elevation, min_duration));
}

}  // namespace qv
