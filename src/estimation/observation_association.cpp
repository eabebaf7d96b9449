/*
 * Finds which constellation members an observation may be of. Members are split into blocks of
 * 512, and each block's members that have a propagator go through one batch SGP4 call at the
 * observation epoch on the worker pool. A cheap off-line-of-sight distance drops far members, and
 * the rest are compared by Observation::residual_from_state and graded by that residual's range.
 * Results are stored per member index and gathered in member order, so the output order does not
 * depend on thread scheduling.
 */
#include "estimation/observation_association.h"

#include <algorithm>
#include <optional>

#include "lib/worker_pool.h"
#include "saal/saal.h"

namespace qv {
namespace {

constexpr std::size_t kBlock = 512;
constexpr double kLastGrade = 100.0;  // km

}  // namespace

// The bounds are exclusive: 0.5 km is High, 10.0 km is Low, and 100.0 km gives none; NaN also
// gives none because every comparison with NaN is false.
std::optional<AssociationConfidence> grade_association(double range) {
  if (range < 1.0) return AssociationConfidence::High;
  if (range < 10.0) return AssociationConfidence::Medium;
  if (range < kLastGrade) return AssociationConfidence::Low;
  return std::nullopt;
}

std::vector<ObservationAssociation> get_associations(const Observation& observation,
                                                     Constellation& constellation,
                                                     const pool::Progress& progress) {
  const std::vector<Constellation::Member> members = constellation.members();
  const double day = observation.epoch().days_since_1950;
  std::vector<std::optional<ObservationAssociation>> graded(members.size());
  // The loop runs over blocks of members; the caller hears of members.
  pool::Progress members_done;
  // Finished blocks are turned into finished members, capped at the total: with 1300 members,
  // three finished blocks report min(1536, 1300) = 1300.
  if (progress) {
    members_done = [&](std::size_t blocks, std::size_t) {
      progress(std::min(blocks * kBlock, members.size()), members.size());
    };
  }
  pool::parallel_for((members.size() + kBlock - 1) / kBlock, [&](std::size_t b) {
    // The last block takes the remainder, so 1300 members give blocks of 512, 512 and 276.
    const std::size_t first = b * kBlock, count = std::min(kBlock, members.size() - first);
    std::vector<saal::Key> keys;
    std::vector<std::size_t> index;
    for (std::size_t i = first; i < first + count; ++i) {
      const Satellite& s = *members[i].second;
      if (s.has_propagator()) {
        keys.push_back(s.propagator()->tle().key());
        index.push_back(i);
      }
    }
    // The batch output is six consecutive arrays of m values (x, y, z, then vx, vy, vz), and the
    // offsets below read them back the same way.
    const std::size_t m = keys.size();
    std::vector<double> c(6 * m);
    std::vector<int> errors(m, 0);
    const int result = saal::Sgp4PropSatsDs50UtcBatch(
        static_cast<int>(m), keys.data(), c.data(), c.data() + m, c.data() + 2 * m,
        c.data() + 3 * m, c.data() + 4 * m, c.data() + 5 * m, errors.data(), day);
    if (result != 0 && std::all_of(errors.begin(), errors.end(), [](int e) { return e == 0; })) {
      return;  // refused as a whole: no member of the block has a state
    }
    const CartesianVector& o = observation.observer_teme_position();
    const CartesianVector& u = observation.observed().observed_direction();
    for (std::size_t j = 0; j < m; ++j) {
      if (errors[j] != 0) continue;
      // The residual's range is the distance from the member to the point at
      // its range on the line of sight: members clearly beyond the last grade
      // skip the layer's full state comparison.
      const CartesianVector rho{c[j] - o.x, c[m + j] - o.y, c[2 * m + j] - o.z};
      const double distance = rho.magnitude();
      const CartesianVector off{rho.x - distance * u.x, rho.y - distance * u.y,
                                rho.z - distance * u.z};
      // The negated comparison also drops a NaN distance. The 1e-9 slack keeps members right at
      // the boundary for the full comparison, where grade_association makes the final decision.
      if (!(off.magnitude() < kLastGrade * (1.0 + 1e-9))) continue;
      const auto residual = observation.residual_from_state(
          {c[j], c[m + j], c[2 * m + j]}, {c[3 * m + j], c[4 * m + j], c[5 * m + j]});
      if (!residual) continue;
      const auto confidence = grade_association(residual->values[0]);
      if (!confidence) continue;
      // Each block writes only the indices of its own members, so no two threads touch the same
      // slot.
      graded[index[j]] =
          ObservationAssociation{observation.id, *members[index[j]].first, *residual, *confidence};
    }
  }, members_done);
  std::vector<ObservationAssociation> out;
  for (auto& entry : graded) {
    if (entry) out.push_back(std::move(*entry));
  }
  return out;
}

}  // namespace qv
