/*
 * Builds a horizon access report for every member of a constellation from one site: the sweep
 * settings and the site's track are made once, each member's accesses are then found on the worker
 * pool into a slot of its own, and the slots are gathered into one report in member order.
 */
#include "events/constellation_access.h"

#include <utility>
#include <vector>

#include "events/true_state_access.h"
#include "lib/worker_pool.h"

namespace qv {

Result<HorizonAccessReport> get_horizon_access_report(Constellation& constellation,
                                                      const Observatory& site, const Epoch& start,
                                                      const Epoch& end, double min_elevation,
                                                      const TimeSpan& min_duration,
                                                      const pool::Progress& progress) {
  Result<AccessSweep> sweep = access_sweep(start, end, min_elevation, min_duration);
  if (!sweep.ok()) return sweep.error();
  Result<SiteTrack> track = site_track(site.location(), sweep->days, sweep->search.system);
  // A track that cannot be built is thrown as HorizonViewFault, while a failed sweep is returned
  // as an error.
  if (!track.ok()) throw HorizonViewFault(track.message());

  const std::vector<Constellation::Member> members = constellation.members();
  std::vector<std::vector<HorizonAccess>> found(members.size());
  // Each task writes only found[i]; a member with no accesses leaves its slot empty.
  pool::parallel_for(members.size(), [&](std::size_t i) {
    if (auto accesses = true_state_accesses(*members[i].second, site, *sweep, *track)) {
      found[i] = std::move(*accesses);
    }
  }, progress);
  return gather_report(found, start, end, min_elevation, min_duration);
}

}  // namespace qv
