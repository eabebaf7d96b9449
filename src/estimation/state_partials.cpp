#include "estimation/state_partials.h"

#include <algorithm>
#include <string>

#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {
namespace {

constexpr std::array<double, 6> kElementSteps{1e-6, 1e-6, 1e-6, 1e-6, 1e-5, 1e-5};
constexpr double kForceStep = 1e-4;

// States at `days`, SGP4's structure of arrays (x of every day, then y, ...).
Result<std::vector<double>> states_at(const InertialPropagator& propagator,
                                      const std::vector<double>& days) {
  const std::size_t count = days.size();
  std::vector<double> c(6 * count);
  std::vector<int> errors(count, 0);
  const int result = saal::Sgp4PropDs50UtcBatch(
      propagator.tle().key(), static_cast<int>(count), days.data(), c.data(), c.data() + count,
      c.data() + 2 * count, c.data() + 3 * count, c.data() + 4 * count, c.data() + 5 * count,
      errors.data());
  const bool any_error = std::any_of(errors.begin(), errors.end(), [](int e) { return e != 0; });
  if (result != 0 || any_error) {
    const std::string why = saal_last_error();
    return fail("SGP4 cannot propagate satellite " + std::to_string(propagator.tle().norad_id()) +
                    " to every requested time" + (why.empty() ? "" : ": " + why),
                ErrorKind::NoSolution);
  }
  return c;
}

}  // namespace

Result<std::vector<StatePartials>> sgp4_state_partials(const InertialPropagator& propagator,
                                                       const std::vector<double>& days,
                                                       bool with_drag, bool with_srp) {
  const std::size_t n = 6 + (with_drag ? 1 : 0) + (with_srp ? 1 : 0);
  const std::size_t count = days.size();
  auto nominal = states_at(propagator, days);
  if (!nominal) return nominal.error();
  std::vector<StatePartials> out(count);
  for (std::size_t d = 0; d < count; ++d) {
    for (std::size_t i = 0; i < 6; ++i) out[d].state[i] = (*nominal)[i * count + d];
    out[d].jacobian.assign(6 * n, 0.0);
  }
  for (std::size_t j = 0; j < n; ++j) {
    const double step = j < 6 ? kElementSteps[j] : kForceStep;
    std::array<std::vector<double>, 2> sides;
    for (int side = 0; side < 2; ++side) {
      std::vector<double> delta(n, 0.0);
      // The force coefficients sit after the six elements, drag first, as
      // the correction step reads them.
      delta[j] = side == 0 ? step : -step;
      auto stepped = propagator.tle().new_with_delta_x(delta, with_drag, with_srp);
      if (!stepped) return fail(stepped.message(), ErrorKind::NoSolution);
      const InertialPropagator moved = InertialPropagator::from_tle(std::move(stepped).value());
      auto states = states_at(moved, days);
      if (!states) return states.error();
      sides[side] = std::move(states).value();
    }
    for (std::size_t d = 0; d < count; ++d) {
      for (std::size_t i = 0; i < 6; ++i) {
        out[d].jacobian[i * n + j] =
            (sides[0][i * count + d] - sides[1][i * count + d]) / (2.0 * step);
      }
    }
  }
  return out;
}

}  // namespace qv
