// A ground site's views of a target: the horizon system (azimuth, elevation,
// range and rates) and topocentric right ascension and declination, with the
// conversions between them and from TEME states. Angles are degrees, angle
// rates degrees per second, ranges km, range rates km/s.
#pragma once

#include <array>
#include <optional>

#include "elements/cartesian_state.h"
#include "elements/cartesian_vector.h"
#include "lib/result.h"
#include "time/epoch.h"

namespace qv {

struct HorizonElements {
  std::optional<double> range, range_rate, azimuth_rate, elevation_rate;
  double azimuth = 0.0;
  double elevation = 0.0;

  // Range, azimuth, elevation, range rate, azimuth rate, elevation rate; an
  // absent range reads 1, absent rates 0.
  std::array<double, 6> xa_rae() const;
};

// Refuses a finite elevation beyond ±90 degrees, a direction no site sees
// (InvalidValue); a value that is not finite is left to the conversions.
Status check_elevation(double degrees);

struct HorizonState {
  Epoch epoch;
  HorizonElements elements;
};

// Right ascension and declination with the unit vector they point along;
// the setters keep the vector in step with the angles.
class TopocentricElements {
 public:
  TopocentricElements(double right_ascension, double declination);

  double right_ascension() const { return right_ascension_; }
  double declination() const { return declination_; }
  const CartesianVector& observed_direction() const { return observed_direction_; }
  void set_right_ascension(double value);
  void set_declination(double value);

  std::optional<double> range, range_rate, right_ascension_rate, declination_rate;

 private:
  void update_direction();

  double right_ascension_;
  double declination_;
  CartesianVector observed_direction_;
};

struct TopocentricState {
  Epoch epoch;
  TopocentricElements elements;
};

// Geodetic latitude, longitude (degrees) and height (km) of a site.
struct SiteLocation {
  double latitude = 0.0;
  double longitude = 0.0;
  double altitude = 0.0;
};

// The layer's ten topocentric values of a TEME target seen from a TEME site
// position at local sidereal angle `lst` (radians) and latitude `lat`.
// Fails with the layer's text when it cannot compute them.
Result<std::array<double, 10>> topocentric_array(double lst, double lat,
                                                 const CartesianVector& site,
                                                 const CartesianVector& position,
                                                 const CartesianVector& velocity);

// The horizon view at the sensor state's epoch of a target, both states
// read as TEME (the sensor's velocity is not used). Fails when the epoch has
// no UT1 reading or the layer cannot compute the view (internal faults).
Result<HorizonState> horizon_from_teme_states(const CartesianState& sensor,
                                              const CartesianState& target);

// Azimuth and elevation of a topocentric direction from a site; the range is
// kept, the rates are absent.
Result<HorizonState> horizon_from_topocentric(const TopocentricState& state,
                                              const SiteLocation& site);

// The topocentric view of a horizon view from a site. An epoch without UT1
// reading is an internal fault; a conversion the layer cannot do fails with
// its text.
Result<TopocentricState> topocentric_from_horizon(const HorizonState& state,
                                                  const SiteLocation& site);

// J2000 angles turned into angles of date at `epoch`.
Result<TopocentricElements> topocentric_from_j2000(const Epoch& epoch, double right_ascension,
                                                   double declination);

// The site's TEME position at the epoch's day count read as UTC.
Result<CartesianVector> site_position(const SiteLocation& site, double ds50_utc);

}  // namespace qv
