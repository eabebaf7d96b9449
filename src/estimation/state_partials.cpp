#include "estimation/state_partials.h"

#include <algorithm>
#include <string>

#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {
namespace {

constexpr std::array<double, 6> kElementSteps{1e-6, 1e-6, 1e-6, 1e-6, 1e-5, 1e-5};
constexpr double kForceStep = 1e-4;

}  // namespace

Result<std::vector<StatePartials>> sgp4_state_partials(const InertialPropagator& propagator,
                                                       const std::vector<double>& days,
                                                       bool with_drag, bool with_srp) {
  const std::size_t n = 6 + (with_drag ? 1 : 0) + (with_srp ? 1 : 0);
  const std::size_t count = days.size();
  // The set itself, then each variable stepped up and down: 1 + 2n sets.
  const std::array<double, 6> equinoctial = propagator.tle().equinoctial_at_epoch();
  std::vector<InertialPropagator> stepped;
  stepped.reserve(2 * n);
  for (std::size_t j = 0; j < n; ++j) {
    const double step = j < 6 ? kElementSteps[j] : kForceStep;
    for (const double signed_step : {step, -step}) {
      // The force coefficients sit after the six elements, drag first, as
      // the correction step reads them.
      std::vector<double> delta(n, 0.0);
      delta[j] = signed_step;
      auto set = propagator.tle().new_with_delta_x(equinoctial, delta, with_drag, with_srp);
      if (!set) return fail(set.message(), ErrorKind::NoSolution);
      stepped.push_back(InertialPropagator::from_tle(std::move(set).value()));
    }
  }
  // Every set at every day in one call of the batch kernel: a set goes to a
  // handful of days only, too few to fill the kernel's lanes on its own.
  const std::size_t sets = 1 + stepped.size(), entries = sets * count;
  std::vector<saal::Key> keys(entries);
  std::vector<double> at(entries), c(6 * entries);
  std::vector<int> errors(entries, 0);
  for (std::size_t s = 0; s < sets; ++s) {
    const saal::Key key = s == 0 ? propagator.tle().key() : stepped[s - 1].tle().key();
    std::fill_n(keys.begin() + static_cast<std::ptrdiff_t>(s * count), count, key);
    std::copy(days.begin(), days.end(), at.begin() + static_cast<std::ptrdiff_t>(s * count));
  }
  const int result = saal::Sgp4PropSatsTimesDs50UtcBatch(
      static_cast<int>(entries), keys.data(), at.data(), c.data(), c.data() + entries,
      c.data() + 2 * entries, c.data() + 3 * entries, c.data() + 4 * entries,
      c.data() + 5 * entries, errors.data());
  if (result != 0 || std::any_of(errors.begin(), errors.end(), [](int e) { return e != 0; })) {
    const std::string why = saal_last_error();
    return fail("SGP4 cannot propagate satellite " + std::to_string(propagator.tle().norad_id()) +
                    " to every requested time" + (why.empty() ? "" : ": " + why),
                ErrorKind::NoSolution);
  }
  // Component i of set s at day d.
  auto value = [&](std::size_t s, std::size_t i, std::size_t d) {
    return c[i * entries + s * count + d];
  };
  std::vector<StatePartials> out(count);
  for (std::size_t d = 0; d < count; ++d) {
    for (std::size_t i = 0; i < 6; ++i) out[d].state[i] = value(0, i, d);
    out[d].jacobian.assign(6 * n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
      const double step = j < 6 ? kElementSteps[j] : kForceStep;
      for (std::size_t i = 0; i < 6; ++i) {
        const double up = value(1 + 2 * j, i, d), down = value(2 + 2 * j, i, d);
        out[d].jacobian[i * n + j] = (up - down) / (2.0 * step);
      }
    }
  }
  return out;
}

}  // namespace qv
