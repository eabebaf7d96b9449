// A batch of conjunctions as the caller's contiguous arrays, and the checks
// every method runs on it before any work.
#pragma once

#include <array>
#include <cstddef>

#include "lib/result.h"

namespace qv::conjunction {

using Vector3 = std::array<double, 3>;

// Conjunction i: states r1[3i..], v1[3i..] and r2, v2 in one inertial frame
// (km, km/s); row-major covariances of cov_dim1 (3 or 6) and cov_dim2 rows
// (km, km/s units; position first); radius[i] km.
struct ConjunctionBatch {
  std::size_t count = 0;
  const double* r1 = nullptr;
  const double* v1 = nullptr;
  const double* cov1 = nullptr;
  std::size_t cov_dim1 = 3;
  const double* r2 = nullptr;
  const double* v2 = nullptr;
  const double* cov2 = nullptr;
  std::size_t cov_dim2 = 3;
  const double* radius = nullptr;
};

// One conjunction's inputs, read from a batch.
struct Conjunction {
  Vector3 r1, v1, r2, v2;
  const double* cov1;
  std::size_t cov_dim1;
  const double* cov2;
  std::size_t cov_dim2;
  double radius;
};

Conjunction conjunction_at(const ConjunctionBatch& batch, std::size_t i);

// InvalidValue naming the first conjunction with non-finite values, a
// covariance that is not symmetric or not 3x3 / 6x6, a negative radius or
// identical states (no relative velocity).
Status check_batch(const ConjunctionBatch& batch);

}  // namespace qv::conjunction
