// Position (km) and velocity (km/s) at an epoch in one reference frame.
#pragma once

#include <array>

#include "elements/cartesian_vector.h"
#include "enums/reference_frame.h"
#include "lib/result.h"
#include "time/epoch.h"

namespace qv {

struct KeplerianState;

struct CartesianState {
  Epoch epoch;
  CartesianVector position;
  CartesianVector velocity;
  ReferenceFrame frame = ReferenceFrame::TEME;

  // Walks the chain J2000 - TEME - EFG - ECR one rotation per link. The epoch's
  // day count is read as UTC whatever its tag; the result keeps the epoch.
  // Fails on non-finite input, and for an epoch too far from 1950 for the
  // rotations to give finite numbers (the message names the epoch).
  Result<CartesianState> to_frame(ReferenceFrame target) const;
  // Osculating elements in the same frame; fails for non-elliptic states.
  Result<KeplerianState> to_keplerian() const;
  // x, y, z (km) then vx, vy, vz (km/s), as the layer's state arrays hold them.
  std::array<double, 6> position_velocity() const {
    return {position.x, position.y, position.z, velocity.x, velocity.y, velocity.z};
  }
};

}  // namespace qv
