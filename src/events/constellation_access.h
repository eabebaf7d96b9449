// Horizon access of every member of a constellation from one site.
//
// Built for catalogs: each member is propagated over the whole sweep in one
// call of the layer's batch SGP4 kernel into contiguous arrays (no state
// objects), its side of the elevation threshold read at each sample from the
// site's position and zenith (computed once per sample time for all members);
// only crossings are refined, on directly propagated states, exactly as the
// one-satellite report does. Members are spread over the worker pool.
#pragma once

#include "bodies/constellation.h"
#include "bodies/observatory.h"
#include "events/horizon_access.h"
#include "lib/result.h"
#include "time/epoch.h"
#include "time/time_span.h"

namespace qv {

// Fails for bad thresholds; members without an orbit, or that cannot be
// propagated at the start, contribute nothing.
Result<HorizonAccessReport> get_horizon_access_report(Constellation& constellation,
                                                      const Observatory& site, const Epoch& start,
                                                      const Epoch& end, double min_elevation,
                                                      const TimeSpan& min_duration);

}  // namespace qv
