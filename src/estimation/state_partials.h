// Partials of SGP4 states with respect to an element set's fit variables
// (the mean equinoctial elements af, ag, chi, psi, mean longitude in degrees
// and mean motion in revolutions per day, then the drag and radiation-pressure
// coefficients when asked for), by central differences over copies of the
// set stepped in one variable each, every copy propagated through the batch
// SGP4 path. These map an element-space covariance to a state covariance at
// any instant, and give SGP4's own state transition between two instants.
//
// The steps (1e-6 for the four dimensionless elements, 1e-5 for the mean
// longitude and the mean motion, 1e-4 for the force coefficients) move a low
// orbit by metres: far above SGP4's rounding (about 1e-8 km), small enough
// that the curvature the central difference ignores stays negligible.
// Checked against the sgp4 package as a black box: a change of the mean
// elements of a few metres, propagated by it from the epoch to approaches
// up to three days later, arrives where the transition built from these
// partials carries it to within 1e-4 of the change, an error that shrinks
// in proportion with the change (the change's own non-linearity), so the
// partials themselves are finer still (tests/test_assessment.py). Forward
// differences, at half the cost, leave errors of 2e-4 to 4e-4 there (the
// eccentricity vector of near-circular orbits and the mean motion, whose
// step grows into an along-track angle, bend too sharply).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "lib/result.h"
#include "propagation/inertial_propagator.h"

namespace qv {

struct StatePartials {
  std::array<double, 6> state{};  // TEME, km and km/s, of the set itself
  std::vector<double> jacobian;   // 6 x n, row-major: d state_i / d variable_j
};

// The partials at each of `days` (days since 1950, read as UTC). Fails when
// a stepped set cannot be made or SGP4 fails at one of the days.
Result<std::vector<StatePartials>> sgp4_state_partials(const InertialPropagator& propagator,
                                                       const std::vector<double>& days,
                                                       bool with_drag, bool with_srp);

}  // namespace qv
