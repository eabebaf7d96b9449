/*
 * Gives both members of each close approach a TEME state and covariance at the approach instant,
 * turned into J2000 on request. Each distinct member is handled once on the worker pool. Its epoch
 * covariance is brought into TEME and turned into an element covariance through SGP4 partials at
 * the element-set epoch. That is then projected with the partials at every approach the member
 * appears in. approach_orbits builds the element-set table this relies on. Failures are collected
 * per member and per approach, and the first in order is returned.
 */
#include "events/approach_assessment.h"

#include <utility>

#include "estimation/state_partials.h"
#include "lib/worker_pool.h"

namespace qv {
namespace {

using Orbits = std::unordered_map<std::string, TLE::Fields>;

// Where a member appears: approach index and side (0 primary, 1 secondary).
struct Appearance {
  std::size_t approach;
  int side;
};

// Each appearance names a distinct (approach, side) slot of out, so members working in parallel
// never write the same slot.
std::optional<Error> assess_member(const std::string& id, const Orbits& orbits,
                                   const EpochCovariances& covariances,
                                   const std::vector<Appearance>& appearances,
                                   const std::vector<CloseApproach>& approaches,
                                   std::vector<std::array<MemberAtApproach, 2>>& out) {
  const auto orbit = orbits.find(id);
  if (orbit == orbits.end()) {
    return fail("The report keeps no element set for member " + id, ErrorKind::InvalidValue);
  }
  const auto given = covariances.by_member.find(id);
  // A member's own covariance is used first, then the shared fallback; with neither, the member
  // fails.
  const Matrix6* covariance = given != covariances.by_member.end() ? &given->second
                              : covariances.fallback              ? &*covariances.fallback
                                                                  : nullptr;
  if (covariance == nullptr) {
    return fail("No covariance given for member " + id, ErrorKind::InvalidValue);
  }
  if (auto fault = covariance_fault(*covariance)) {
    return fail("The covariance of member " + id + " cannot be used: " + *fault,
                ErrorKind::InvalidValue);
  }
  auto set = TLE::construct(orbit->second);
  if (!set) return fail("Member " + id + ": " + set.message(), ErrorKind::NoSolution);
  const InertialPropagator propagator = InertialPropagator::from_tle(std::move(set).value());
  const double epoch = propagator.tle().epoch().days_since_1950;
  // The element-set epoch comes first, so partials[0] serves the epoch conversion and partials[k +
  // 1] matches appearance k.
  std::vector<double> days{epoch};
  for (const Appearance& a : appearances) {
    days.push_back(approaches[a.approach].epoch.days_since_1950);
  }
  // With no drag or radiation-pressure variables each Jacobian is 6 x 6, which element_covariance
  // and the n = 6 projection below require.
  auto partials = sgp4_state_partials(propagator, days, false, false);
  if (!partials) return fail("Member " + id + ": " + partials.message(), ErrorKind::NoSolution);

  Matrix6 at_epoch;  // TEME at the element-set epoch
  if (covariances.axes == CovarianceAxes::RTN) {
    // The RTN axes are those of the SGP4 state at the element-set epoch, so the result is already
    // a TEME covariance.
    auto turned = covariance_from_rtn((*partials)[0].state, *covariance);
    if (!turned) return fail("Member " + id + ": " + turned.message(), ErrorKind::NoSolution);
    at_epoch = *turned;
  } else {
    // Otherwise the covariance is read as J2000 and carried into TEME at the element-set epoch.
    auto map = frame_map(ReferenceFrame::J2000, ReferenceFrame::TEME, epoch);
    if (!map) return map.error();
    at_epoch = map_covariance(*map, *covariance);
  }
  auto elements = element_covariance((*partials)[0].jacobian.data(), at_epoch);
  if (!elements) return fail("Member " + id + ": " + elements.message(), ErrorKind::NoSolution);
  for (std::size_t k = 0; k < appearances.size(); ++k) {
    const StatePartials& at = (*partials)[k + 1];
    const Appearance& a = appearances[k];
    MemberAtApproach& slot = out[a.approach][static_cast<std::size_t>(a.side)];
    slot.state = at.state;
    slot.covariance = project_covariance(at.jacobian.data(), elements->data(), 6);
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<const Orbits> approach_orbits(
    const std::vector<CloseApproach>& approaches,
    const std::vector<std::pair<const Satellite*, const Satellite*>>& sides) {
  auto orbits = std::make_shared<Orbits>();
  for (std::size_t i = 0; i < approaches.size() && i < sides.size(); ++i) {
    for (const auto& [id, satellite] : {std::pair{&approaches[i].primary_id, sides[i].first},
                                        std::pair{&approaches[i].secondary_id, sides[i].second}}) {
      // The first satellite found for an id is the one kept. Sides with no satellite or no
      // propagator add nothing, and pairs beyond the shorter of the two lists are ignored.
      if (satellite == nullptr || !satellite->has_propagator() || orbits->count(*id)) continue;
      orbits->emplace(*id, satellite->propagator()->tle().fields());
    }
  }
  return orbits;
}

Result<std::vector<std::array<MemberAtApproach, 2>>> members_at_approaches(
    const CloseApproachReport& report, const EpochCovariances& covariances, bool j2000) {
  const std::vector<CloseApproach>& approaches = report.close_approaches;
  if (!report.orbits) {
    return fail("This report keeps no element sets (it was not made by a screening), so its "
                "approaches cannot be assessed", ErrorKind::InvalidValue);
  }
  std::vector<std::string> ids;
  std::unordered_map<std::string, std::size_t> index;
  std::vector<std::vector<Appearance>> appearances;
  for (std::size_t i = 0; i < approaches.size(); ++i) {
    for (int side = 0; side < 2; ++side) {
      const std::string& id = side == 0 ? approaches[i].primary_id : approaches[i].secondary_id;
      // Ids are numbered in order of first appearance. An id that appears in several approaches,
      // or on both sides of one, collects all its slots under a single number.
      const auto [it, added] = index.emplace(id, ids.size());
      if (added) {
        ids.push_back(id);
        appearances.emplace_back();
      }
      appearances[it->second].push_back({i, side});
    }
  }
  std::vector<std::array<MemberAtApproach, 2>> out(approaches.size());
  std::vector<std::optional<Error>> failures(ids.size());
  pool::parallel_for(ids.size(), [&](std::size_t m) {
    failures[m] =
        assess_member(ids[m], *report.orbits, covariances, appearances[m], approaches, out);
  });
  // Failures are scanned in id order, so the reported failure is the same whichever thread
  // finished first.
  for (const auto& failure : failures) {
    if (failure) return *failure;
  }
  if (!j2000) return out;
  // Both members of an approach share its instant, so one rotation serves both.
  std::vector<std::optional<Error>> turn_failures(approaches.size());
  pool::parallel_for(approaches.size(), [&](std::size_t i) {
    auto map = frame_map(ReferenceFrame::TEME, ReferenceFrame::J2000,
                         approaches[i].epoch.days_since_1950);
    if (!map) {
      turn_failures[i] = map.error();
      return;
    }
    for (MemberAtApproach& member : out[i]) {
      // The TEME state is copied first because apply writes its result into member.state.
      const State6 teme = member.state;
      map->apply(teme.data(), teme.data() + 3, member.state.data(), member.state.data() + 3);
      member.covariance = map_covariance(*map, member.covariance);
    }
  });
  for (const auto& failure : turn_failures) {
    if (failure) return *failure;
  }
  return out;
}

}  // namespace qv
