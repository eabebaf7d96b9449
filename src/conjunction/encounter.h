// The short-encounter geometry: both objects moved along straight lines to
// the closest approach of their relative motion, the combined position
// covariance there, and its projection on the plane normal to the relative
// velocity (x along the miss vector).
#pragma once

#include <array>
#include <cstddef>

#include "conjunction/conjunction_batch.h"
#include "conjunction/encounter_plane.h"

namespace qv::conjunction {

using Matrix3 = std::array<double, 9>;  // row-major

struct Encounter {
  double tca_offset = 0;  // s from the given states to the closest approach
  Vector3 miss{};         // object 2 minus object 1 at the closest approach, km
  Vector3 relative_velocity{};
  Matrix3 covariance{};   // combined position covariance there, km^2
  Vector3 ex{}, ey{}, ez{};  // ez along the relative velocity, ex along the miss
  EncounterPlane plane;
};

// Position covariance of a 3x3 or 6x6 covariance after straight-line motion
// for `dt` seconds: P_rr + dt (P_rv + P_vr) + dt^2 P_vv.
Matrix3 position_covariance_after(const double* cov, std::size_t dim, double dt);

// Requires distinct velocities (check_batch).
Encounter encounter_of(const Conjunction& c);

// The encounter plane's miss and covariance for another combined covariance.
EncounterPlane project(const Encounter& e, const Matrix3& covariance);

double dot(const Vector3& a, const Vector3& b);

}  // namespace qv::conjunction
