/*
 * Validates and stores ground sites and their sensor noise models, and works out site geometry
 * through the SAAL astro layer. The create functions and every setter share the same checks:
 * latitude within -90..90, finite longitude and height, and finite, non-negative noise. Each site
 * and sensor gets a new UUID at construction. The topocentric path computes the site's TEME
 * position, the satellite's state and the Greenwich angle. It turns the site back into geodetic
 * coordinates to get the local sidereal angle, then passes the geometry to topocentric_view.
 */
#include "bodies/observatory.h"

#include <cmath>
#include <string>

#include "lib/uuid.h"
#include "saal/astro_func_interface.h"
#include "saal/saal.h"

namespace qv {
namespace {

// Degrees to radians (pi / 180).
constexpr double kDegToRad = 0.017453292519943295;

Status check_noise(const char* name, double value) {
  // Written as !(value >= 0.0) so that NaN, for which every comparison is false, fails; isfinite
  // then rejects +infinity.
  if (!(value >= 0.0) || !std::isfinite(value)) {
    return fail(std::string(name) + " must be a finite number not below 0, got " +
                std::to_string(value), ErrorKind::InvalidValue);
  }
  return ok_status();
}

Status check_finite(const char* name, double value) {
  if (!std::isfinite(value)) {
    return fail(std::string(name) + " must be a finite number", ErrorKind::InvalidValue);
  }
  return ok_status();
}

Status check_latitude(double value) {
  // NaN fails both comparisons and is rejected; either infinity lies outside the range.
  if (!(value >= -90.0 && value <= 90.0)) {
    return fail("latitude must be within -90..90 degrees, got " + std::to_string(value),
                ErrorKind::InvalidValue);
  }
  return ok_status();
}

}  // namespace

// Each sensor gets a fresh id; range and rate noise start unset.
Sensor::Sensor(double angular_noise) : id_(new_uuid_v4()), angular_noise_(angular_noise) {}

Result<Sensor> Sensor::create(double angular_noise) {
  // The constructor is reached only with a noise that passed the check.
  if (Status s = check_noise("angular_noise", angular_noise); !s.ok()) return s.error();
  return Sensor(angular_noise);
}

Status Sensor::set_range_noise(double value) {
  if (Status s = check_noise("range_noise", value); !s.ok()) return s;
  // Assigned only after the check passes, so a failed set leaves the previous value, whether set
  // or unset.
  range_noise_ = value;
  return ok_status();
}

Status Sensor::set_range_rate_noise(double value) {
  if (Status s = check_noise("range_rate_noise", value); !s.ok()) return s;
  range_rate_noise_ = value;
  return ok_status();
}

Status Sensor::set_angular_rate_noise(double value) {
  if (Status s = check_noise("angular_rate_noise", value); !s.ok()) return s;
  angular_rate_noise_ = value;
  return ok_status();
}

Observatory::Observatory(double latitude, double longitude, double altitude)
    : id_(new_uuid_v4()), location_{latitude, longitude, altitude} {}

Result<Observatory> Observatory::create(double latitude, double longitude, double altitude) {
  // Checked in this order, so a call with several bad values reports the first: latitude, then
  // longitude, then altitude.
  if (Status s = check_latitude(latitude); !s.ok()) return s.error();
  if (Status s = check_finite("longitude", longitude); !s.ok()) return s.error();
  if (Status s = check_finite("altitude", altitude); !s.ok()) return s.error();
  return Observatory(latitude, longitude, altitude);
}

Status Observatory::set_latitude(double value) {
  if (Status s = check_latitude(value); !s.ok()) return s;
  location_.latitude = value;
  return ok_status();
}

Status Observatory::set_longitude(double value) {
  if (Status s = check_finite("longitude", value); !s.ok()) return s;
  location_.longitude = value;
  return ok_status();
}

Status Observatory::set_altitude(double value) {
  if (Status s = check_finite("altitude", value); !s.ok()) return s;
  location_.altitude = value;
  return ok_status();
}

Result<Observatory> Observatory::from_cartesian_state(const CartesianState& state) {
  Result<double> theta = state.epoch.to_fk5_greenwich_angle();
  // A Greenwich angle failure is relabelled as malformed input and keeps its message.
  if (!theta.ok()) return fail(theta.message(), ErrorKind::MalformedInput);
  Result<CartesianState> teme = state.to_frame(ReferenceFrame::TEME);
  if (!teme.ok()) return teme.error();
  // The TEME position and Greenwich angle give geodetic latitude, longitude and height; the site
  // is built from these without the range checks of create.
  Result<astro::Vec3> llh = astro::theta_teme_to_lla(*theta, teme->position.to_array());
  if (!llh.ok()) return llh.error();
  return Observatory((*llh)[0], (*llh)[1], (*llh)[2]);
}

Result<CartesianState> Observatory::get_state_at_epoch(const Epoch& epoch) const {
  // The epoch's day count goes straight to site_position; its failure is relabelled an internal
  // fault.
  Result<CartesianVector> pos = site_position(location_, epoch.days_since_1950);
  if (!pos.ok()) return fail(pos.message(), ErrorKind::InternalFault);
  // Velocity is value-initialised; the state is labelled TEME.
  return CartesianState{epoch, *pos, {}, ReferenceFrame::TEME};
}

Result<double> Observatory::get_theta(const Epoch& epoch) const {
  Result<double> theta = epoch.to_fk5_greenwich_angle();
  if (!theta.ok()) return fail(theta.message(), ErrorKind::MalformedInput);
  // Longitude is added in radians without reducing: an angle of 6.0 rad and longitude 90° give 6.0
  // + 1.5708 = 7.5708, more than one turn.
  return *theta + location_.longitude * kDegToRad;
}

Result<TopocentricElements> topocentric_view(double lst, double lat, const CartesianVector& site,
                                             const CartesianState& target, ReferenceFrame frame,
                                             double ds50_utc) {
  // topocentric_array fills a ten-slot array read below through the saal XA_TOPO_ indices.
  Result<std::array<double, 10>> topo =
      topocentric_array(lst, lat, site, target.position, target.velocity);
  if (!topo.ok()) return topo.error();
  const std::array<double, 10>& t = *topo;
  double ra = t[saal::XA_TOPO_RA], dec = t[saal::XA_TOPO_DEC];
  // Only J2000 triggers a rotation; every other frame keeps the of-date angles.
  if (frame == ReferenceFrame::J2000) {
    Result<std::pair<double, double>> j2000 =
        astro::topo_date_to_equinox(saal::YROFEQNX_2000, ds50_utc, ra, dec);
    if (!j2000.ok()) return j2000.error();
    ra = j2000->first;
    dec = j2000->second;
  }
  // Range and rates are taken of date in both cases; only the two angles depend on the frame.
  TopocentricElements out(ra, dec);
  out.range = t[saal::XA_TOPO_RANGE];
  out.range_rate = t[saal::XA_TOPO_RANGEDOT];
  out.right_ascension_rate = t[saal::XA_TOPO_RADOT];
  out.declination_rate = t[saal::XA_TOPO_DECDOT];
  return out;
}

Result<TopocentricElements> Observatory::get_topocentric_to_satellite(const Epoch& epoch,
                                                                      const Satellite& sat,
                                                                      ReferenceFrame frame) const {
  Result<CartesianVector> site = site_position(location_, epoch.days_since_1950);
  if (!site.ok()) return fail(site.message(), ErrorKind::InternalFault);
  std::optional<CartesianState> state = sat.get_state_at_epoch(epoch);
  if (!state) {
    Result<std::string> iso = epoch.to_iso();
    // The message carries the epoch as ISO text, or no epoch text when that conversion itself
    // fails.
    return fail("Satellite state not available at epoch " + (iso.ok() ? *iso : std::string()),
                ErrorKind::LayerData);
  }
  Result<double> theta = epoch.to_fk5_greenwich_angle();
  if (!theta.ok()) return fail(theta.message(), ErrorKind::MalformedInput);
  // The latitude and longitude used below come from converting the computed site position, not
  // from location_.
  Result<astro::Vec3> llh = astro::theta_teme_to_lla(*theta, site->to_array());
  if (!llh.ok()) return fail(llh.message(), ErrorKind::InternalFault);
  // Longitude in degrees becomes radians and is added to the Greenwich angle; 30° adds 0.5236 rad.
  const double lst = (*llh)[1] * kDegToRad + *theta;
  auto view = topocentric_view(lst, (*llh)[0], *site, *state, frame, epoch.days_since_1950);
  // Any failure inside topocentric_view, the J2000 rotation included, is relabelled an internal
  // fault.
  if (!view.ok()) return fail(view.message(), ErrorKind::InternalFault);
  return view;
}

}  // namespace qv
