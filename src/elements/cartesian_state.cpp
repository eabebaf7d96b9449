// Frame conversions of Cartesian states and their osculating elements.
#include <array>

#include "elements/cartesian_state.h"
#include "elements/frame_rotation.h"
#include "elements/keplerian_state.h"
#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {

Result<CartesianState> CartesianState::to_frame(ReferenceFrame target) const {
  if (target == frame) return *this;
  auto r = position.to_array();
  auto v = velocity.to_array();
  const Status turned = rotate_along_chain(frame, target, epoch.days_since_1950, r, v);
  if (!turned) return turned.error();
  return CartesianState{epoch, CartesianVector::from_array(r.data()),
                        CartesianVector::from_array(v.data()), target};
}

Result<KeplerianState> CartesianState::to_keplerian() const {
  const auto r = position.to_array();
  const auto v = velocity.to_array();
  double kep[6];
  if (saal::PosVelToKep(r.data(), v.data(), kep) != 0) return saal_failure();
  return KeplerianState{epoch, KeplerianElements::from_saal_array(kep), frame,
                        KeplerianType::Osculating};
}

}  // namespace qv
