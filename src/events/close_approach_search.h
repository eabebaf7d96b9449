// Close-approach searches of satellites and constellations on true SGP4
// states (see screening/screening.h), keeping the ids and
// record order of the table-based search.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The screening's view of a satellite over a window: its SGP4 key, the
// bounds on its radius there and (unless not wanted) its element-set
// numbers.
screening::Target screening_target(const Satellite& s, const screening::Window& window,
                                   bool with_elements = true);

// The nearest approach of `other` to `self` under the threshold; none when
// either has no element set, their radii stay apart or nothing comes that
// near.
Result<std::optional<CloseApproach>> satellite_close_approach(Satellite& self, Satellite& other,
                                                              const Epoch& start, const Epoch& end,
                                                              double threshold_km);

// `sat` against every member; records in member order (then time, with
// `every_approach`: every local minimum under the threshold, not only the
// nearest). Members of `sat`'s own trajectory are skipped and counted.
Result<CloseApproachReport> ca_report_vs_one(Constellation& constellation, Satellite& sat,
                                             const Epoch& start, const Epoch& end,
                                             double threshold_km, const Progress& progress = {},
                                             bool every_approach = false);

// Every member against every later member in map order; records ordered by
// primary, then secondary. `options` chooses the step and filter (tests and
// benchmarks compare the unfiltered search); `counts` receives the stages.
Result<CloseApproachReport> ca_report_vs_many(Constellation& constellation, const Epoch& start,
                                              const Epoch& end, double threshold_km,
                                              const screening::Options& options = {},
                                              screening::Counts* counts = nullptr);

// The records of ca_report_vs_many whose two members lie on different
// sides: the members flagged in `first_side` (one flag per member in map
// order) against all the others. One block of the vs-many pair space, for
// screening spread over many machines.
Result<CloseApproachReport> ca_report_across(Constellation& constellation,
                                             const std::vector<std::uint8_t>& first_side,
                                             const Epoch& start, const Epoch& end,
                                             double threshold_km, bool every_approach = false);

}  // namespace qv
