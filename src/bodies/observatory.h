// A ground site (geodetic latitude, longitude in degrees, height in km) with
// the noise models of its sensors; its own position at an epoch, its local
// sidereal angle, and its topocentric view of a satellite.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bodies/satellite.h"
#include "elements/cartesian_state.h"
#include "elements/site_views.h"
#include "enums/reference_frame.h"
#include "lib/result.h"
#include "time/epoch.h"

namespace qv {

// The noise model that weights one kind of observation of a site; noise
// values are standard deviations in the units of the measurements.
class Sensor {
 public:
  // Fails for a noise that is negative or not a number.
  static Result<Sensor> create(double angular_noise);

  const std::string& id() const { return id_; }
  const std::optional<std::string>& name() const { return name_; }
  double angular_noise() const { return angular_noise_; }
  const std::optional<double>& range_noise() const { return range_noise_; }
  const std::optional<double>& range_rate_noise() const { return range_rate_noise_; }
  const std::optional<double>& angular_rate_noise() const { return angular_rate_noise_; }
  Status set_range_noise(double value);
  Status set_range_rate_noise(double value);
  Status set_angular_rate_noise(double value);

 private:
  explicit Sensor(double angular_noise);

  std::string id_;
  std::optional<std::string> name_;
  double angular_noise_;
  std::optional<double> range_noise_, range_rate_noise_, angular_rate_noise_;
};

class Observatory {
 public:
  // Fails for a latitude outside -90..90 or any value that is not finite.
  static Result<Observatory> create(double latitude, double longitude, double altitude);
  // The site under a state's position. Fails for a position that is not
  // finite or is the Earth's centre; an epoch without UT1 is an internal
  // fault.
  static Result<Observatory> from_cartesian_state(const CartesianState& state);

  const std::string& id() const { return id_; }
  void set_id(std::string id) { id_ = std::move(id); }
  const std::optional<std::string>& name() const { return name_; }
  void set_name(std::optional<std::string> name) { name_ = std::move(name); }
  const SiteLocation& location() const { return location_; }
  Status set_latitude(double value);
  Status set_longitude(double value);
  Status set_altitude(double value);
  const std::vector<Sensor>& sensors() const { return sensors_; }
  void add_sensor(const Sensor& sensor) { sensors_.push_back(sensor); }

  // TEME position at the epoch (its day count read as UTC), zero velocity;
  // failures are internal faults.
  Result<CartesianState> get_state_at_epoch(const Epoch& epoch) const;
  // Greenwich angle (FK5, at the epoch's UT1) plus the east longitude, radians,
  // not reduced to one turn; failures are internal faults.
  Result<double> get_theta(const Epoch& epoch) const;
  // Right ascension and declination (of date, or J2000 for that frame),
  // range and rates of date of the satellite seen from the site. A satellite
  // without a state at the epoch is a layer data error; any other failure
  // is an internal fault (an epoch without UT1, a layer refusal).
  Result<TopocentricElements> get_topocentric_to_satellite(const Epoch& epoch,
                                                           const Satellite& sat,
                                                           ReferenceFrame frame) const;

 private:
  Observatory(double latitude, double longitude, double altitude);

  std::string id_;
  std::optional<std::string> name_;
  SiteLocation location_;
  std::vector<Sensor> sensors_;
};

// The site's view of a TEME state: the topocentric elements for the local
// sidereal angle `lst`, latitude `lat` and site position, rotated to J2000
// angles at `ds50_utc` when `frame` is J2000. Used by the field of view too.
Result<TopocentricElements> topocentric_view(double lst, double lat, const CartesianVector& site,
                                             const CartesianState& target, ReferenceFrame frame,
                                             double ds50_utc);

}  // namespace qv
