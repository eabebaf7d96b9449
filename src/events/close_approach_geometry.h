// What a person reads about a close approach besides its time and distance:
// the relative speed, the miss vector in the primary's orbit axes, and the
// catalogue numbers and names of both bodies.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "bodies/satellite.h"
#include "events/close_approach.h"

namespace qv {

// Sets `relative_speed` and `miss_rtn` from the two TEME states (position
// km, velocity km/s) at the time of closest approach: the secondary minus the
// primary, in the primary's radial, in-track (completing the right-handed
// set) and cross-track (along the orbit normal) axes. Left NaN when the
// primary's state has no orbit plane.
void set_approach_geometry(CloseApproach& record, const std::array<double, 6>& primary,
                           const std::array<double, 6>& secondary);

// The records of a satellite search, `sides[k]` the primary and secondary of
// `records[k]`: sets both bodies' numbers and names, and the geometry from
// both satellites propagated by SGP4 at each record's day count (read as UTC,
// as the search reads it). Runs on the worker pool; a record whose states
// cannot be propagated keeps NaN geometry.
void describe_approaches(std::vector<CloseApproach>& records,
                         const std::vector<std::pair<const Satellite*, const Satellite*>>& sides);

}  // namespace qv
