// Horizon access of every member of a constellation from one site, on true
// SGP4 states (events/true_state_access.h): the site's track is computed once
// for all members, which are spread over the worker pool.
#pragma once

#include "bodies/constellation.h"
#include "bodies/observatory.h"
#include "events/horizon_access.h"
#include "lib/result.h"
#include "lib/worker_pool.h"
#include "time/epoch.h"
#include "time/time_span.h"

namespace qv {

// Fails as access_sweep does; members without an orbit, or that cannot be
// propagated at the start, contribute nothing. `progress` follows the
// members done, on the calling thread.
Result<HorizonAccessReport> get_horizon_access_report(Constellation& constellation,
                                                      const Observatory& site, const Epoch& start,
                                                      const Epoch& end, double min_elevation,
                                                      const TimeSpan& min_duration,
                                                      const pool::Progress& progress = {});

}  // namespace qv
