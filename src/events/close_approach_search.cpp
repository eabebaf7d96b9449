/*
 * Runs close-approach screenings on SGP4 satellites: one pair, one satellite against a
 * constellation, all pairs of a constellation, or the pairs across two sides of one. Each entry
 * validates the window and threshold with screening_window and turns screenable satellites into
 * screening targets (element-set key, radius range over the window, element numbers). It then
 * screens, makes a record per minimum, describes the records with describe_approaches and keeps
 * the approaches' element sets. Records and sides are filled in the same loop, so sides[k] always
 * holds the pair of record k.
 */
#include "events/close_approach_search.h"

#include <cmath>
#include <iterator>
#include <tuple>

#include "events/approach_assessment.h"
#include "events/close_approach_geometry.h"
#include "lib/worker_pool.h"
#include "time/time_span.h"

namespace qv {

namespace {

// Windows are limited as 10-minute ephemerides of them are (the table
// search's step), though the screening itself builds none.
const TimeSpan kEphemerisStep{0.006944444444444445};

// The shell holds every state over the window, and a little beyond it
// where a minimum may still be reported.
constexpr double kShellMarginDays = 1.0 / 86400.0;

}  // namespace

// Builds one satellite's target; with_elements false skips reading the element numbers, which
// leaves a form that is enough for the shell test alone.
screening::Target screening_target(const Satellite& s, const screening::Window& window,
                                   bool with_elements) {
  screening::Target target;
  // The key stays 0 without a propagator (never screened) and the shell
  // is unbounded.
  if (!s.has_propagator()) return target;
  const TLE& tle = s.propagator()->tle();
  target.key = tle.key();
  double range[2];
  // The range is taken over the window widened by kShellMarginDays on each side; on a nonzero
  // status the target keeps its default radius bounds.
  if (saal::Sgp4RadiusRange(target.key, window.start_day - kShellMarginDays,
                            window.end_day + kShellMarginDays, range) == 0) {
    target.radius_min_km = range[0];
    target.radius_max_km = range[1];
  }
  double xa[saal::XA_TLE_SIZE];
  char xs[saal::kTextBufferSize] = {};
  if (with_elements && saal::TleDataToArray(target.key, xa, xs) == 0) {
    // The element slots are copied in this order; the static_assert ties their count to the size
    // of target.elements, so adding a slot without widening the array fails to compile.
    const int slots[] = {saal::XA_TLE_EPOCH,  saal::XA_TLE_NDOT,   saal::XA_TLE_NDOTDOT,
                         saal::XA_TLE_BSTAR,  saal::XA_TLE_EPHTYPE, saal::XA_TLE_INCLI,
                         saal::XA_TLE_NODE,   saal::XA_TLE_ECCEN,  saal::XA_TLE_OMEGA,
                         saal::XA_TLE_MNANOM, saal::XA_TLE_MNMOTN, saal::XA_TLE_BTERM,
                         saal::XA_TLE_AGOMGP};
    static_assert(std::size(slots) == std::tuple_size_v<decltype(target.elements)>);
    for (std::size_t i = 0; i < std::size(slots); ++i) target.elements[i] = xa[slots[i]];
  } else {
    // Numbers unknown: equal to no other target's.
    target.elements[0] = -static_cast<double>(target.key);
  }
  return target;
}

namespace {

// Screened on SGP4 states: needs an orbit and its element set.
bool screenable(const Satellite& s) {
  return s.keplerian_state().has_value() && s.has_propagator();
}

CloseApproach record(const Satellite& primary, const Satellite& secondary,
                     const screening::Minimum& m, TimeSystem system) {
  // Only ids, time and distance are set here; the time is read in the start's time system, and
  // describe_approaches fills in the rest.
  return {primary.id(), secondary.id(), Epoch{m.day, system}, m.distance_km};
}

}  // namespace

Result<screening::Window> screening_window(const Epoch& start, const Epoch& end,
                                           double threshold_km) {
  // Rejects infinities, NaN, zero and negative thresholds.
  if (!std::isfinite(threshold_km) || !(threshold_km > 0.0)) {
    return fail("distance_threshold must be a positive finite number of km (got " +
                std::to_string(threshold_km) + ")", ErrorKind::InvalidValue);
  }
  // end is read in start's time system so that the two day counts compare; an end that has no
  // reading there fails.
  auto end_day = day_in_system(end, start.time_system);
  if (!end_day) return fail(end_day.message(), ErrorKind::InvalidValue);
  // Equal times fail too: the window must have positive length.
  if (!(*end_day > start.days_since_1950)) {
    return fail("end must be after start", ErrorKind::InvalidValue);
  }
  // The window must meet the limit Satellite applies to ephemerides at kEphemerisStep.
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
  // An unscreenable side, like shells that cannot come within the threshold, gives no approach
  // rather than an error.
  if (!screenable(self) || !screenable(other)) return Answer();
  const screening::Target primary = screening_target(self, *window);
  const screening::Target secondary = screening_target(other, *window);
  if (!screening::shells_may_meet(primary, secondary, threshold_km)) return Answer();
  // Default options; only the first result found is kept.
  const auto found =
      screening::screen_one_against(primary, {secondary}, *window, screening::Options{});
  if (found.empty()) return Answer();
  std::vector<CloseApproach> records{record(self, other, found.front().minimum, start.time_system)};
  // No report is made here, so no element sets are kept.
  describe_approaches(records, {{&self, &other}});
  return Answer(std::move(records.front()));
}

Result<CloseApproachReport> ca_report_vs_one(Constellation& constellation, Satellite& sat,
                                             const Epoch& start, const Epoch& end,
                                             double threshold_km, const Progress& progress,
                                             bool every_approach) {
  auto window = screening_window(start, end, threshold_km);
  if (!window) return window.error();
  // Window errors come first; an unscreenable sat then gives an empty report with no counts and no
  // orbits.
  CloseApproachReport report{{}, start, end, threshold_km, std::nullopt, nullptr, std::nullopt};
  if (!screenable(sat)) return report;

  const auto members = constellation.members();
  const screening::Target primary = screening_target(sat, *window);
  // Indexed like members, so each parallel task writes only its own slot; screened uses uint8
  // rather than vector<bool>, so those writes do not share bits.
  std::vector<screening::Target> all_targets(members.size());
  std::vector<std::uint8_t> screened(members.size(), 0);
  pool::parallel_for(members.size(), [&](std::size_t i) {
    Satellite& member = *members[i].second;
    if (!screenable(member)) return;
    // Two sets of one trajectory have one radius range: the numbers are
    // read only for members the shell test keeps, and those of the
    // primary's trajectory go on to be counted as such.
    all_targets[i] = screening_target(member, *window, false);
    if (!screening::shells_may_meet(all_targets[i], primary, threshold_km)) return;
    all_targets[i] = screening_target(member, *window);
    screened[i] = 1;
  });
  std::vector<const Satellite*> others;
  std::vector<screening::Target> targets;
  // Compacted serially in member order, so found.secondary indexes others and targets alike.
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!screened[i]) continue;
    others.push_back(members[i].second);
    targets.push_back(all_targets[i]);
  }
  screening::Options options;
  options.progress = progress;
  options.every_approach = every_approach;
  // Engaged before the screening, which fills it in place through the pointer.
  report.counts.emplace();
  std::vector<std::pair<const Satellite*, const Satellite*>> sides;
  for (const auto& found :
       screening::screen_one_against(primary, targets, *window, options, &*report.counts)) {
    report.close_approaches.push_back(
        record(sat, *others[found.secondary], found.minimum, start.time_system));
    sides.emplace_back(&sat, others[found.secondary]);
  }
  // The count covers every member, not only those the shell test kept.
  report.counts->targets = members.size() + 1;
  describe_approaches(report.close_approaches, sides);
  // Takes the same sides as describe_approaches, in record order, to keep each pair's element
  // sets.
  report.orbits = approach_orbits(report.close_approaches, sides);
  return report;
}

