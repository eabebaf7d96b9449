// Horizon access of propagated satellites, sampled and refined on true SGP4
// states: the engine of the satellite and constellation reports.
//
// A satellite is propagated over the whole sweep in one call of the layer's
// batch SGP4 kernel into contiguous arrays (no state objects), its side of
// the elevation threshold read at each sample from the site's position and
// zenith (computed once per sample time); crossings and culminations are
// then found on directly propagated states. So the reports' rises and sets
// lie on SGP4's own elevation, whatever the sweep step.
#pragma once

#include <optional>
#include <vector>

#include "bodies/observatory.h"
#include "bodies/satellite.h"
#include "events/horizon_access.h"
#include "lib/result.h"
#include "time/epoch.h"
#include "time/time_span.h"

namespace qv {

// The site at every sample time: TEME position and the zenith of the
// horizon frame the layer's topocentric conversion uses.
struct SiteTrack {
  std::vector<double> px, py, pz;  // position, km
  std::vector<double> zx, zy, zz;  // zenith
};

Result<SiteTrack> site_track(const SiteLocation& site, const std::vector<double>& days,
                             TimeSystem system);

// A report's search with its sweep days, one min_duration apart: every
// window at least min_duration long holds a sample.
struct AccessSweep {
  AccessSearch search;
  std::vector<double> days;
};

// Fails with the reason for a threshold out of range, an end that is not
// after the start (read in the start's time system) or less than
// min_duration after it, and a sweep beyond the sampling limit, before
// anything is allocated.
Result<AccessSweep> access_sweep(const Epoch& start, const Epoch& end, double min_elevation,
                                 const TimeSpan& min_duration);

// The windows of `satellite` from `site` in time order; none when it has no
// propagator or the layer refuses it at the first sample. The sweep ends at
// the first sample that cannot be propagated. Throws HorizonViewFault.
std::optional<std::vector<HorizonAccess>> true_state_accesses(const Satellite& satellite,
                                                              const Observatory& site,
                                                              const AccessSweep& sweep,
                                                              const SiteTrack& track);

// The report of the windows found per satellite or site, concatenated in
// the order of `found`.
HorizonAccessReport gather_report(std::vector<std::vector<HorizonAccess>>& found,
                                  const Epoch& start, const Epoch& end, double min_elevation,
                                  const TimeSpan& min_duration);

// One satellite against several sites, in parallel over the sites; none when
// the satellite has no propagator or cannot be propagated at `start`.
Result<std::optional<HorizonAccessReport>> get_observatory_access_report(
    const Satellite& satellite, const std::vector<Observatory>& observatories,
    const Epoch& start, const Epoch& end, double min_elevation, const TimeSpan& min_duration);

}  // namespace qv
