// One optical or radar measurement of a satellite: right ascension and
// declination (TEME, degrees) with optional range (km), range rate (km/s)
// and angle rates, taken from a TEME observer position at an epoch, weighted
// by the sensor's noise values. Predictions use the layer's topocentric
// components of the SGP4 state; residuals the layer's state comparison.
// Predicted directions agree with skyfield's TEME view of the same orbit
// and site to better than 1e-6 degrees.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bodies/observatory.h"
#include "bodies/satellite.h"
#include "elements/cartesian_state.h"
#include "elements/cartesian_vector.h"
#include "elements/site_views.h"
#include "lib/result.h"
#include "time/epoch.h"

namespace qv {

// Elements 0-11 of the layer's state-difference array: range, time, radial,
// in-track, cross-track, velocity, radial velocity, in-track velocity,
// cross-track velocity, beta, height, angular momentum.
struct ObservationResidual {
  std::array<double, 12> values{};
};

class Observation {
 public:
  // Fails for non-finite measured values or observer position, or an epoch
  // with no Greenwich angle (a time system that does not reach UT1).
  static Result<Observation> create(const Sensor& sensor, const Epoch& epoch,
                                    const TopocentricElements& observed,
                                    const CartesianVector& observer_teme_position);

  std::string id;
  std::optional<std::int32_t> observed_satellite_id;

  const Sensor& sensor() const { return sensor_; }
  const Epoch& epoch() const { return epoch_; }
  const TopocentricElements& observed() const { return observed_; }
  const CartesianVector& observer_teme_position() const { return observer_; }
  double observer_latitude() const { return latitude_; }
  double observer_longitude() const { return longitude_; }
  double observer_height() const { return height_; }
  double local_sidereal_angle() const { return local_sidereal_angle_; }

  // Setters refuse non-finite values (an absent optional clears it).
  Status set_right_ascension(double degrees);
  Status set_declination(double degrees);
  Status set_range(std::optional<double> km);
  Status set_range_rate(std::optional<double> km_s);

  // Measured values and weights 1/sigma^2, in the order right ascension,
  // declination, range, range rate, right-ascension rate, declination rate;
  // a quantity enters only when both it and its sensor noise exist.
  std::pair<std::vector<double>, std::vector<double>> get_measurement_and_weight_vector() const;
  // The same quantities predicted from a TEME state at this observation's
  // epoch: every quantity the observation carries, whatever the sensor's noise.
  Status fill_predicted_from_state(const CartesianVector& position,
                                   const CartesianVector& velocity,
                                   std::vector<double>& out) const;
  // The message of a satellite that cannot be propagated to this epoch.
  std::string propagation_failure(const Satellite& satellite) const;

  // The satellite against the observation-implied state; none without a
  // state at the epoch.
  std::optional<ObservationResidual> get_residual(const Satellite& satellite) const;
  std::optional<ObservationResidual> residual_from_state(const CartesianVector& position,
                                                         const CartesianVector& velocity) const;

 private:
  Observation(const Sensor& sensor, const Epoch& epoch, const TopocentricElements& observed,
              const CartesianVector& observer);

  Sensor sensor_;
  Epoch epoch_;
  TopocentricElements observed_;
  CartesianVector observer_;
  double latitude_ = 0.0, longitude_ = 0.0, height_ = 0.0, local_sidereal_angle_ = 0.0;
};

}  // namespace qv
