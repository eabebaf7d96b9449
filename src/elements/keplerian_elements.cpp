// Keplerian element conversions through the layer.
#include <cmath>

#include "elements/equinoctial_elements.h"
#include "elements/keplerian_elements.h"
#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {

// The layer's array order puts mean anomaly fourth and the node angles after it: a, e, i, mean
// anomaly, RAAN, argument of perigee.
std::array<double, 6> KeplerianElements::to_saal_array() const {
  return {semi_major_axis, eccentricity, inclination, mean_anomaly, raan, argument_of_perigee};
}

// Inverse of to_saal_array. The struct's fields run a, e, i, raan, argument of perigee, mean
// anomaly, so indices 4 and 5 come before index 3, which goes last.
KeplerianElements KeplerianElements::from_saal_array(const double* kep) {
  return {kep[0], kep[1], kep[2], kep[4], kep[5], kep[3]};
}

Result<double> KeplerianElements::mean_motion(KeplerianType element_type) const {
  const double n = saal::AToN(semi_major_axis);
  // A zero from AToN is read as the layer's failure, not as a real rate.
  if (n == 0.0) return saal_failure(ErrorKind::InvalidValue);
  // Only MeanKozaiGP elements get the Brouwer-to-Kozai correction. Every other type returns the
  // plain rate derived from the semi-major axis.
  if (element_type != KeplerianType::MeanKozaiGP) return n;
  const double kozai = saal::BrouwerToKozai(eccentricity, inclination, n);
  if (kozai == 0.0) return saal_failure(ErrorKind::InvalidValue);
  return kozai;
}

Result<KeplerianElements> KeplerianElements::to_mean() const {
  const auto osc = to_saal_array();
  double mean[6];
  if (saal::KepOscToMean(osc.data(), mean) != 0) return saal_failure(ErrorKind::InvalidValue);
  return from_saal_array(mean);
}

Result<EquinoctialElements> KeplerianElements::to_equinoctial() const {
  const auto kep = to_saal_array();
  double e[6];
  if (saal::KepToEqnx(kep.data(), e) != 0) return saal_failure(ErrorKind::InvalidValue);
  return EquinoctialElements{e[0], e[1], e[2], e[3], e[4], e[5]};
}

}  // namespace qv
