// Frame conversions of Cartesian states and their osculating elements.
#include <array>
#include <string>

#include "elements/cartesian_state.h"
#include "elements/frame_rotation.h"
#include "elements/keplerian_state.h"
#include "enums/enum_info.h"
#include "lib/number_text.h"
#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {

// A state already in the target frame is returned as it is, without calling the conversion layer.
Result<CartesianState> CartesianState::to_frame(ReferenceFrame target) const {
  if (target == frame) return *this;
  auto r = position.to_array();
  auto v = velocity.to_array();
  // Each pass converts one link toward the goal, and each result feeds the next pass; J2000 to ECR
  // along the chain takes three conversions.
  int at = chain_index(frame);
  const int goal = chain_index(target);
  while (at != goal) {
    const int next = at < goal ? at + 1 : at - 1;
    std::array<double, 3> r_out{}, v_out{};
    // A nonzero return is a failure; the message names the frame that could not be reached and the
    // epoch with its time system.
    if (chain_link(at, next, epoch.days_since_1950, r.data(), v.data(), r_out.data(),
                   v_out.data()) != 0) {
      // Finite input that gives no finite result: the epoch is too far out.
      return fail("no " + std::string(enum_text(chain_frame(next))) + " state at epoch " +
                  number_text(epoch.days_since_1950) + " " +
                  std::string(enum_text(epoch.time_system)) + ": " + saal_last_error(),
                  ErrorKind::InvalidValue);
    }
    r = r_out;
    v = v_out;
    at = next;
  }
  return CartesianState{epoch, CartesianVector::from_array(r.data()),
                        CartesianVector::from_array(v.data()), target};
}

Result<KeplerianState> CartesianState::to_keplerian() const {
  const auto r = position.to_array();
  const auto v = velocity.to_array();
  double kep[6];
  // The same nonzero-is-failure rule applies; no frame change happens, so the elements keep this
  // state's frame and epoch.
  if (saal::PosVelToKep(r.data(), v.data(), kep) != 0) return saal_failure(ErrorKind::InvalidValue);
  return KeplerianState{epoch, KeplerianElements::from_saal_array(kep), frame,
                        KeplerianType::Osculating};
}

}  // namespace qv
