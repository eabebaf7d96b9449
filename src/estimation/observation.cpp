/*
 * Validates observations and turns them into the numbers a fit compares. create rejects non-finite
 * values, declinations beyond ±90 degrees, non-positive ranges and epochs without a Greenwich
 * angle. It then caches the observer's geodetic latitude, longitude, height and local sidereal
 * angle from its TEME position. fill_predicted_from_state uses those cached values to list a
 * predicted state's topocentric values, while get_measurement_and_weight_vector lists measured
 * values with inverse-variance weights. Setters recheck the same rules before changing anything.
 */
#include "estimation/observation.h"

#include <cmath>

#include "lib/number_text.h"
#include "lib/uuid.h"
#include "saal/saal.h"

namespace qv {
namespace {

constexpr double kDegToRad = 0.017453292519943295;

bool finite(const CartesianVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// An absent optional counts as finite, so None passes every optional check below.
bool finite(const std::optional<double>& v) { return !v || std::isfinite(*v); }

Status check_finite(double value, const char* what) {
  if (!std::isfinite(value)) {
    return fail(std::string(what) + " must be a finite number", ErrorKind::InvalidValue);
  }
  return ok_status();
}

Status check_finite(const std::optional<double>& value, const char* what) {
  if (!finite(value)) {
    return fail(std::string(what) + " must be a finite number or None", ErrorKind::InvalidValue);
  }
  return ok_status();
}

// The epoch's day count as a calendar time, e.g. 2024-03-05T07:08:09.250,
// rounded to the millisecond as one value (59.9996 s carries into the
// minute); a count without such a text prints as the count.
std::string epoch_text(const Epoch& epoch) {
  // A to_iso failure is not an error here; the text falls back to the raw day count, e.g. "day
  // 27000.500000".
  const Result<std::string> iso = epoch.to_iso();
  if (iso) return *iso;
  return "day " + std::to_string(epoch.days_since_1950);
}

// A measured direction and range must be possible at all: a fit would
// otherwise converge on them as on real data.
Status check_declination(double degrees) {
  if (std::fabs(degrees) > 90.0) {
    return fail("declination " + number_text(degrees) + " is beyond ±90 degrees",
                ErrorKind::InvalidValue);
  }
  return ok_status();
}

Status check_range(const std::optional<double>& km) {
  // Written as !(*km > 0.0) so NaN, zero and negatives all fail; an absent range passes.
  if (km && !(*km > 0.0)) {
    return fail("range " + number_text(*km) + " km is not positive", ErrorKind::InvalidValue);
  }
  return ok_status();
}

}  // namespace

Observation::Observation(const Sensor& sensor, const Epoch& epoch,
                         const TopocentricElements& observed, const CartesianVector& observer)
    : id(new_uuid_v4()), sensor_(sensor), epoch_(epoch), observed_(observed), observer_(observer) {}

Result<Observation> Observation::create(const Sensor& sensor, const Epoch& epoch,
                                        const TopocentricElements& observed,
                                        const CartesianVector& observer_teme_position) {
  // Finiteness is checked first, so the declination and range checks below never format a NaN or
  // infinity into their messages.
  if (!std::isfinite(observed.right_ascension()) || !std::isfinite(observed.declination()) ||
      !finite(observed.range) || !finite(observed.range_rate) ||
      !finite(observed.right_ascension_rate) || !finite(observed.declination_rate)) {
    return fail("observed values must be finite numbers", ErrorKind::InvalidValue);
  }
  if (!finite(observer_teme_position)) {
    return fail("observer position must be finite", ErrorKind::InvalidValue);
  }
  if (Status s = check_declination(observed.declination()); !s) return s.error();
  if (Status s = check_range(observed.range); !s) return s.error();
  // A Greenwich angle failure keeps its message but is re-reported as InvalidValue.
  Result<double> theta = epoch.to_fk5_greenwich_angle();
  if (!theta.ok()) return fail(theta.message(), ErrorKind::InvalidValue);
  Observation obs(sensor, epoch, observed, observer_teme_position);
  const auto pos = observer_teme_position.to_array();
  std::array<double, 3> llh{};
  // Converts the TEME position to latitude, longitude and height at sidereal angle theta; the
  // assignments below take them in that order.
  saal::XYZToLLH(pos.data(), llh.data(), *theta);
  obs.latitude_ = llh[0];
  obs.longitude_ = llh[1];
  obs.height_ = llh[2];
  // theta is in radians and longitude in degrees, so the longitude is converted first; e.g. theta
  // 1.0 rad at longitude 90° gives 1.0 + 1.5708 = 2.5708 rad.
  obs.local_sidereal_angle_ = *theta + obs.longitude_ * kDegToRad;
  return obs;
}

Status Observation::set_right_ascension(double degrees) {
  // Each setter validates before writing, so a rejected value leaves the observation unchanged;
  // right ascension is checked for finiteness only, with no wrap into a range.
  Status ok = check_finite(degrees, "right_ascension");
  if (ok.ok()) observed_.set_right_ascension(degrees);
  return ok;
}

Status Observation::set_declination(double degrees) {
  Status ok = check_finite(degrees, "declination");
  if (ok.ok()) ok = check_declination(degrees);
  if (ok.ok()) observed_.set_declination(degrees);
  return ok;
}

Status Observation::set_range(std::optional<double> km) {
  Status ok = check_finite(km, "range");
  if (ok.ok()) ok = check_range(km);
  if (ok.ok()) observed_.range = km;
  return ok;
}

Status Observation::set_range_rate(std::optional<double> km_s) {
  Status ok = check_finite(km_s, "range_rate");
  if (ok.ok()) observed_.range_rate = km_s;
  return ok;
}

std::pair<std::vector<double>, std::vector<double>>
Observation::get_measurement_and_weight_vector() const {
  std::pair<std::vector<double>, std::vector<double>> out;
  auto& [values, weights] = out;
  // Weights are inverse variances: a sigma of 0.01 gives a weight of 10000.
  const auto add = [&](double value, double sigma) {
    values.push_back(value);
    weights.push_back(1.0 / (sigma * sigma));
  };
  const double angular = sensor_.angular_noise();
  add(observed_.right_ascension(), angular);
  add(observed_.declination(), angular);
  // Range and range rate are added only when they are both measured and given a noise by the
  // sensor; the angle rates need the sensor's angular rate noise.
  if (observed_.range && sensor_.range_noise()) add(*observed_.range, *sensor_.range_noise());
  if (observed_.range_rate && sensor_.range_rate_noise()) {
    add(*observed_.range_rate, *sensor_.range_rate_noise());
  }
  if (const auto& rate_noise = sensor_.angular_rate_noise()) {
    if (observed_.right_ascension_rate) add(*observed_.right_ascension_rate, *rate_noise);
    if (observed_.declination_rate) add(*observed_.declination_rate, *rate_noise);
  }
  return out;
}

std::string Observation::propagation_failure(const Satellite& satellite) const {
  return "Error propagating satellite " + satellite.id() + " to " + epoch_text(epoch_);
}

Status Observation::fill_predicted_from_state(const CartesianVector& position,
                                              const CartesianVector& velocity,
                                              std::vector<double>& out) const {
  // Clears the buffer first so a reused vector holds only this state's values.
  out.clear();
  Result<std::array<double, 10>> topo =
      topocentric_array(local_sidereal_angle_, latitude_, observer_, position, velocity);
  if (!topo.ok()) return topo.error();
  const std::array<double, 10>& t = *topo;
  // Fixed order: right ascension and declination, then range, range rate and the two angle rates,
  // each only when the observation holds it.
  out.push_back(t[saal::XA_TOPO_RA]);
  out.push_back(t[saal::XA_TOPO_DEC]);
  if (observed_.range) out.push_back(t[saal::XA_TOPO_RANGE]);
  if (observed_.range_rate) out.push_back(t[saal::XA_TOPO_RANGEDOT]);
  if (observed_.right_ascension_rate) out.push_back(t[saal::XA_TOPO_RADOT]);
  if (observed_.declination_rate) out.push_back(t[saal::XA_TOPO_DECDOT]);
  return ok_status();
}

std::optional<ObservationResidual> Observation::get_residual(const Satellite& satellite) const {
  // Returns None without a message when the satellite has no propagator or no state at the epoch.
  if (!satellite.has_propagator()) return std::nullopt;
  const std::optional<CartesianState> state = satellite.get_state_at_epoch(epoch_);
  if (!state) return std::nullopt;
  return residual_from_state(state->position, state->velocity);
}

std::optional<ObservationResidual> Observation::residual_from_state(
    const CartesianVector& position, const CartesianVector& velocity) const {
  // rho is the predicted distance from the observer. implied puts the satellite that far along the
  // observed direction and copies the predicted velocity, so the two states differ only in
  // position.
  const double rho = (position - observer_).magnitude();
  const CartesianVector& u = observed_.observed_direction();
  const std::array<double, 6> predicted{position.x, position.y, position.z,
                                        velocity.x, velocity.y, velocity.z};
  const std::array<double, 6> implied{observer_.x + rho * u.x, observer_.y + rho * u.y,
                                      observer_.z + rho * u.z, velocity.x, velocity.y,
                                      velocity.z};
  // The output buffer is zeroed and larger than needed; only the first residual.values.size()
  // entries are copied.
  std::array<double, 100> out{};
  saal::SatStateEphCom_OS(predicted.data(), implied.data(), 1, out.data(),
                          epoch_.days_since_1950);
  ObservationResidual residual;
  for (std::size_t i = 0; i < residual.values.size(); ++i) residual.values[i] = out[i];
  return residual;
}

}  // namespace qv
