#include "events/screening/screening.h"

#include <oneapi/tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <limits>
#include <cstdint>
#include <unordered_set>

#include "events/screening/broad_phase.h"
#include "events/screening/sample_grid.h"
#include "lib/worker_pool.h"
#include "saal/earth_models.h"

namespace qv::screening {

namespace {

// Intervals propagated per block: 61 samples of every satellite, about
// 90 MB for 30 000 satellites.
constexpr std::size_t kIntervalsPerBlock = 60;

// One satellite against many: grid intervals per coarse interval of the
// first pass.
constexpr std::size_t kCoarseIntervals = 5;

// A pair-interval that holds a local minimum, with the bound on its
// distance there.
struct Candidate {
  std::uint32_t a;
  std::uint32_t b;
  std::uint32_t k;
  double lower_bound_km;
  Bracket bracket;
};

// What each worker gathers; merged once at the end.
struct WorkerLog {
  std::vector<Candidate> candidates;
  std::size_t candidate_intervals = 0;
  std::size_t visits = 0;
  std::unordered_set<std::uint64_t> candidate_pairs;  // only when counting
};

using Logs = tbb::enumerable_thread_specific<WorkerLog>;

std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

SampleGrid grid_of(const Window& window, const Options& options) {
  return SampleGrid::over(window.start_day, window.end_day,
                          options.step_seconds / saal::kSecondsPerDay);
}

// Runs `per_interval(block, k, day0, day1, seconds, log)` for every grid
// interval, block by block, the intervals of a block spread over the pool.
template <class PerInterval>
void for_each_interval(const std::vector<saal::Key>& keys, const SampleGrid& grid,
                       const Options& options, Logs& logs, const PerInterval& per_interval) {
  if (grid.count < 2) return;
  SampleBlock block(keys);
  for (std::size_t first = 0; first < grid.intervals(); first += kIntervalsPerBlock) {
    const std::size_t last = std::min(first + kIntervalsPerBlock, grid.intervals());
    block.fill(grid, first, last);
    pool::parallel_for(last - first, [&](std::size_t offset) {
      const std::size_t k = first + offset;
      const double seconds = (grid.day(k + 1) - grid.day(k)) * saal::kSecondsPerDay;
      per_interval(block, k, grid.day(k), grid.day(k + 1), seconds, logs.local());
    });
    if (options.progress) options.progress(last, grid.intervals());
  }
}

// The bound, then the bracket, of one pair over interval k.
void search_interval(const Sample& a0, const Sample& a1, double error_a, const Sample& b0,
                     const Sample& b1, double error_b, std::size_t k, double day0, double day1,
                     saal::Key key_a, saal::Key key_b, std::uint32_t a, std::uint32_t b,
                     const Window& window, bool counting, WorkerLog& log) {
  const double bound = distance_lower_bound(a0, a1, error_a, b0, b1, error_b);
  if (!(bound < window.threshold_km)) return;
  ++log.candidate_intervals;
  if (counting) log.candidate_pairs.insert(pair_key(a, b));
  if (auto bracket = find_bracket(key_a, key_b, day0, day1, a0, a1, b0, b1, window)) {
    log.candidates.push_back({a, b, static_cast<std::uint32_t>(k), bound, *bracket});
  }
}

void search_pair_interval(const SampleBlock& block, std::size_t k, double day0, double day1,
                          saal::Key key_a, std::uint32_t sample_a, double error_a,
                          saal::Key key_b, std::uint32_t sample_b, double error_b,
                          std::uint32_t a, std::uint32_t b, const Window& window, bool counting,
                          WorkerLog& log) {
  search_interval(block.at(k, sample_a), block.at(k + 1, sample_a), error_a,
                  block.at(k, sample_b), block.at(k + 1, sample_b), error_b, k, day0, day1,
                  key_a, key_b, a, b, window, counting, log);
}

// Refines each pair's minima: all of them in time order when `every`, else
// nearest bound first until no bound left can beat the nearest minimum
// found. The result is ordered by pair, then time.
std::vector<PairApproach> refined_minima(Logs& logs, const std::vector<saal::Key>& keys_a,
                                         const std::vector<saal::Key>& keys_b,
                                         const SampleGrid& grid, const Window& window,
                                         bool every, Counts* counts) {
  std::vector<Candidate> all;
  std::unordered_set<std::uint64_t> pairs;
  for (WorkerLog& log : logs) {
    all.insert(all.end(), log.candidates.begin(), log.candidates.end());
    if (counts) {
      counts->candidate_intervals += log.candidate_intervals;
      counts->visits += log.visits;
      pairs.insert(log.candidate_pairs.begin(), log.candidate_pairs.end());
    }
  }
  // The broad phase may visit a pair-interval twice.
  std::sort(all.begin(), all.end(), [](const Candidate& x, const Candidate& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.k < y.k;
  });
  all.erase(std::unique(all.begin(), all.end(),
                        [](const Candidate& x, const Candidate& y) {
                          return x.a == y.a && x.b == y.b && x.k == y.k;
                        }),
            all.end());
  std::vector<std::size_t> group_start;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i == 0 || all[i].a != all[i - 1].a || all[i].b != all[i - 1].b) group_start.push_back(i);
  }
  group_start.push_back(all.size());

