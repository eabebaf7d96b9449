/*
 * Moves 6 x 6 covariances between a state's frame and its RTN axes, through frame maps, and
 * through SGP4 partials, using Eigen row-major views over the flat 36-entry arrays. Each result is
 * symmetrised to remove rounding asymmetry. covariance_fault screens a matrix before these steps
 * are relied on.
 */
#include "estimation/state_covariance.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <algorithm>
#include <cmath>
#include <string>

namespace qv {
namespace {

using Mat6 = Eigen::Matrix<double, 6, 6, Eigen::RowMajor>;
using Map6 = Eigen::Map<const Mat6>;

Matrix6 to_array(const Mat6& m) {
  Matrix6 out;
  Eigen::Map<Mat6>(out.data()) = m;
  return out;
}

// Averaging with the transpose removes the small asymmetry that products such as Q C Q^T pick up
// from rounding.
Matrix6 symmetric(const Mat6& m) { return to_array(0.5 * (m + m.transpose())); }

// Rows R, T, N in the state's frame, as a 6 x 6 block-diagonal rotation
// taking frame components to RTN components.
Result<Mat6> rtn_rotation(const State6& s) {
  const Eigen::Vector3d r(s[0], s[1], s[2]), v(s[3], s[4], s[5]);
  const Eigen::Vector3d h = r.cross(v);
  // The negated comparisons also reject NaN norms. Example: r = (7000, 0, 0) and v = (0, 7.5, 0)
  // give R = (1, 0, 0), N = (0, 0, 1) and T = N x R = (0, 1, 0).
  if (!(r.norm() > 0.0) || !(h.norm() > 0.0) || !r.allFinite() || !v.allFinite()) {
    return fail("The RTN axes need a state with non-zero position and angular momentum",
                ErrorKind::InvalidValue);
  }
  const Eigen::Vector3d radial = r.normalized(), normal = h.normalized();
  const Eigen::Vector3d transverse = normal.cross(radial);
  Mat6 q = Mat6::Zero();
  // The same 3 x 3 rotation fills both diagonal blocks, so velocity is turned exactly like
  // position, with no frame-rate term.
  for (int k = 0; k < 2; ++k) {
    q.block<1, 3>(3 * k + 0, 3 * k) = radial.transpose();
    q.block<1, 3>(3 * k + 1, 3 * k) = transverse.transpose();
    q.block<1, 3>(3 * k + 2, 3 * k) = normal.transpose();
  }
  return q;
}

}  // namespace

Result<Matrix6> covariance_to_rtn(const State6& state, const Matrix6& covariance) {
  auto q = rtn_rotation(state);
  if (!q) return q.error();
  return symmetric(*q * Map6(covariance.data()) * q->transpose());
}

Result<Matrix6> covariance_from_rtn(const State6& state, const Matrix6& covariance) {
  auto q = rtn_rotation(state);
  if (!q) return q.error();
  // Q is orthonormal, so its transpose undoes the rotation that covariance_to_rtn applies.
  return symmetric(q->transpose() * Map6(covariance.data()) * *q);
}

Result<State6> vector_to_rtn(const State6& state, const State6& vector) {
  auto q = rtn_rotation(state);
  if (!q) return q.error();
  State6 out;
  Eigen::Map<Eigen::Matrix<double, 6, 1>>(out.data()) =
      *q * Eigen::Map<const Eigen::Matrix<double, 6, 1>>(vector.data());
  return out;
}

Matrix6 map_covariance(const FrameMap& map, const Matrix6& covariance) {
  Mat6 m = Mat6::Zero();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      m(i, j) = m(i + 3, j + 3) = map.a[i][j];
      // Without a rate the B block stays zero, which leaves the block-diagonal [A 0; 0 A].
      if (map.has_rate) m(i + 3, j) = map.b[i][j];
    }
  }
  return symmetric(m * Map6(covariance.data()) * m.transpose());
}

Matrix6 project_covariance(const double* jacobian, const double* covariance, std::size_t n) {
  using Dyn = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  const auto nn = static_cast<Eigen::Index>(n);
  const Eigen::Map<const Dyn> j(jacobian, 6, nn), c(covariance, nn, nn);
  const Mat6 out = j * c * j.transpose();
  return symmetric(out);
}

Result<Matrix6> element_covariance(const double* jacobian_t0, const Matrix6& state_covariance) {
  const Eigen::FullPivLU<Mat6> lu(Map6(jacobian_t0, 6, 6));
  // FullPivLU decides invertibility with its rank threshold, so nearly singular partials fail here
  // too.
  if (!lu.isInvertible()) {
    return fail("SGP4's state partials at the element set's epoch are singular",
                ErrorKind::NoSolution);
  }
  const Mat6 inverse = lu.inverse();
  return symmetric(inverse * Map6(state_covariance.data()) * inverse.transpose());
}

std::optional<std::string> covariance_fault(const Matrix6& covariance) {
  const Map6 c(covariance.data());
  if (!c.allFinite()) return std::string("it has entries that are not finite numbers");
  // Both tolerances scale with the largest entry. For a largest entry of 1e6 km^2, asymmetry up to
  // 1e-3 passes, and so do eigenvalues down to -1e-3. An all-zero matrix passes every check.
  const double largest = c.cwiseAbs().maxCoeff();
  if ((c - c.transpose()).cwiseAbs().maxCoeff() > 1e-9 * largest) {
    return std::string("it is not symmetric");
  }
  const Eigen::SelfAdjointEigenSolver<Mat6> eigen(0.5 * (c + c.transpose()),
                                                  Eigen::EigenvaluesOnly);
  if (eigen.eigenvalues().minCoeff() < -1e-9 * largest) {
    return std::string("it is not positive semi-definite");
  }
  return std::nullopt;
}

}  // namespace qv
