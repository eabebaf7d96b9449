/*
 * Converts between a ground site's horizon view (azimuth, elevation, range and rates) and its
 * topocentric view (right ascension and declination), and turns TEME sensor and target states into
 * a horizon view. Each conversion finds the Greenwich angle or site position it needs. It forms
 * the local sidereal angle as that angle plus the site longitude in radians, and passes the
 * numbers to the layer's topocentric routines. Layer routines that report no status are judged by
 * an all-zero output. Failures come back as Result errors carrying an ErrorKind.
 */
#include "elements/site_views.h"

#include <cmath>

#include "lib/number_text.h"
#include "lib/saal_error.h"
#include "saal/astro_func_interface.h"
#include "saal/saal.h"

namespace qv {
namespace {

constexpr double kDegToRad = 0.017453292519943295;

// True when all n values are exactly 0.0; n of 0 gives true.
bool all_zero(const double* v, int n) {
  for (int k = 0; k < n; ++k) {
    if (v[k] != 0.0) return false;
  }
  return true;
}

}  // namespace

Status check_elevation(double degrees) {
  // Only a finite value is tested, so NaN and infinities pass here. For example, 95 and -90.5
  // fail, while 90 and -90 pass.
  if (std::isfinite(degrees) && std::fabs(degrees) > 90.0) {
    return fail("elevation " + number_text(degrees) + " is beyond ±90 degrees",
                ErrorKind::InvalidValue);
  }
  return ok_status();
}

std::array<double, 6> HorizonElements::xa_rae() const {
  return {range.value_or(1.0),          azimuth, elevation, range_rate.value_or(0.0),
          azimuth_rate.value_or(0.0), elevation_rate.value_or(0.0)};
}

TopocentricElements::TopocentricElements(double right_ascension, double declination)
    : right_ascension_(right_ascension), declination_(declination) {
  // The direction is computed at construction, so observed_direction is valid from the start; each
  // setter repeats this step.
  update_direction();
}

void TopocentricElements::set_right_ascension(double value) {
  right_ascension_ = value;
  update_direction();
}

void TopocentricElements::set_declination(double value) {
  declination_ = value;
  update_direction();
}

void TopocentricElements::update_direction() {
  const double a = right_ascension_ * kDegToRad, d = declination_ * kDegToRad;
  // Unit vector of the two angles in degrees. Right ascension 0 and declination 0 give (1, 0, 0);
  // declination 90 gives about (0, 0, 1), because cos(pi/2) in doubles is not exactly zero.
  observed_direction_ = {std::cos(d) * std::cos(a), std::cos(d) * std::sin(a), std::sin(d)};
}

Result<std::array<double, 10>> topocentric_array(double lst, double lat,
                                                 const CartesianVector& site,
                                                 const CartesianVector& position,
                                                 const CartesianVector& velocity) {
  const auto sen = site.to_array(), pos = position.to_array(), vel = velocity.to_array();
  std::array<double, 10> topo{};
  saal::ECIToTopoComps(sen.data(), pos.data(), vel.data(), topo.data(), lst, lat);
  // The layer call reports no status, so ten zeros in its output are read as a failure and
  // returned as LayerFailure.
  if (all_zero(topo.data(), 10)) return saal_failure(ErrorKind::LayerFailure);
  return topo;
}

Result<HorizonState> horizon_from_teme_states(const CartesianState& sensor,
                                              const CartesianState& target) {
  // Greenwich angle at the sensor epoch; an epoch without one fails as MalformedInput before any
  // layer call.
  Result<double> theta = sensor.epoch.to_fk5_greenwich_angle();
  if (!theta.ok()) return fail(theta.message(), ErrorKind::MalformedInput);
  const auto sen = sensor.position.to_array();
  std::array<double, 3> llh{};
  saal::XYZToLLH(sen.data(), llh.data(), *theta);
  // XYZToLLH gives latitude and longitude in degrees, and the longitude is converted to radians
  // before it is added. For example, theta 1.0 rad and longitude 90 degrees give about 2.5708 rad.
  const double lst = *theta + llh[1] * kDegToRad;
  Result<std::array<double, 10>> topo =
      topocentric_array(lst, llh[0], sensor.position, target.position, target.velocity);
  // A failure here is reported as InternalFault, keeping the layer's message.
  if (!topo.ok()) return fail(topo.message(), ErrorKind::InternalFault);
  const std::array<double, 10>& t = *topo;
  // The view takes the sensor's epoch; the target's epoch is not read.
  HorizonState out{sensor.epoch, {}};
  out.elements.azimuth = t[saal::XA_TOPO_AZ];
  out.elements.elevation = t[saal::XA_TOPO_EL];
  out.elements.range = t[saal::XA_TOPO_RANGE];
  out.elements.range_rate = t[saal::XA_TOPO_RANGEDOT];
  out.elements.azimuth_rate = t[saal::XA_TOPO_AZDOT];
  out.elements.elevation_rate = t[saal::XA_TOPO_ELDOT];
  return out;
}

Result<HorizonState> horizon_from_topocentric(const TopocentricState& state,
                                              const SiteLocation& site) {
  // Only azimuth and elevation come back from this conversion, so the range is copied from the
  // input and no rate is set.
  Result<std::array<double, 2>> az_el = astro::ra_dec_to_az_el_time(
      state.epoch.days_since_1950, site.latitude, site.longitude,
      state.elements.right_ascension(), state.elements.declination());
  if (!az_el.ok()) return az_el.error();
  HorizonState out{state.epoch, {}};
  out.elements.azimuth = (*az_el)[0];
  out.elements.elevation = (*az_el)[1];
  out.elements.range = state.elements.range;
  return out;
}

Result<CartesianVector> site_position(const SiteLocation& site, double ds50_utc) {
  const double llh[3] = {site.latitude, site.longitude, site.altitude};
  double pos[3] = {0.0, 0.0, 0.0};
  saal::LLHToXYZTime(llh, pos, ds50_utc);
  if (all_zero(pos, 3)) return saal_failure(ErrorKind::LayerFailure);
  return CartesianVector::from_array(pos);
}

Result<TopocentricState> topocentric_from_horizon(const HorizonState& state,
                                                  const SiteLocation& site) {
  Result<double> theta = state.epoch.to_fk5_greenwich_angle();
  if (!theta.ok()) return fail(theta.message(), ErrorKind::MalformedInput);
  // Site position at the epoch's day count read as UTC. The same position is used both to place
  // the target and to read its angles back, so both steps describe one site.
  Result<CartesianVector> sen = site_position(site, state.epoch.days_since_1950);
  if (!sen.ok()) return sen.error();
  const double lst = *theta + site.longitude * kDegToRad;
  // Turns the horizon values into a TEME target state. Absent values enter as xa_rae gives them
  // (range 1, rates 0), so without a range the target is only a point along the line of sight.
  Result<astro::Vec6> target =
      astro::horizon_to_teme(lst, site.latitude, sen->to_array(), state.elements.xa_rae());
  if (!target.ok()) return target.error();
  const CartesianVector pos{(*target)[0], (*target)[1], (*target)[2]};
  const CartesianVector vel{(*target)[3], (*target)[4], (*target)[5]};
  Result<std::array<double, 10>> topo = topocentric_array(lst, site.latitude, *sen, pos, vel);
  if (!topo.ok()) return topo.error();
  const std::array<double, 10>& t = *topo;
  const HorizonElements& h = state.elements;
  TopocentricState out{state.epoch, TopocentricElements(t[saal::XA_TOPO_RA], t[saal::XA_TOPO_DEC])};
  // The range is copied from the input, and absent stays absent, because the range the layer
  // computed is 1 whenever none was given.
  out.elements.range = h.range;
  // Each rate is set only when its matching input rate was present, since otherwise it would come
  // from rates that entered as 0. Range rate follows range_rate, right ascension rate follows
  // azimuth_rate, and declination rate follows elevation_rate.
  if (h.range_rate) out.elements.range_rate = t[saal::XA_TOPO_RANGEDOT];
  if (h.azimuth_rate) out.elements.right_ascension_rate = t[saal::XA_TOPO_RADOT];
  if (h.elevation_rate) out.elements.declination_rate = t[saal::XA_TOPO_DECDOT];
  return out;
}

Result<TopocentricElements> topocentric_from_j2000(const Epoch& epoch, double right_ascension,
                                                   double declination) {
  // Converts the J2000 angles to angles of date at the epoch's day count; the resulting elements
  // have no range or rates.
  Result<std::pair<double, double>> date = astro::topo_equinox_to_date(
      saal::YROFEQNX_2000, epoch.days_since_1950, right_ascension, declination);
  if (!date.ok()) return date.error();
  return TopocentricElements(date->first, date->second);
}

}  // namespace qv
