/*
 * Fills in the fields of close-approach records that people read. Catalogue numbers and names come
 * straight from the satellites. Relative speed and the RTN miss vector are computed by the SAAL
 * state-comparison call from both SGP4 states at the approach time. Records are handled
 * independently on the worker pool. A record keeps NaN geometry when either state or the
 * comparison fails.
 */
#include "events/close_approach_geometry.h"

#include <optional>

#include "lib/worker_pool.h"
#include "saal/saal.h"

namespace qv {

namespace {

// Gives no state when the satellite has no propagator or SGP4 returns a nonzero status; day is
// taken as UTC days since 1950.
std::optional<std::array<double, 6>> sgp4_state(const Satellite& satellite, double day) {
  if (!satellite.has_propagator()) return std::nullopt;
  std::array<double, 6> out{};
  if (saal::Sgp4PropDs50UtcPosVel(satellite.propagator()->tle().key(), out.data(),
                                  out.data() + 3, day) != 0) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

void set_approach_geometry(CloseApproach& record, const std::array<double, 6>& primary,
                           const std::array<double, 6>& secondary) {
  double out[saal::XA_DELTA_SIZE] = {};
  if (saal::SatStateEphCom_OS(primary.data(), secondary.data(), saal::XF_DELTA_PRIMARY_ORBIT, out,
                              record.epoch.days_since_1950) != 0) {
    return;
  }
  record.relative_speed = out[saal::XA_DELTA_VELMAG];
  record.miss_rtn = {out[saal::XA_DELTA_POS_R], out[saal::XA_DELTA_POS_I],
                     out[saal::XA_DELTA_POS_C]};
}

void describe_approaches(std::vector<CloseApproach>& records,
                         const std::vector<std::pair<const Satellite*, const Satellite*>>& sides) {
  // Each task writes only records[k], so tasks share nothing they modify; sides must have one
  // entry per record.
  pool::parallel_for(records.size(), [&](std::size_t k) {
    CloseApproach& record = records[k];
    const Satellite& primary = *sides[k].first;
    const Satellite& secondary = *sides[k].second;
    record.primary_norad_id = primary.norad_id();
    record.secondary_norad_id = secondary.norad_id();
    record.primary_name = primary.name();
    record.secondary_name = secondary.name();
    const double day = record.epoch.days_since_1950;
    const auto a = sgp4_state(primary, day);
    const auto b = sgp4_state(secondary, day);
    if (a && b) set_approach_geometry(record, *a, *b);
  });
}

}  // namespace qv
