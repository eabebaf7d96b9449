// What a collision-probability assessment of screened close approaches
// needs: each member's state and covariance at each time of closest
// approach, in J2000. A covariance given at the member's element-set epoch
// is carried to the approach by SGP4's own state transition (finite-
// difference partials, estimation/state_partials.h), so it grows and turns
// as the SGP4 orbit's uncertainty does. Members run in parallel on the
// worker pool, each writing only its own approaches' entries.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bodies/satellite.h"
#include "estimation/state_covariance.h"
#include "events/close_approach_report.h"

namespace qv {

// The element sets of the two satellites of each approach (`sides`, in the
// same order), by the ids the approaches name them by; an id named twice
// keeps its first satellite's set.
std::shared_ptr<const std::unordered_map<std::string, TLE::Fields>> approach_orbits(
    const std::vector<CloseApproach>& approaches,
    const std::vector<std::pair<const Satellite*, const Satellite*>>& sides);

// Covariances at the members' element-set epochs: one per member id, else
// `fallback`; in J2000 or in each member's own RTN axes there.
struct EpochCovariances {
  std::unordered_map<std::string, Matrix6> by_member;
  std::optional<Matrix6> fallback;
  CovarianceAxes axes = CovarianceAxes::Frame;
};

struct MemberAtApproach {
  State6 state{};        // km and km/s
  Matrix6 covariance{};  // km^2 ...
};

// Primary and secondary of every approach of `report`, in report order, in
// J2000 or, with `j2000` false, in TEME at each approach (enough for a
// probability, which only needs both in one frame, and cheaper: no
// rotation per approach).
// Fails, naming the member, when the report keeps no orbit for it, it has no
// covariance, its covariance is unusable, or SGP4 cannot take it to the
// approach; the first failing member in report order is named.
Result<std::vector<std::array<MemberAtApproach, 2>>> members_at_approaches(
    const CloseApproachReport& report, const EpochCovariances& covariances, bool j2000);

}  // namespace qv