  const std::size_t groups = group_start.size() - 1;
  std::vector<std::vector<Minimum>> found(groups);
  pool::parallel_for(groups, [&](std::size_t g) {
    std::vector<Candidate> group(all.begin() + static_cast<std::ptrdiff_t>(group_start[g]),
                                 all.begin() + static_cast<std::ptrdiff_t>(group_start[g + 1]));
    std::vector<Minimum>& minima = found[g];
    if (every) {
      for (const Candidate& c : group) {
        const auto m = refine_minimum(keys_a[c.a], keys_b[c.b], grid.day(c.k), c.bracket, window);
        if (m) minima.push_back(*m);
      }
      return;
    }
    std::stable_sort(group.begin(), group.end(), [](const Candidate& x, const Candidate& y) {
      return x.lower_bound_km < y.lower_bound_km;
    });
    std::optional<Minimum> nearest;
    for (const Candidate& c : group) {
      if (nearest && c.lower_bound_km > nearest->distance_km) break;
      const auto m = refine_minimum(keys_a[c.a], keys_b[c.b], grid.day(c.k), c.bracket, window);
      if (!m) continue;
      // Among equal distances the earliest stays.
      if (!nearest || m->distance_km < nearest->distance_km ||
          (m->distance_km == nearest->distance_km && m->day < nearest->day)) {
        nearest = m;
      }
    }
    if (nearest) minima.push_back(*nearest);
  });
  std::vector<PairApproach> out;
  for (std::size_t g = 0; g < groups; ++g) {
    for (const Minimum& m : found[g]) {
      out.push_back({all[group_start[g]].a, all[group_start[g]].b, m});
    }
  }
  if (counts) {
    counts->candidate_pairs = pairs.size();
    counts->brackets = all.size();
    counts->approaches = out.size();
  }
  return out;
}

bool usable_over(const SampleBlock& block, std::size_t k, std::uint32_t s) {
  return block.usable(k, s) && block.usable(k + 1, s);
}

// Pairs whose shells meet, counted in O(n log n): sorted by smallest
// radius, a pair meets when the later one's smallest radius lies within the
// threshold above the earlier one's largest (the other condition of the
// test cannot fail).
void count_shell_pairs(const std::vector<Target>& targets, double threshold_km, Counts& counts) {
  std::vector<std::pair<double, double>> shells;
  shells.reserve(targets.size());
  for (const Target& t : targets) shells.emplace_back(t.radius_min_km, t.radius_max_km);
  std::sort(shells.begin(), shells.end());
  std::size_t pairs = 0;
  for (std::size_t i = 0; i < shells.size(); ++i) {
    const double reach = shells[i].second + threshold_km;
    const auto last = std::upper_bound(shells.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       shells.end(), std::make_pair(reach, std::numeric_limits<double>::infinity()));
    pairs += static_cast<std::size_t>(last - shells.begin()) - i - 1;
  }
  counts.shell_pairs = pairs;
}

// For each target, the first target with the same element-set numbers: two
// targets of one class follow one trajectory. Targets without a key are
// each their own class.
std::vector<std::uint32_t> orbit_classes(const std::vector<Target>& targets) {
  std::vector<std::uint32_t> order(targets.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
    if (targets[x].elements != targets[y].elements) return targets[x].elements < targets[y].elements;
    return x < y;
  });
  std::vector<std::uint32_t> out(targets.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint32_t t = order[i];
    const bool same = i > 0 && targets[t].key != 0 && targets[order[i - 1]].key != 0 &&
                      targets[t].elements == targets[order[i - 1]].elements;
    out[t] = same ? out[order[i - 1]] : t;
  }
  return out;
}

}  // namespace


