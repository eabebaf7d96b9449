/*
 * Builds plot samples from orbital states and appends them column by column. A Cartesian state is
 * first turned into Keplerian elements. A Keplerian set is turned into a position and then into
 * latitude, longitude and altitude at the sample's epoch, and any layer failure yields no sample.
 * OrbitPlotData keeps parallel vectors with one entry per added sample.
 */
#include "elements/orbit_plot_data.h"

#include <cmath>

#include "saal/saal.h"

namespace qv {

std::optional<OrbitPlotState> plot_state_from_keplerian(const double kep[6], const Epoch& epoch) {
  double pos[3], vel[3], llh[3];
  if (saal::KepToPosVel(kep, pos, vel) != 0) return std::nullopt;
  // Its return value is not read, and failure is detected from the all-zero output below.
  saal::XYZToLLHTime(pos, llh, epoch.days_since_1950);
  // An all-zero reading is the layer's failure (an epoch without a sidereal
  // angle), not a point on the equator at Greenwich.
  if (llh[0] == 0.0 && llh[1] == 0.0 && llh[2] == 0.0) return std::nullopt;
  const double a = kep[0], e = kep[1];
  OrbitPlotState s;
  s.epoch = epoch;
  s.latitude = llh[0];
  s.longitude = llh[1];
  s.altitude = llh[2];
  s.semi_major_axis = a;
  s.eccentricity = e;
  s.inclination = kep[2];
  // Index 4 is RAAN in the layer's order (a, e, i, mean anomaly, RAAN, argp). Index 3, mean
  // anomaly, is not kept.
  s.raan = kep[4];
  // The radius is the distance of the computed position, while the apogee and perigee radii below
  // come from a and e alone: a = 7000 and e = 0.01 give 7070 and 6930 km.
  s.radius = std::sqrt(pos[0] * pos[0] + pos[1] * pos[1] + pos[2] * pos[2]);
  s.apogee_radius = a * (1.0 + e);
  s.perigee_radius = a * (1.0 - e);
  return s;
}

std::optional<OrbitPlotState> plot_state_from_cartesian(const CartesianState& state) {
  const double pos[3] = {state.position.x, state.position.y, state.position.z};
  const double vel[3] = {state.velocity.x, state.velocity.y, state.velocity.z};
  double kep[6];
  if (saal::PosVelToKep(pos, vel, kep) != 0) return std::nullopt;
  return plot_state_from_keplerian(kep, state.epoch);
}

Status OrbitPlotData::add_state(const OrbitPlotState& state) {
  // The ISO text is made first, so a failure returns before any column grows and all columns keep
  // the same length.
  auto iso = state.epoch.to_iso();
  if (!iso) return iso.error();
  epochs.push_back(std::move(*iso));
  days_since_1950.push_back(state.epoch.days_since_1950);
  latitudes.push_back(state.latitude);
  longitudes.push_back(state.longitude);
  altitudes.push_back(state.altitude);
  semi_major_axes.push_back(state.semi_major_axis);
  eccentricities.push_back(state.eccentricity);
  inclinations.push_back(state.inclination);
  raans.push_back(state.raan);
  radii.push_back(state.radius);
  apogee_radii.push_back(state.apogee_radius);
  perigee_radii.push_back(state.perigee_radius);
  return ok_status();
}

}  // namespace qv
