// Batched short-encounter collision probabilities on the worker pool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conjunction/conjunction_batch.h"
#include "conjunction/encounter_plane.h"
#include "lib/result.h"

namespace qv::conjunction {

// probability[i], flags[i] (ProbabilityFlag bits) for each conjunction of
// the batch; InvalidValue (nothing written) for bad input.
Status collision_probabilities(const ConjunctionBatch& batch, HardBodyShape shape,
                               double* probability, std::uint32_t* flags);

// Encounter-plane cases: miss (km), sigmas along x and y (km), their
// correlation coefficient and the radius (km), each an array of `count`.
struct PlaneBatch {
  std::size_t count = 0;
  const double* miss_x = nullptr;
  const double* miss_y = nullptr;
  const double* sigma_x = nullptr;
  const double* sigma_y = nullptr;
  const double* correlation = nullptr;
  const double* radius = nullptr;
};

EncounterPlane plane_at(const PlaneBatch& batch, std::size_t i);

// InvalidValue for non-finite values, negative sigmas or radius, or a
// correlation outside [-1, 1].
Status check_plane_batch(const PlaneBatch& batch);

Status plane_probabilities(const PlaneBatch& batch, HardBodyShape shape, double* probability,
                           std::uint32_t* flags);

// Runs body(i) for i in [0, count) on the pool, in fixed blocks.
template <class Body>
void for_each_conjunction(std::size_t count, const Body& body);

}  // namespace qv::conjunction

#include "lib/worker_pool.h"

namespace qv::conjunction {

template <class Body>
void for_each_conjunction(std::size_t count, const Body& body) {
  constexpr std::size_t kBlock = 256;
  const std::size_t blocks = (count + kBlock - 1) / kBlock;
  pool::parallel_for(blocks, [&](std::size_t b) {
    const std::size_t last = std::min(count, (b + 1) * kBlock);
    for (std::size_t i = b * kBlock; i < last; ++i) body(i);
  });
}

}  // namespace qv::conjunction
