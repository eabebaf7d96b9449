#include "events/screening/screening.h"

#include <oneapi/tbb/enumerable_thread_specific.h>

#include <algorithm>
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

struct Found {
  std::uint32_t a;
  std::uint32_t b;
  Minimum minimum;
};

// What each worker gathers; merged once at the end.
struct WorkerLog {
  std::vector<Found> found;
  std::size_t candidate_intervals = 0;
  std::unordered_set<std::uint64_t> candidate_pairs;  // only when counting
};

using Logs = tbb::enumerable_thread_specific<WorkerLog>;

std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// The nearest minimum of each pair (the earliest among equal distances),
// ordered by pair.
std::vector<PairApproach> nearest_per_pair(Logs& logs, Counts* counts) {
  std::vector<Found> found;
  std::unordered_set<std::uint64_t> pairs;
  for (WorkerLog& log : logs) {
    found.insert(found.end(), log.found.begin(), log.found.end());
    if (counts) {
      counts->candidate_intervals += log.candidate_intervals;
      pairs.insert(log.candidate_pairs.begin(), log.candidate_pairs.end());
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.minimum.day < y.minimum.day;
  });
  std::vector<PairApproach> out;
  for (const Found& f : found) {
    if (!out.empty() && out.back().primary == f.a && out.back().secondary == f.b) {
      if (f.minimum.distance_km < out.back().minimum.distance_km) out.back().minimum = f.minimum;
      continue;
    }
    out.push_back({f.a, f.b, f.minimum});
  }
  if (counts) {
    counts->candidate_pairs = pairs.size();
    counts->approaches = out.size();
  }
  return out;
}

// Runs `per_interval(block, k, seconds, log)` for every grid interval, block
// by block, the intervals of a block spread over the pool.
template <class PerInterval>
void for_each_interval(const std::vector<saal::Key>& keys, const Window& window,
                       const Options& options, Logs& logs, const PerInterval& per_interval) {
  const SampleGrid grid =
      SampleGrid::over(window.start_day, window.end_day, options.step_seconds / saal::kSecondsPerDay);
  if (grid.count < 2) return;
  SampleBlock block;
  for (std::size_t first = 0; first < grid.intervals(); first += kIntervalsPerBlock) {
    const std::size_t last = std::min(first + kIntervalsPerBlock, grid.intervals());
    block.fill(keys, grid, first, last);
    pool::parallel_for(last - first, [&](std::size_t offset) {
      const std::size_t k = first + offset;
      const double seconds = (grid.day(k + 1) - grid.day(k)) * saal::kSecondsPerDay;
      per_interval(block, k, grid.day(k), grid.day(k + 1), seconds, logs.local());
    });
    if (options.progress) options.progress(last, grid.intervals());
  }
}

// The bound, then the refinement, of one pair over one interval.
void search_pair_interval(const SampleBlock& block, std::size_t k, double day0, double day1,
                          saal::Key key_a, std::uint32_t sample_a, double error_a,
                          saal::Key key_b, std::uint32_t sample_b, double error_b,
                          std::uint32_t a, std::uint32_t b, const Window& window, bool counting,
                          WorkerLog& log) {
  const Sample& a0 = block.at(k, sample_a);
  const Sample& a1 = block.at(k + 1, sample_a);
  const Sample& b0 = block.at(k, sample_b);
  const Sample& b1 = block.at(k + 1, sample_b);
  if (!may_come_within(a0, a1, error_a, b0, b1, error_b, window.threshold_km)) return;
  ++log.candidate_intervals;
  if (counting) log.candidate_pairs.insert(pair_key(a, b));
  if (auto m = interval_minimum(key_a, key_b, day0, day1, a0, a1, b0, b1, window)) {
    log.found.push_back({a, b, *m});
  }
}

bool usable_over(const SampleBlock& block, std::size_t k, std::uint32_t s) {
  return block.usable(k, s) && block.usable(k + 1, s);
}

void count_shell_pairs(const std::vector<Target>& targets, double threshold_km, Counts& counts) {
  tbb::enumerable_thread_specific<std::size_t> partial(0);
  pool::parallel_for(targets.size(), [&](std::size_t i) {
    std::size_t n = 0;
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      n += shells_may_meet(targets[i], targets[j], threshold_km) ? 1 : 0;
    }
    partial.local() += n;
  });
  counts.shell_pairs = partial.combine([](std::size_t x, std::size_t y) { return x + y; });
}

}  // namespace

bool shells_may_meet(const Target& p, const Target& q, double d) {
  if (p.periapsis_km - d > q.apoapsis_km) return false;
  if (q.periapsis_km > p.apoapsis_km + d) return false;
  if (q.periapsis_km - d > p.apoapsis_km) return false;
  if (p.periapsis_km > d + q.apoapsis_km) return false;
  return true;
}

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
  // Unfiltered, every pair passing the shell test meets the interval bound.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> shell_pairs;
  if (!options.broad_phase) {
    for (std::uint32_t i = 0; i < n; ++i) {
      for (std::uint32_t j = i + 1; j < n; ++j) {
        if (!same_side(i, j) && shells_may_meet(targets[i], targets[j], d)) {
          shell_pairs.emplace_back(i, j);
        }
      }
    }
  }

  Logs logs;
  for_each_interval(keys, window, options, logs,
                    [&](const SampleBlock& block, std::size_t k, double day0, double day1,
                        double seconds, WorkerLog& log) {
    thread_local BroadPhase broad;
    thread_local std::vector<double> errors;
    auto visit = [&](std::uint32_t a, std::uint32_t b) {
      if (same_side(a, b) || !shells_may_meet(targets[a], targets[b], d)) return;
      search_pair_interval(block, k, day0, day1, keys[a], a, errors[a], keys[b], b, errors[b], a,
                           b, window, counting, log);
    };
    if (options.broad_phase) {
      broad.build(block, k, seconds, d, members, errors);
      broad.for_each_overlap(visit);
      return;
    }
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
  return nearest_per_pair(logs, counts);
}

std::vector<PairApproach> screen_one_against(const Target& primary,
                                             const std::vector<Target>& others,
                                             const Window& window, const Options& options,
                                             Counts* counts) {
  const double d = window.threshold_km;
  std::vector<saal::Key> keys{primary.key};
  std::vector<std::uint32_t> screened;
  for (std::size_t i = 0; i < others.size(); ++i) {
    keys.push_back(others[i].key);
    if (shells_may_meet(others[i], primary, d)) screened.push_back(static_cast<std::uint32_t>(i));
  }
  if (counts) {
    *counts = Counts{};
    counts->targets = others.size() + 1;
    counts->shell_pairs = screened.size();
  }
  const bool counting = counts != nullptr;
  Logs logs;
  if (!screened.empty()) {
    for_each_interval(keys, window, options, logs,
                      [&](const SampleBlock& block, std::size_t k, double day0, double day1,
                          double seconds, WorkerLog& log) {
      if (!usable_over(block, k, 0)) return;
      const double error_p = chord_error_km(block.at(k, 0), block.at(k + 1, 0), seconds);
      for (const std::uint32_t other : screened) {
        const std::uint32_t s = other + 1;
        if (!usable_over(block, k, s)) continue;
        const double error_o = chord_error_km(block.at(k, s), block.at(k + 1, s), seconds);
        search_pair_interval(block, k, day0, day1, primary.key, 0, error_p, keys[s], s, error_o,
                             0, other, window, counting, log);
      }
    });
  }
  return nearest_per_pair(logs, counts);
}

}  // namespace qv::screening
