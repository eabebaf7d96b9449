// Close-approach searches of satellites and constellations on true SGP4
// states (see screening/screening.h), keeping the ephemeris caching, ids and
// record order of the table-based search.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "bodies/constellation.h"
#include "bodies/satellite.h"
#include "events/close_approach_report.h"
#include "events/screening/screening.h"

namespace qv {

// Called on the calling thread with work done / total.
using Progress = std::function<void(std::size_t, std::size_t)>;

// The window of a search: `end` read in `start`'s time system. Fails for a
// threshold that is not a positive finite number, epochs without a
// conversion between them, or an end not after the start.
Result<screening::Window> screening_window(const Epoch& start, const Epoch& end,
                                           double threshold_km);

// The nearest approach of `other` to `self` under the threshold; none when
// either has no orbit, their shells are apart, an ephemeris cannot be built
// or nothing comes that near.
Result<std::optional<CloseApproach>> satellite_close_approach(Satellite& self, Satellite& other,
                                                              const Epoch& start, const Epoch& end,
                                                              double threshold_km);

// `sat` against every member; records in member order.
Result<CloseApproachReport> ca_report_vs_one(Constellation& constellation, Satellite& sat,
                                             const Epoch& start, const Epoch& end,
                                             double threshold_km, const Progress& progress = {});

// Every member against every later member in map order; records ordered by
// primary, then secondary. `options` chooses the step and filter (tests and
// benchmarks compare the unfiltered search); `counts` receives the stages.
Result<CloseApproachReport> ca_report_vs_many(Constellation& constellation, const Epoch& start,
                                              const Epoch& end, double threshold_km,
                                              const screening::Options& options = {},
                                              screening::Counts* counts = nullptr);

// The records of ca_report_vs_many whose two members lie on different
// sides: those with ids in `first_side` against all the others. One block of
// the vs-many pair space, for screening spread over many machines.
Result<CloseApproachReport> ca_report_across(Constellation& constellation,
                                             const std::unordered_set<std::string>& first_side,
                                             const Epoch& start, const Epoch& end,
                                             double threshold_km);

}  // namespace qv
