// Keplerian states to Cartesian and between frames.
#include "elements/cartesian_state.h"
#include "elements/keplerian_state.h"
#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {

// The elements go to the layer in its array order. The result keeps this state's epoch and frame,
// so the Cartesian state is in the frame the elements were in.
Result<CartesianState> KeplerianState::to_cartesian() const {
  const auto kep = elements.to_saal_array();
  double r[3], v[3];
  if (saal::KepToPosVel(kep.data(), r, v) != 0) return saal_failure(ErrorKind::InvalidValue);
  return CartesianState{epoch, CartesianVector::from_array(r), CartesianVector::from_array(v), frame};
}

// Converts to Cartesian form, moves that to the target frame and reads elements back, returning
// early on the first failing step.
Result<KeplerianState> KeplerianState::to_frame(ReferenceFrame target) const {
  auto cartesian = to_cartesian();
  if (!cartesian) return cartesian.error();
  auto moved = cartesian->to_frame(target);
  if (!moved) return moved.error();
  return moved->to_keplerian();
}

}  // namespace qv
