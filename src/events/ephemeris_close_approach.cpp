/*
 * Finds the closest approach between two ephemerides over the primary's epoch range, and returns
 * it only when it is closer than the threshold. A fixed sweep samples both tables. At each sample
 * the linear relative motion predicts a closest-approach time, and a prediction near the current
 * step is refined by Newton corrections. The smallest refined distance wins, and its states feed
 * set_approach_geometry.
 */
#include <cmath>
#include <limits>

#include "events/close_approach.h"
#include "events/close_approach_geometry.h"
#include "time/time_span.h"

namespace qv {

namespace {

constexpr double kSweepStepDays = 0.006944444444444445;  // 10 minutes
constexpr double kNewtonStopSeconds = 1e-6;
constexpr int kMaxCorrections = 10;

struct Relative {
  double range_rate_numerator;  // dr . dv, km^2/s
  double speed_squared;         // |dv|^2, km^2/s^2
  double distance;              // |dr|, km
};

Relative relative(const CartesianState& a, const CartesianState& b) {
  const double dx = a.position.x - b.position.x, dy = a.position.y - b.position.y,
               dz = a.position.z - b.position.z;
  const double ux = a.velocity.x - b.velocity.x, uy = a.velocity.y - b.velocity.y,
               uz = a.velocity.z - b.velocity.z;
  return {dx * ux + dy * uy + dz * uz, ux * ux + uy * uy + uz * uz,
          std::sqrt(dx * dx + dy * dy + dz * dz)};
}

}  // namespace

std::optional<CloseApproach> ephemeris_close_approach(const EphemerisHandle& primary,
                                                      const EphemerisHandle& secondary,
                                                      double threshold_km) {
  const auto [first, last] = primary.get_epoch_range();
  const double start = first.days_since_1950;
  const double end = last.days_since_1950;
  const TimeSystem system = first.time_system;

  // Locks in the fixed order: both `states`, then both `grid`.
  auto primary_reader = primary.read();
  auto secondary_reader = secondary.read();

  // Starts at the largest double so the first usable refined distance replaces it; if none does,
  // the final threshold test returns none.
  CloseApproach best{primary.satellite_id(), secondary.satellite_id(), Epoch{start, system},
                     std::numeric_limits<double>::max()};
  best.primary_norad_id = primary.norad_id();
  best.secondary_norad_id = secondary.norad_id();
  std::array<double, 6> best_primary{}, best_secondary{};
  if (start - end > kEpochToleranceDays) return std::nullopt;

  double t = start;
  while (true) {
    const auto a = primary_reader.state_at(t, system);
    const auto b = secondary_reader.state_at(t, system);
    // The sweep ends at the first sample where either table has no state or the two answer with
    // different epochs.
    if (!a || !b || a->epoch.days_since_1950 != b->epoch.days_since_1950 ||
        a->epoch.time_system != b->epoch.time_system) {
      break;
    }
    const Relative at_sample = relative(*a, *b);
    double tca = a->epoch.days_since_1950;
    // Linear seed: with dr·dv = -100 km²/s and |dv|² = 1 km²/s², the minimum lies 100 s ahead, so
    // tca moves forward by 100 * kDaysPerSecond days.
    if (at_sample.speed_squared >= 1e-12) {
      tca -= at_sample.range_rate_numerator / at_sample.speed_squared * kDaysPerSecond;
    }
    const double next = t + kSweepStepDays;
    const bool candidate = tca >= t - kEpochToleranceDays && tca <= next + kEpochToleranceDays;
    if (candidate) {
      const TimeSystem tca_system = a->epoch.time_system;
      bool usable = true;
      // At most kMaxCorrections Newton steps on dr·dv, stopping once a step is under a
      // microsecond; a missing state at any trial time discards the candidate.
      for (int k = 0; k < kMaxCorrections; ++k) {
        const auto ra = primary_reader.state_at(tca, tca_system);
        const auto rb = secondary_reader.state_at(tca, tca_system);
        if (!ra || !rb) {
          usable = false;
          break;
        }
        const Relative r = relative(*ra, *rb);
        // A zero relative speed has no correction: the estimate stands.
        if (!(r.speed_squared > 0.0)) break;
        const double delta = -r.range_rate_numerator / r.speed_squared;
        tca += delta * kDaysPerSecond;
        if (std::fabs(delta) < kNewtonStopSeconds) break;
      }
      const auto fa = usable ? primary_reader.state_at(tca, tca_system) : std::nullopt;
      const auto fb = usable ? secondary_reader.state_at(tca, tca_system) : std::nullopt;
      if (fa && fb) {
        const double distance = relative(*fa, *fb).distance;
        // Acceptance ends a tolerance before the next sample while the candidate test reaches past
        // it, so a minimum at a step boundary is kept by one step only.
        if (distance < best.distance && tca >= t - kEpochToleranceDays &&
            tca < next - kEpochToleranceDays) {
          best.distance = distance;
          best.epoch = Epoch{tca, tca_system};
          best_primary = fa->position_velocity();
          best_secondary = fb->position_velocity();
        }
      }
    }
    if (!(next <= end + kEpochToleranceDays)) break;
    t = next;
  }
  // The negated test also returns none for a NaN threshold, and a distance equal to the threshold
  // is rejected.
  if (!(threshold_km > best.distance)) return std::nullopt;
  set_approach_geometry(best, best_primary, best_secondary);
  return best;
}

}  // namespace qv
