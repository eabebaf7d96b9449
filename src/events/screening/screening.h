// Close-approach screening of many satellites on true SGP4 states.
//
// Every satellite is sampled on a one-minute grid in blocks of contiguous
// arrays (the batch kernel, on the worker pool); each grid interval's
// candidate pairs come from the broad phase (or, unfiltered, from every
// pair), the interval bound of pair_search.h discards those that cannot
// come within the threshold, and the local minima left are refined on
// directly propagated states. Each pair reports its nearest local minimum
// under the threshold, or every one of them on request. Pairs of one
// trajectory (equal element-set numbers) are skipped and counted.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "events/screening/pair_search.h"
#include "saal/saal.h"

namespace qv::screening {

// A satellite to screen: its SGP4 key, the bounds on its radius (km) over
// the window (from Sgp4RadiusRange: they hold for the osculating states,
// where mean-element shells do not), and the numbers of its element set.
struct Target {
  saal::Key key = 0;
  double radius_min_km = 0.0;
  double radius_max_km = HUGE_VAL;
  // Epoch, drag terms, type and mean elements as stored: two targets whose
  // numbers are all equal follow one trajectory and are never a pair.
  std::array<double, 13> elements{};
};

// The shell test: a pair is dropped when one satellite stays more than the
// threshold above the other over the whole window. Sound because the radii
// bound every state: |r_p - r_q| <= |r_p - r_q| (vectors) at any instant.
inline bool shells_may_meet(const Target& p, const Target& q, double d) {
  if (p.radius_min_km - d > q.radius_max_km) return false;
  if (q.radius_min_km - d > p.radius_max_km) return false;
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
  std::size_t identical_pairs = 0;      // pairs on one trajectory, never screened
  std::size_t visits = 0;               // pair-intervals the broad phase passed on
  std::size_t candidate_pairs = 0;      // distinct pairs with an interval the bound kept
  std::size_t candidate_intervals = 0;  // pair-intervals the bound kept
  std::size_t brackets = 0;             // of those, the ones holding a local minimum
  std::size_t approaches = 0;           // pairs reported
};

struct Options {
  double step_seconds = 60.0;
  bool broad_phase = true;
  // Every interior local minimum under the threshold, not only each pair's
  // nearest.
  bool every_approach = false;
  // Called on the calling thread between blocks with intervals done / total.
  std::function<void(std::size_t, std::size_t)> progress;
  // Empty, or one entry per target: then only pairs of targets on different
  // sides are screened (one block of a pair space split among machines).
  std::vector<std::uint8_t> side;
};

// Every pair i < j of `targets`, ordered by (i, j), then time.
std::vector<PairApproach> screen_all_pairs(const std::vector<Target>& targets,
                                           const Window& window, const Options& options,
                                           Counts* counts = nullptr);

// `primary` against each of `others` (primary index 0, secondary the index
// into `others`), in the order of `others`, then time.
std::vector<PairApproach> screen_one_against(const Target& primary,
                                             const std::vector<Target>& others,
                                             const Window& window, const Options& options,
                                             Counts* counts = nullptr);

}  // namespace qv::screening
