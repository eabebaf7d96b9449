// Close-approach screening of many satellites on true SGP4 states.
//
// Every satellite is sampled on a one-minute grid in blocks of contiguous
// arrays (the batch kernel, on the worker pool); each grid interval's
// candidate pairs come from the broad phase (or, unfiltered, from every
// pair), the interval bound of pair_search.h discards those that cannot
// come within the threshold, and the local minima left are refined on
// directly propagated states. Each pair reports its nearest local minimum
// under the threshold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "events/screening/pair_search.h"
#include "saal/saal.h"

namespace qv::screening {

// A satellite to screen: its SGP4 key and orbit shell (km).
struct Target {
  saal::Key key = 0;
  double periapsis_km = 0.0;
  double apoapsis_km = 0.0;
};

// The shell test: a pair is dropped when either orbit's periapsis lies more
// than the threshold above the other's apoapsis (compared as written).
inline bool shells_may_meet(const Target& p, const Target& q, double d) {
  if (p.periapsis_km - d > q.apoapsis_km) return false;
  if (q.periapsis_km > p.apoapsis_km + d) return false;
  if (q.periapsis_km - d > p.apoapsis_km) return false;
  if (p.periapsis_km > d + q.apoapsis_km) return false;
  return true;
}

struct PairApproach {
  std::size_t primary = 0;    // index into the targets
  std::size_t secondary = 0;
  Minimum minimum;
};

struct Counts {
  std::size_t targets = 0;
  std::size_t shell_pairs = 0;          // pairs passing the shell test
  std::size_t visits = 0;               // pair-intervals the broad phase passed on
  std::size_t candidate_pairs = 0;      // distinct pairs with an interval the bound kept
  std::size_t candidate_intervals = 0;  // pair-intervals the bound kept
  std::size_t brackets = 0;             // of those, the ones holding a local minimum
  std::size_t approaches = 0;           // pairs reported
};

struct Options {
  double step_seconds = 60.0;
  bool broad_phase = true;
  // Called on the calling thread between blocks with intervals done / total.
  std::function<void(std::size_t, std::size_t)> progress;
  // Empty, or one entry per target: then only pairs of targets on different
  // sides are screened (one block of a pair space split among machines).
  std::vector<std::uint8_t> side;
};

// Every pair i < j of `targets`, ordered by (i, j).
std::vector<PairApproach> screen_all_pairs(const std::vector<Target>& targets,
                                           const Window& window, const Options& options,
                                           Counts* counts = nullptr);

// `primary` against each of `others` (primary index 0, secondary the index
// into `others`), in the order of `others`.
std::vector<PairApproach> screen_one_against(const Target& primary,
                                             const std::vector<Target>& others,
                                             const Window& window, const Options& options,
                                             Counts* counts = nullptr);

}  // namespace qv::screening
