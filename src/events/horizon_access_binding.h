/*
 * Declares the nanobind registration of the horizon access classes and the three access searches
 * as the Python classes for ephemerides, satellites and constellations expose them.
 */
#pragma once

#include <nanobind/nanobind.h>

#include <optional>
#include <vector>

#include "bodies/constellation.h"
#include "elements/ephemeris.h"
#include "events/horizon_access.h"

namespace qv::py {

// Called by register_events_module, whose call order fixes these classes' place in __all__.
void bind_horizon_access(nanobind::module_& m);
void bind_horizon_access_report(nanobind::module_& m);

// The Python faces of the searches, for the classes that carry them.
std::optional<std::vector<HorizonAccess>> ephemeris_horizon_accesses(const Ephemeris& satellite,
                                                                     const Ephemeris& sensor,
                                                                     double min_el,
                                                                     const TimeSpan& min_duration);
std::optional<HorizonAccessReport> satellite_access_report(
    Satellite& satellite, const std::vector<Observatory>& observatories, const Epoch& start,
    const Epoch& end, double min_el, const TimeSpan& min_duration);
// Unlike the other two searches, this returns its report directly rather than as an optional.
HorizonAccessReport constellation_access_report(Constellation& constellation,
                                                const Observatory& site, const Epoch& start,
                                                const Epoch& end, double min_el,
                                                const TimeSpan& min_duration);

}  // namespace qv::py
