// Monte Carlo collision probability for encounters the straight-line model
// does not fit: each sample draws both objects' states from their 6x6
// Gaussians at closest approach, moves each by two-body motion, and counts a
// hit when the samples' smallest separation within the window (the minimum
// nearest closest approach, by Newton's method on the range rate) is below
// the hard-body radius. Samples run in fixed blocks, each with its own
// generator seeded from (seed, conjunction, block), so the counts do not
// depend on the thread count. The interval is Wilson's 95% score interval.
#pragma once

#include <cstdint>

#include "conjunction/conjunction_batch.h"
#include "lib/result.h"

namespace qv::conjunction {

struct MonteCarloSettings {
  std::uint64_t samples = 1000000;
  std::uint64_t seed = 0;
};

struct MonteCarloResult {
  double probability = 0, low = 0, high = 0;
  std::uint64_t hits = 0, samples = 0;
  std::uint32_t flags = 0;
};

// half_window[i]: seconds each side of the straight-line closest approach
// that the search covers (> 0).
Status monte_carlo_probabilities(const ConjunctionBatch& batch, const double* half_window,
                                 const MonteCarloSettings& settings, MonteCarloResult* out);

}  // namespace qv::conjunction
