/*
 * Computes collision probabilities for batches of conjunctions or of encounter-plane cases. Each
 * entry point validates the whole batch first and returns its error before any output is written.
 * It then runs plane_probability for each case on the worker pool. Case i writes only
 * probability[i] and flags[i], so the parallel blocks never share an output slot.
 */
#include "conjunction/collision_probability.h"

#include <cmath>
#include <string>

#include "conjunction/encounter.h"

namespace qv::conjunction {

Status collision_probabilities(const ConjunctionBatch& batch, HardBodyShape shape,
                               double* probability, std::uint32_t* flags) {
  if (Status checked = check_batch(batch); !checked) return checked;
  for_each_conjunction(batch.count, [&](std::size_t i) {
    const Encounter e = encounter_of(conjunction_at(batch, i));
    const PlaneProbability p = plane_probability(e.plane, batch.radius[i], shape);
    probability[i] = p.probability;
    flags[i] = p.flags;
  });
  return ok_status();
}

EncounterPlane plane_at(const PlaneBatch& batch, std::size_t i) {
  const double sx = batch.sigma_x[i], sy = batch.sigma_y[i];
  // Builds the 2x2 covariance entries xx, xy and yy. For example, sigma_x 2, sigma_y 3 and
  // correlation 0.5 give 4, 3 and 9.
  return {batch.miss_x[i], batch.miss_y[i], sx * sx, batch.correlation[i] * sx * sy, sy * sy};
}

Status check_plane_batch(const PlaneBatch& batch) {
  for (std::size_t i = 0; i < batch.count; ++i) {
    auto invalid = [&](const std::string& what) {
      // The case index is added to the message only when there is more than one case.
      return fail(batch.count > 1 ? what + " (case " + std::to_string(i) + ")" : what,
                  ErrorKind::InvalidValue);
    };
    if (!std::isfinite(batch.miss_x[i]) || !std::isfinite(batch.miss_y[i])) {
      return invalid("the miss is not finite");
    }
    // The negated comparisons also reject NaN, because NaN fails every comparison.
    if (!(batch.sigma_x[i] >= 0.0) || !(batch.sigma_y[i] >= 0.0) ||
        !std::isfinite(batch.sigma_x[i]) || !std::isfinite(batch.sigma_y[i])) {
      return invalid("sigmas must be finite and non-negative");
    }
    if (!(std::abs(batch.correlation[i]) <= 1.0)) {
      return invalid("correlation must lie in [-1, 1]");
    }
    if (!(batch.radius[i] >= 0.0) || !std::isfinite(batch.radius[i])) {
      return invalid("hard_body_radius must be finite and non-negative");
    }
  }
  return ok_status();
}

Status plane_probabilities(const PlaneBatch& batch, HardBodyShape shape, double* probability,
                           std::uint32_t* flags) {
  if (Status checked = check_plane_batch(batch); !checked) return checked;
  for_each_conjunction(batch.count, [&](std::size_t i) {
    const PlaneProbability p = plane_probability(plane_at(batch, i), batch.radius[i], shape);
    probability[i] = p.probability;
    flags[i] = p.flags;
  });
  return ok_status();
}

}  // namespace qv::conjunction
