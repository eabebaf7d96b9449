// 6 x 6 position-velocity covariances (km^2, km^2/s, km^2/s^2; row-major)
// moved between frames and instants: rotations into and out of a state's
// radial, transverse and normal axes, the frame chain's linear maps, and
// SGP4's state transition read from finite-difference partials.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "elements/frame_rotation.h"
#include "lib/result.h"

namespace qv {

using Matrix6 = std::array<double, 36>;
using State6 = std::array<double, 6>;

// How a covariance is expressed: in the frame of the states it goes with,
// or in the radial, transverse (in-track) and normal axes of its own state:
// R = r/|r|, N = r x v/|r x v|, T = N x R. The RTN form rotates position
// and velocity alike (no frame-rate term), as exchanged messages use it.
enum class CovarianceAxes { Frame, RTN };

// The RTN form of `covariance` (given in the state's frame), and back. Fail
// for a state with zero position or zero angular momentum.
Result<Matrix6> covariance_to_rtn(const State6& state, const Matrix6& covariance);
Result<Matrix6> covariance_from_rtn(const State6& state, const Matrix6& covariance);

// A position-velocity pair (a relative state, say) in the RTN axes of
// `state`, both given in the same frame; fails as above.
Result<State6> vector_to_rtn(const State6& state, const State6& vector);

// M C M^T for the 6 x 6 matrix of a frame map ([A 0; B A]).
Matrix6 map_covariance(const FrameMap& map, const Matrix6& covariance);

// J C J^T for a 6 x n partials matrix `jacobian` and an n x n `covariance`
// (both row-major); the result is symmetrised.
Matrix6 project_covariance(const double* jacobian, const double* covariance, std::size_t n);

// The covariance of the six elements that gives `state_covariance` at t0,
// J(t0)^-1 C J(t0)^-T, for 6 x 6 partials J(t0) (row-major): carried to
// any t by project_covariance with J(t), it is SGP4's own state transition
// J(t) J(t0)^-1 applied to C. Fails when J(t0) is singular.
Result<Matrix6> element_covariance(const double* jacobian_t0, const Matrix6& state_covariance);

// Why `covariance` cannot be used, or none: entries not finite, not
// symmetric (to 1e-9 of its largest entry), or an eigenvalue below
// -1e-9 of its largest.
std::optional<std::string> covariance_fault(const Matrix6& covariance);

}  // namespace qv
