// Geometry of a satellite: where its own elements put it, and its view of
// other satellites, the Earth, the Sun and the Moon.
#include <array>

#include "bodies/satellite.h"
#include "saal/saal.h"

namespace qv {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

// Converts the orbit's own elements to a Cartesian state, then to TEME, then to latitude,
// longitude and height at that state's epoch through the SAAL layer. It returns none if any of
// these steps fails.
std::optional<GeodeticPosition> Satellite::geodetic_position() const {
  if (!keplerian_state_) return std::nullopt;
  auto cartesian = keplerian_state_->to_cartesian();
  if (!cartesian) return std::nullopt;
  auto teme = cartesian->to_frame(ReferenceFrame::TEME);
  if (!teme) return std::nullopt;
  const std::array<double, 3> pos = teme->position.to_array();
  double llh[3] = {};
  saal::XYZToLLHTime(pos.data(), llh, teme->epoch.days_since_1950);
  // An all-zero reading is the layer's failure (an epoch without a sidereal
  // angle), not a point on the equator at Greenwich.
  if (llh[0] == 0.0 && llh[1] == 0.0 && llh[2] == 0.0) return std::nullopt;
  // The three SAAL outputs fill GeodeticPosition in the order the layer writes them.
  return GeodeticPosition{llh[0], llh[1], llh[2]};
}

std::optional<BoreToBodyAngles> Satellite::get_body_angles_at_epoch(const Satellite& other,
                                                                    const Epoch& epoch) const {
  // Both states are taken from each satellite's propagator at the same epoch; a missing state on
  // either side gives none.
  const auto own = get_state_at_epoch(epoch);
  if (!own) return std::nullopt;
  const auto target = other.get_state_at_epoch(epoch);
  if (!target) return std::nullopt;
  double sun[3], moon[3];
  // A non-zero return is taken as failure, and then no angles are given.
  if (saal::JplCompSunMoonPos(sun, moon, epoch.days_since_1950) != 0) return std::nullopt;
  const CartesianVector& p1 = own->position;
  // The boresight points from this satellite towards `other`; each body direction below is
  // likewise the body's position minus this satellite's position.
  const CartesianVector boresight = target->position - p1;
  // The Earth's direction is taken towards the zero vector, the origin of the satellite's state
  // frame.
  const CartesianVector to_earth = CartesianVector{} - p1;
  const CartesianVector to_sun = CartesianVector::from_array(sun) - p1;
  const CartesianVector to_moon = CartesianVector::from_array(moon) - p1;
  // Each angle is converted from radians to degrees by multiplying by kDegreesPerRadian.
  return BoreToBodyAngles{boresight.angle(to_earth) * kDegreesPerRadian,
                          boresight.angle(to_sun) * kDegreesPerRadian,
                          boresight.angle(to_moon) * kDegreesPerRadian};
}

std::optional<RelativeState> Satellite::get_relative_state_at_epoch(const Satellite& origin,
                                                                    const Epoch& epoch) const {
  const auto own = get_state_at_epoch(epoch);
  if (!own) return std::nullopt;
  const auto reference = origin.get_state_at_epoch(epoch);
  if (!reference) return std::nullopt;
  // The origin's state is the primary, so the offsets are expressed in the origin's orbit axes, as
  // XF_DELTA_PRIMARY_ORBIT selects.
  const auto primary = reference->position_velocity();
  const auto secondary = own->position_velocity();
  double out[saal::XA_DELTA_SIZE] = {};
  // A non-zero return is taken as failure, and then no relative state is given.
  if (saal::SatStateEphCom_OS(primary.data(), secondary.data(), saal::XF_DELTA_PRIMARY_ORBIT, out,
                              epoch.days_since_1950) != 0) {
    return std::nullopt;
  }
  // Position then velocity, each as radial, in-track and cross-track components, followed by the
  // origin's id and then this satellite's id.
  return RelativeState{epoch,
                       {out[saal::XA_DELTA_POS_R], out[saal::XA_DELTA_POS_I],
                        out[saal::XA_DELTA_POS_C]},
                       {out[saal::XA_DELTA_VEL_R], out[saal::XA_DELTA_VEL_I],
                        out[saal::XA_DELTA_VEL_C]},
                       origin.id_, id_};
}

}  // namespace qv