std::vector<PairApproach> screen_all_pairs(const std::vector<Target>& targets,
                                           const Window& window, const Options& options,
                                           Counts* counts) {
  const std::size_t n = targets.size();
  std::vector<saal::Key> keys(n);
  std::vector<std::uint32_t> members(n);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = targets[i].key;
    members[i] = static_cast<std::uint32_t>(i);
  }
  if (counts) {
    *counts = Counts{};
    counts->targets = n;
    count_shell_pairs(targets, window.threshold_km, *counts);
  }
  const bool counting = counts != nullptr;
  const double d = window.threshold_km;

  const auto same_side = [&](std::uint32_t a, std::uint32_t b) {
    return !options.side.empty() && options.side[a] == options.side[b];
  };
  const std::vector<std::uint32_t> orbit = orbit_classes(targets);
  if (counts) {
    // Pairs of one class, counted from class sizes (per side when split).
    std::vector<std::array<std::size_t, 2>> class_size(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      ++class_size[orbit[i]][options.side.empty() ? 0 : options.side[i] & 1];
    }
    for (const auto& [first, second] : class_size) {
      counts->identical_pairs +=
          options.side.empty() ? (first > 1 ? first * (first - 1) / 2 : 0) : first * second;
    }
  }
  // A pair the screening never looks at: one side, or one trajectory.
  const auto skipped = [&](std::uint32_t a, std::uint32_t b) {
    return same_side(a, b) || orbit[a] == orbit[b];
  };
  // Unfiltered, every pair passing the shell test meets the interval bound.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> shell_pairs;
  if (!options.broad_phase) {
    for (std::uint32_t i = 0; i < n; ++i) {
      for (std::uint32_t j = i + 1; j < n; ++j) {
        if (!skipped(i, j) && shells_may_meet(targets[i], targets[j], d)) {
          shell_pairs.emplace_back(i, j);
        }
      }
    }
  }

  const SampleGrid grid = grid_of(window, options);
  Logs logs;
  for_each_interval(keys, grid, options, logs,
                    [&](const SampleBlock& block, std::size_t k, double day0, double day1,
                        double seconds, WorkerLog& log) {
    if (options.broad_phase) {
      thread_local BroadPhase broad_phase;
      // A reference taken once: each use of a thread_local name costs a lookup.
      BroadPhase& broad = broad_phase;
      broad.build(block, k, seconds, d, members);
      broad.for_each_near_pair([&](std::uint32_t a, std::uint32_t b) {
        ++log.visits;
        if (skipped(a, b)) return;
        // The bound in double precision on the compact chords (the same
        // numbers the search reads from the samples) settles what the
        // single-precision test let through at its edge.
        const Chord& ca = broad.chord(a);
        const Chord& cb = broad.chord(b);
        if (!(chord_distance_lower_bound(ca.start, ca.end, ca.error_km, cb.start, cb.end,
                                         cb.error_km) < d)) {
          return;
        }
        if (!shells_may_meet(targets[a], targets[b], d)) return;
        search_pair_interval(block, k, day0, day1, keys[a], a, ca.error_km, keys[b], b,
                             cb.error_km, a, b, window, counting, log);
      });
      return;
    }
    thread_local std::vector<double> error_of;
    std::vector<double>& errors = error_of;
    errors.assign(n, 0.0);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (usable_over(block, k, i)) errors[i] = chord_error_km(block.at(k, i), block.at(k + 1, i), seconds);
    }
    for (const auto& [a, b] : shell_pairs) {
      if (usable_over(block, k, a) && usable_over(block, k, b)) {
        search_pair_interval(block, k, day0, day1, keys[a], a, errors[a], keys[b], b, errors[b],
                             a, b, window, counting, log);
      }
    }
  });
  return refined_minima(logs, keys, keys, grid, window, options.every_approach, counts);
}

