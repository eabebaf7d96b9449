// A 6 x 6 covariance tagged with its coordinate kind; stored column by
// column, element (i, j) at 6 * j + i. No symmetry is enforced.
#pragma once

#include <array>
#include <cstddef>

#include "enums/covariance_type.h"
#include "lib/result.h"

namespace qv {

struct Covariance {
  std::array<double, 36> matrix{};
  CovarianceType covariance_type = CovarianceType::Inertial;

  static constexpr const char* kOutOfBounds = "Matrix index out of bounds.";

  static bool in_bounds(std::size_t i, std::size_t j) { return i < 6 && j < 6; }
  double get(std::size_t i, std::size_t j) const { return matrix[6 * j + i]; }
  void set(std::size_t i, std::size_t j, double value) { matrix[6 * j + i] = value; }
};

}  // namespace qv
