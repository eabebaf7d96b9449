#include "events/close_approach_search.h"

#include <cmath>
#include <stdexcept>

#include "events/close_approach_geometry.h"
#include "lib/worker_pool.h"
#include "time/time_span.h"

namespace qv {

namespace {

// The step of the members' cached ephemerides, as the table search uses.
const TimeSpan kEphemerisStep{0.006944444444444445};

// Needs an orbit; the key stays 0 without a propagator (no ephemeris can
// be built then, so such a target is never propagated).
screening::Target target_of(const Satellite& s) {
  return {s.has_propagator() ? s.propagator()->tle().key() : 0, *s.periapsis(), *s.apoapsis()};
}

bool has_orbit(const Satellite& s) { return s.keplerian_state().has_value(); }

// Builds (or finds in the cache) the member's 10-minute ephemeris.
bool ephemeris_built(Satellite& s, const Epoch& start, const Epoch& end) {
  auto built = s.get_ephemeris(start, end, kEphemerisStep);
  return built && built.value().has_value();
}

CloseApproach record(const Satellite& primary, const Satellite& secondary,
                     const screening::Minimum& m, TimeSystem system) {
  return {primary.id(), secondary.id(), Epoch{m.day, system}, m.distance_km};
}

}  // namespace

Result<screening::Window> screening_window(const Epoch& start, const Epoch& end,
                                           double threshold_km) {
  if (!std::isfinite(threshold_km) || !(threshold_km > 0.0)) {
    return fail("distance_threshold must be a positive finite number of km (got " +
                std::to_string(threshold_km) + ")", ErrorKind::InvalidValue);
  }
  auto end_day = day_in_system(end, start.time_system);
  if (!end_day) return fail(end_day.message(), ErrorKind::InvalidValue);
  if (!(*end_day > start.days_since_1950)) {
    return fail("end must be after start", ErrorKind::InvalidValue);
  }
  // The members' cached ephemerides must fit the sampling limit, or every
  // member would silently drop out.
  if (auto fits = Satellite::check_ephemeris_window(start, end, kEphemerisStep); !fits) {
    return fits.error();
  }
  return screening::Window{start.days_since_1950, *end_day, threshold_km};
}

Result<std::optional<CloseApproach>> satellite_close_approach(Satellite& self, Satellite& other,
                                                              const Epoch& start, const Epoch& end,
                                                              double threshold_km) {
  using Answer = std::optional<CloseApproach>;
  auto window = screening_window(start, end, threshold_km);
  if (!window) return window.error();
  if (!has_orbit(self) || !has_orbit(other)) return Answer();
  if (!screening::shells_may_meet(target_of(self), target_of(other), threshold_km)) {
    return Answer();
  }
  if (!ephemeris_built(self, start, end) || !ephemeris_built(other, start, end)) return Answer();
  const auto found = screening::screen_one_against(target_of(self), {target_of(other)}, *window,
                                                   screening::Options{});
  if (found.empty()) return Answer();
  std::vector<CloseApproach> records{record(self, other, found.front().minimum, start.time_system)};
  describe_approaches(records, {{&self, &other}});
  return Answer(std::move(records.front()));
}

Result<CloseApproachReport> ca_report_vs_one(Constellation& constellation, Satellite& sat,
                                             const Epoch& start, const Epoch& end,
                                             double threshold_km, const Progress& progress) {
  auto window = screening_window(start, end, threshold_km);
  if (!window) return window.error();
  CloseApproachReport report{{}, start, end, threshold_km, std::nullopt};
  if (!has_orbit(sat) || !ephemeris_built(sat, start, end)) return report;

  const auto members = constellation.members();
  const screening::Target primary = target_of(sat);
  std::vector<std::uint8_t> screened(members.size(), 0);
  pool::parallel_for(members.size(), [&](std::size_t i) {
    Satellite& member = *members[i].second;
    if (!has_orbit(member) || !screening::shells_may_meet(target_of(member), primary, threshold_km)) {
      return;
    }
    screened[i] = ephemeris_built(member, start, end) ? 1 : 0;
  });
  std::vector<const Satellite*> others;
  std::vector<screening::Target> targets;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!screened[i]) continue;
    others.push_back(members[i].second);
    targets.push_back(target_of(*members[i].second));
  }
  screening::Options options;
  options.progress = progress;
  report.counts.emplace();
  std::vector<std::pair<const Satellite*, const Satellite*>> sides;
  for (const auto& found :
       screening::screen_one_against(primary, targets, *window, options, &*report.counts)) {
    report.close_approaches.push_back(
        record(sat, *others[found.secondary], found.minimum, start.time_system));
    sides.emplace_back(&sat, others[found.secondary]);
  }
  describe_approaches(report.close_approaches, sides);
  return report;
}

namespace {

// ca_report_vs_many, limited to pairs across the sides when `first_side`
// is given.
Result<CloseApproachReport> vs_many(Constellation& constellation, const Epoch& start,
                                    const Epoch& end, double threshold_km,
                                    screening::Options options, screening::Counts* counts,
                                    const std::unordered_set<std::string>* first_side) {
  auto window = screening_window(start, end, threshold_km);
  if (!window) return window.error();
  CloseApproachReport report{{}, start, end, threshold_km, std::nullopt};

  const auto members = constellation.members();
  std::vector<std::uint8_t> built(members.size(), 0);
  pool::parallel_for(members.size(), [&](std::size_t i) {
    built[i] = ephemeris_built(*members[i].second, start, end) ? 1 : 0;
  });
  std::vector<const Satellite*> screened;
  std::vector<screening::Target> targets;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!built[i]) continue;
    const Satellite& member = *members[i].second;
    // Pairs are found through the members' own ids, so each must be the
    // key it is stored under.
    if (constellation.find(member.id()) == nullptr) {
      throw std::logic_error("Constellation member " + *members[i].first +
                             " is not stored under its id " + member.id());
    }
    if (!has_orbit(member)) continue;
    screened.push_back(&member);
    targets.push_back(target_of(member));
    if (first_side) options.side.push_back(first_side->count(member.id()) ? 0 : 1);
  }
  report.counts.emplace();
  std::vector<std::pair<const Satellite*, const Satellite*>> sides;
  for (const auto& found : screening::screen_all_pairs(targets, *window, options, &*report.counts)) {
    report.close_approaches.push_back(record(*screened[found.primary], *screened[found.secondary],
                                             found.minimum, start.time_system));
    sides.emplace_back(screened[found.primary], screened[found.secondary]);
  }
  describe_approaches(report.close_approaches, sides);
  if (counts) *counts = *report.counts;
  return report;
}

}  // namespace

Result<CloseApproachReport> ca_report_vs_many(Constellation& constellation, const Epoch& start,
                                              const Epoch& end, double threshold_km,
                                              const screening::Options& options,
                                              screening::Counts* counts) {
  return vs_many(constellation, start, end, threshold_km, options, counts, nullptr);
}

Result<CloseApproachReport> ca_report_across(Constellation& constellation,
                                             const std::unordered_set<std::string>& first_side,
                                             const Epoch& start, const Epoch& end,
                                             double threshold_km) {
  return vs_many(constellation, start, end, threshold_km, screening::Options{}, nullptr,
                 &first_side);
}

}  // namespace qv
