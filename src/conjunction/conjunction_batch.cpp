/*
 * Reads one conjunction out of the caller's flat arrays, and validates a batch before any
 * computation. conjunction_at copies the two states and points into the covariance arrays, using a
 * stride taken from the batch's dimensions. Because those offsets depend on the dimensions,
 * check_batch checks the dimensions for the whole batch first. It then walks the conjunctions in
 * order and reports the first failure.
 */
#include "conjunction/conjunction_batch.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "lib/finite.h"

namespace qv::conjunction {
namespace {

Vector3 vector_at(const double* data, std::size_t i) {
  // Conjunction i occupies values 3i to 3i+2 of each state array.
  return {data[3 * i], data[3 * i + 1], data[3 * i + 2]};
}

bool finite(const double* values, std::size_t n) {
  return all_finite(std::span<const double>(values, n));
}

// Symmetric to the rounding of a product of matrices: a relative tolerance
// against the larger of the pair and the geometric mean of the diagonal.
bool symmetric(const double* cov, std::size_t dim) {
  for (std::size_t i = 0; i < dim; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const double a = cov[i * dim + j], b = cov[j * dim + i];
      // For example, 1.0 against 1.0000000005 with diagonals 4 and 9 gives size 6 and tolerance
      // 6e-9, so the pair passes. When every entry is zero, only exact equality passes.
      const double size = std::max({std::abs(a), std::abs(b),
                                    std::sqrt(std::abs(cov[i * dim + i] * cov[j * dim + j]))});
      if (std::abs(a - b) > 1e-9 * size) return false;
    }
  }
  return true;
}

Error invalid(const std::string& what, std::size_t i, std::size_t count) {
  // The conjunction index is named only when the batch holds more than one conjunction.
  return fail(count > 1 ? what + " (conjunction " + std::to_string(i) + ")" : what,
              ErrorKind::InvalidValue);
}

}  // namespace

Conjunction conjunction_at(const ConjunctionBatch& batch, std::size_t i) {
  return {vector_at(batch.r1, i),
          vector_at(batch.v1, i),
          vector_at(batch.r2, i),
          vector_at(batch.v2, i),
          batch.cov1 + i * batch.cov_dim1 * batch.cov_dim1,
          batch.cov_dim1,
          batch.cov2 + i * batch.cov_dim2 * batch.cov_dim2,
          batch.cov_dim2,
          batch.radius[i]};
}

Status check_batch(const ConjunctionBatch& batch) {
  for (std::size_t dim : {batch.cov_dim1, batch.cov_dim2}) {
    if (dim != 3 && dim != 6) {
      return fail("covariances must be 3x3 or 6x6, got " + std::to_string(dim) + "x" +
                      std::to_string(dim),
                  ErrorKind::InvalidValue);
    }
  }
  for (std::size_t i = 0; i < batch.count; ++i) {
    const Conjunction c = conjunction_at(batch, i);
    if (!finite(c.r1.data(), 3) || !finite(c.v1.data(), 3)) {
      return invalid("the state of object 1 is not finite", i, batch.count);
    }
    if (!finite(c.r2.data(), 3) || !finite(c.v2.data(), 3)) {
      return invalid("the state of object 2 is not finite", i, batch.count);
    }
    if (!finite(c.cov1, c.cov_dim1 * c.cov_dim1)) {
      return invalid("cov1 is not finite", i, batch.count);
    }
    if (!finite(c.cov2, c.cov_dim2 * c.cov_dim2)) {
      return invalid("cov2 is not finite", i, batch.count);
    }
    if (!symmetric(c.cov1, c.cov_dim1)) return invalid("cov1 is not symmetric", i, batch.count);
    if (!symmetric(c.cov2, c.cov_dim2)) return invalid("cov2 is not symmetric", i, batch.count);
    // The comparison is written negated so that a NaN radius also fails.
    if (!(c.radius >= 0.0) || !std::isfinite(c.radius)) {
      return invalid("hard_body_radius must be finite and non-negative", i, batch.count);
    }
    // This compares all three velocity components for exact equality, so any difference at all
    // passes.
    if (c.v1 == c.v2) {
      return invalid("the two objects have the same velocity: no closest approach", i,
                     batch.count);
    }
  }
  return ok_status();
}

}  // namespace qv::conjunction