std::vector<PairApproach> screen_one_against(const Target& primary,
                                             const std::vector<Target>& others,
                                             const Window& window, const Options& options,
                                             Counts* counts) {
  const double d = window.threshold_km;
  std::vector<saal::Key> keys{primary.key};
  std::vector<std::uint32_t> screened;
  std::size_t identical = 0;
  for (std::size_t i = 0; i < others.size(); ++i) {
    keys.push_back(others[i].key);
    if (primary.key != 0 && others[i].key != 0 && others[i].elements == primary.elements) {
      ++identical;
    } else if (shells_may_meet(others[i], primary, d)) {
      screened.push_back(static_cast<std::uint32_t>(i));
    }
  }
  if (counts) {
    *counts = Counts{};
    counts->targets = others.size() + 1;
    counts->shell_pairs = screened.size();
    counts->identical_pairs = identical;
  }
  const bool counting = counts != nullptr;
  const SampleGrid grid = grid_of(window, options);
  Logs logs;
  if (!screened.empty() && grid.count >= 2) {
    // The primary at every grid time; each member first at every
    // kCoarseIntervals-th, and at the others only inside the coarse
    // intervals whose bound (the same chord bound, over the longer interval)
    // does not rule out the threshold. A grid interval holding an approach
    // lies inside such a coarse interval, so the grid intervals searched
    // hold every one the full search would find, with the very same samples.
    std::vector<std::size_t> all(grid.count);
    for (std::size_t k = 0; k < grid.count; ++k) all[k] = k;
    std::vector<Sample> p;
    std::vector<std::uint8_t> p_ok;
    sample_at(primary.key, grid, all, p, p_ok);
    std::vector<std::size_t> coarse;
    for (std::size_t k = 0; k + 1 < grid.count; k += kCoarseIntervals) coarse.push_back(k);
    coarse.push_back(grid.count - 1);
    const auto seconds_between = [&](std::size_t i, std::size_t j) {
      return (grid.day(j) - grid.day(i)) * saal::kSecondsPerDay;
    };
    // The window's first interval may also report a minimum just before it
    // (pair_search.h): a kilometre more covers the few microseconds.
    const auto reach = [&](std::size_t c) { return c == 0 ? d + 1.0 : d; };
    const std::size_t chunk = 256;
    for (std::size_t first = 0; first < screened.size(); first += chunk) {
      const std::size_t last = std::min(first + chunk, screened.size());
      pool::parallel_for(last - first, [&](std::size_t offset) {
        const std::uint32_t other = screened[first + offset];
        const saal::Key key = others[other].key;
        WorkerLog& log = logs.local();
        thread_local std::vector<Sample> m, fine;
        thread_local std::vector<std::uint8_t> m_ok, fine_ok;
        thread_local std::vector<std::size_t> marked, fine_index;
        sample_at(key, grid, coarse, m, m_ok);
        marked.clear();
        fine_index.clear();
        for (std::size_t c = 0; c + 1 < coarse.size(); ++c) {
          const std::size_t i = coarse[c], j = coarse[c + 1];
          if (p_ok[i] && p_ok[j] && m_ok[c] && m_ok[c + 1]) {
            const double h = seconds_between(i, j);
            const double bound =
                distance_lower_bound(p[i], p[j], chord_error_km(p[i], p[j], h), m[c], m[c + 1],
                                     chord_error_km(m[c], m[c + 1], h));
            if (!(bound < reach(c))) continue;
          }
          marked.push_back(c);
          for (std::size_t k = i; k <= j; ++k) {
            if (fine_index.empty() || fine_index.back() != k) fine_index.push_back(k);
          }
        }
        sample_at(key, grid, fine_index, fine, fine_ok);
        std::size_t at = 0;  // position in fine_index of the interval's start
        for (const std::size_t c : marked) {
          const std::size_t i = coarse[c], j = coarse[c + 1];
          while (fine_index[at] != i) ++at;
          for (std::size_t k = i; k < j; ++k) {
            const std::size_t f = at + (k - i);
            if (!p_ok[k] || !p_ok[k + 1] || !fine_ok[f] || !fine_ok[f + 1]) continue;
            const double h = seconds_between(k, k + 1);
            search_interval(p[k], p[k + 1], chord_error_km(p[k], p[k + 1], h), fine[f],
                            fine[f + 1], chord_error_km(fine[f], fine[f + 1], h), k, grid.day(k),
                            grid.day(k + 1), primary.key, key, 0, other, window, counting, log);
          }
        }
      });
      if (options.progress) options.progress(last, screened.size());
    }
  }
  // Candidates name the primary as 0 and a member by its index in `others`.
  std::vector<saal::Key> other_keys(keys.begin() + 1, keys.end());
  return refined_minima(logs, {primary.key}, other_keys, grid, window, options.every_approach,
                        counts);
}

}  // namespace qv::screening