namespace {

// ca_report_vs_many, limited to pairs across the sides when `first_side`
// (member positions in map order) is given. Members are used as held, so
// their keys need not be their ids.
Result<CloseApproachReport> vs_many(Constellation& constellation, const Epoch& start,
                                    const Epoch& end, double threshold_km,
                                    screening::Options options, screening::Counts* counts,
                                    const std::vector<std::uint8_t>* first_side) {
  auto window = screening_window(start, end, threshold_km);
  if (!window) return window.error();
  CloseApproachReport report{{}, start, end, threshold_km, std::nullopt, nullptr, std::nullopt};

  const auto members = constellation.members();
  // usable and all_targets are indexed by member position, and each task writes only its own slot.
  std::vector<std::uint8_t> usable(members.size(), 0);
  std::vector<screening::Target> all_targets(members.size());
  pool::parallel_for(members.size(), [&](std::size_t i) {
    const Satellite& member = *members[i].second;
    usable[i] = screenable(member) ? 1 : 0;
    if (usable[i]) all_targets[i] = screening_target(member, *window);
  });
  std::vector<const Satellite*> screened;
  std::vector<screening::Target> targets;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!usable[i]) continue;
    screened.push_back(members[i].second);
    targets.push_back(all_targets[i]);
    // One side entry per screened target, 0 for the first side and 1 otherwise, so its indices
    // match targets; first_side itself is indexed by member position, unscreenable members
    // included.
    if (first_side) options.side.push_back((*first_side)[i] ? 0 : 1);
  }
  report.counts.emplace();
  std::vector<std::pair<const Satellite*, const Satellite*>> sides;
  // found.primary and found.secondary index screened.
  for (const auto& found : screening::screen_all_pairs(targets, *window, options, &*report.counts)) {
    report.close_approaches.push_back(record(*screened[found.primary], *screened[found.secondary],
                                             found.minimum, start.time_system));
    sides.emplace_back(screened[found.primary], screened[found.secondary]);
  }
  describe_approaches(report.close_approaches, sides);
  report.orbits = approach_orbits(report.close_approaches, sides);
  // The caller's counts, when given, receive a copy of the report's.
  if (counts) *counts = *report.counts;
  return report;
}

}  // namespace

Result<CloseApproachReport> ca_report_vs_many(Constellation& constellation, const Epoch& start,
                                              const Epoch& end, double threshold_km,
                                              const screening::Options& options,
                                              screening::Counts* counts) {
  // No side split: every pair of screenable members is screened.
  return vs_many(constellation, start, end, threshold_km, options, counts, nullptr);
}

Result<CloseApproachReport> ca_report_across(Constellation& constellation,
                                             const std::vector<std::uint8_t>& first_side,
                                             const Epoch& start, const Epoch& end,
                                             double threshold_km, bool every_approach) {
  // Everything but every_approach stays at its default, and no counts are passed out.
  screening::Options options;
  options.every_approach = every_approach;
  return vs_many(constellation, start, end, threshold_km, options, nullptr, &first_side);
}

}  // namespace qv
