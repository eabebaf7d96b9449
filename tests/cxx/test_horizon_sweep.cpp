// The access sweep on a synthetic elevation curve with known crossings.
#include <cmath>
#include <optional>
#include <vector>

#include "check.h"
#include "events/horizon_access.h"

using namespace qv;

namespace {

constexpr double kDay0 = 27000.0;
constexpr double kPeriodDays = 0.1;
constexpr double kPi = 3.141592653589793;

// Elevation 20 sin(2 pi t / P) degrees; crossings of 10 degrees at P/12 and
// 5P/12 of each period. `rate_scale` corrupts the reported rate.
struct Curve {
  double rate_scale = 1.0;
  double elevation(double day) const {
    return 20.0 * std::sin(2 * kPi * (day - kDay0) / kPeriodDays);
  }
  double rate(double day) const {
    return rate_scale * 20.0 * 2 * kPi / (kPeriodDays * 86400.0) *
           std::cos(2 * kPi * (day - kDay0) / kPeriodDays);
  }
  std::optional<HorizonState> view(double day, TimeSystem system) const {
    HorizonState h{Epoch{day, system}, {}};
    h.elements.elevation = elevation(day);
    h.elements.elevation_rate = rate(day);
    return h;
  }
};

std::vector<HorizonAccess> sweep(const Curve& curve, double days, double min_duration_days,
                                 bool with_rates) {
  const AccessSearch search{kDay0, kDay0 + days, TimeSystem::UTC, 10.0, min_duration_days};
  const std::vector<double> grid = sweep_days(search, 0.5 * min_duration_days);
  std::vector<double> margins, rates;
  for (double d : grid) {
    margins.push_back(curve.elevation(d) - 10.0);
    if (with_rates) rates.push_back(curve.rate(d));
  }
  const auto view = [&](double day, TimeSystem system) { return curve.view(day, system); };
  auto found = find_accesses(search, grid, margins, rates, view, "sat", "site");
  CHECK(found.has_value());
  return found.value_or(std::vector<HorizonAccess>{});
}

}  // namespace

TEST(sweep_refines_crossings_to_a_microsecond) {
  // Correct rates, missing rates, and rates of the wrong size and sign (a
  // site table that does not turn with the Earth gives such rates).
  for (const double scale : {1.0, 0.3, -1.0}) {
    for (const bool with_rates : {true, false}) {
      const auto accesses = sweep(Curve{scale}, 0.32, 0.005, with_rates);
      CHECK(accesses.size() == 3);
      for (std::size_t k = 0; k < accesses.size(); ++k) {
        const double rise = kDay0 + (k + 1.0 / 12.0) * kPeriodDays;
        const double set = kDay0 + (k + 5.0 / 12.0) * kPeriodDays;
        CHECK_NEAR(accesses[k].start.epoch.days_since_1950, rise, 2e-6 / 86400.0);
        CHECK_NEAR(accesses[k].end.epoch.days_since_1950, set, 2e-6 / 86400.0);
        // The top, found on elevations alone: wrong rates do not matter.
        const double top = kDay0 + (k + 0.25) * kPeriodDays;
        CHECK_NEAR(accesses[k].culmination.epoch.days_since_1950, top, 5e-3 / 86400.0);
        CHECK_NEAR(accesses[k].culmination.elements.elevation, 20.0, 1e-9);
      }
    }
  }
}

TEST(sweep_keeps_only_long_windows_that_close) {
  // Windows last P/3 = 48 min; the span ends inside the fourth one.
  CHECK(sweep(Curve{}, 0.32, 50.0 / 1440.0, true).empty());
  CHECK(sweep(Curve{}, 0.32, 47.0 / 1440.0, true).size() == 3);
}

TEST(sweep_open_all_along_gives_one_window) {
  const auto accesses = sweep(Curve{}, 0.03, 0.5, true);  // above 10 deg from 0.1 P on
  CHECK(accesses.empty());
  const AccessSearch search{kDay0 + 0.01, kDay0 + 0.03, TimeSystem::UTC, 10.0, 0.5};
  const std::vector<double> grid = sweep_days(search, 0.25);
  CHECK(grid.size() == 2 && grid.back() == kDay0 + 0.03);
  const Curve curve;
  std::vector<double> margins;
  for (double d : grid) margins.push_back(curve.elevation(d) - 10.0);
  const auto view = [&](double day, TimeSystem system) { return curve.view(day, system); };
  const auto found = find_accesses(search, grid, margins, {}, view, "sat", "site");
  CHECK(found && found->size() == 1);
  CHECK(found->front().start.epoch.days_since_1950 == kDay0 + 0.01);
  CHECK(found->front().end.epoch.days_since_1950 == kDay0 + 0.03);
  // The top at P/4 lies between the two samples, with no rates given.
  CHECK_NEAR(found->front().culmination.epoch.days_since_1950, kDay0 + 0.025, 5e-3 / 86400.0);
  CHECK(!find_accesses(search, grid, {}, {}, view, "sat", "site"));
}
