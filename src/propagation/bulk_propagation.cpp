#include "propagation/bulk_propagation.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "elements/frame_rotation.h"
#include "lib/finite.h"
#include "lib/worker_pool.h"
#include "saal/saal.h"

namespace qv::bulk {
namespace {

// Times of one satellite per task: enough to amortise filling the kernel's
// lanes, few enough that one satellite at many times still spreads over
// every worker. A multiple of the kernel's block width.
constexpr std::size_t kTimesPerTask = 2048;
// Satellites per task when each satellite has few times (and in zipped mode).
constexpr std::size_t kEntriesPerTask = 1024;
// Below the kernel's block width, one satellite at all its times would leave
// most lanes of a block idle: the grid is then run a time at a time over
// many satellites instead.
constexpr std::size_t kFewTimes = 32;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The layer's outputs for one task, kept per thread: interleaved states
// (one satellite at many times) or columns (pairs).
struct Columns {
  std::vector<double> states;
  std::vector<double> x, y, z, vx, vy, vz;
  std::vector<int> errors;
  std::vector<Key> keys;
  std::vector<double> times;
  std::vector<std::size_t> entries;
  std::vector<std::size_t> time_index;

  void resize(std::size_t n) {
    for (auto* c : {&x, &y, &z, &vx, &vy, &vz}) c->resize(n);
    errors.resize(n);
  }
};

Columns& columns() {
  thread_local Columns c;
  return c;
}

// Frame maps for the rotated requests: maps[index[i]] for time i; empty for TEME.
struct Rotation {
  std::vector<FrameMap> maps;
  std::vector<std::uint32_t> index;
  bool active() const { return !maps.empty(); }
};

// Where the states go. A catalog's states far outgrow the caches and are
// not read back by this code: written around the caches (non-temporal
// stores), they cost one pass over memory instead of a read and a write.
struct Destination {
  double* states;
  std::uint8_t* errors;
  bool stream;
};

// Outputs larger than this are streamed (when 16-byte aligned).
constexpr std::size_t kStreamBytes = std::size_t{16} << 20;

Destination destination(double* states, std::uint8_t* errors, std::size_t entries) {
  const bool aligned = reinterpret_cast<std::uintptr_t>(states) % 16 == 0;
  return {states, errors, aligned && entries * kStateSize * sizeof(double) > kStreamBytes};
}

// The state of a failed entry.
constexpr double kFailed[kStateSize] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};

template <bool kStream>
void store(double* state, const double* value) {
  if constexpr (kStream) {
    _mm_stream_pd(state, _mm_loadu_pd(value));
    _mm_stream_pd(state + 2, _mm_loadu_pd(value + 2));
    _mm_stream_pd(state + 4, _mm_loadu_pd(value + 4));
  } else {
    // Element by element: a copy of unknown overlap became a call per state.
    for (std::size_t k = 0; k < kStateSize; ++k) state[k] = value[k];
  }
}

void store_state(const Destination& d, std::size_t entry, const double* value) {
  double* state = d.states + entry * kStateSize;
  if (d.stream) {
    store<true>(state, value);
  } else {
    store<false>(state, value);
  }
}

void write_failure(const Destination& d, std::size_t entry, std::uint8_t code) {
  store_state(d, entry, kFailed);
  d.errors[entry] = code;
}

// Entry j of the columns into state `entry` (and its code), turned by `map`.
void write_entry(const Columns& c, std::size_t j, const FrameMap* map, const Destination& d,
                 std::size_t entry) {
  if (c.errors[j] != 0) {
    write_failure(d, entry, static_cast<std::uint8_t>(c.errors[j]));
    return;
  }
  d.errors[entry] = 0;
  double value[kStateSize] = {c.x[j], c.y[j], c.z[j], c.vx[j], c.vy[j], c.vz[j]};
  if (map != nullptr) {
    const double r[3] = {value[0], value[1], value[2]};
    const double v[3] = {value[3], value[4], value[5]};
    map->apply(r, v, value, value + 3);
  }
  store_state(d, entry, value);
}

// A failed call that flagged no entry failed as a whole (an unknown key).
bool failed_as_whole(int result, const Columns& c, std::size_t n) {
  return result != 0 && std::all_of(c.errors.begin(), c.errors.begin() + static_cast<long>(n),
                                    [](int e) { return e == 0; });
}

// The interleaved states and codes of one call, `n` entries, into the
// destination: entry j to entry_of(j), turned by the map of time time_of(j).
// One loop per kind of destination, so that nothing is decided per entry.
template <bool kStream, bool kRotate, class EntryOf, class TimeOf>
void write_states(const double* states, const int* errors, std::size_t n,
                  const EntryOf& entry_of, const TimeOf& time_of, const Rotation& rotation,
                  const Destination& d) {
  constexpr std::size_t kAhead = 16;
  for (std::size_t j = 0; j < n; ++j) {
    const std::size_t entry = entry_of(j);
    if constexpr (!kStream) {
      // Entries of zipped pairs lie far apart: the lines of one a few
      // entries ahead are asked for now, so the stores do not wait on them.
      if (j + kAhead < n) {
        const std::size_t ahead = entry_of(j + kAhead);
        __builtin_prefetch(d.states + ahead * kStateSize, 1);
        __builtin_prefetch(d.states + ahead * kStateSize + 5, 1);
        __builtin_prefetch(d.errors + ahead, 1);
      }
    }
    const double* value = states + kStateSize * j;
    double turned[kStateSize];
    if (errors[j] != 0) {
      value = kFailed;
    } else if constexpr (kRotate) {
      rotation.maps[rotation.index[time_of(j)]].apply(value, value + 3, turned, turned + 3);
      value = turned;
    }
    d.errors[entry] = static_cast<std::uint8_t>(errors[j]);
    store<kStream>(d.states + entry * kStateSize, value);
  }
}

// One satellite at `n` (at most kTimesPerTask) times: time j is times[j],
// written to entry entry_of(j) and turned by the map of time time_of(j).
// `contiguous` when entry_of(j) is entry_of(0) + j.
template <class EntryOf, class TimeOf>
void satellite_at(Key key, const double* times, std::size_t n, const EntryOf& entry_of,
                  const TimeOf& time_of, bool contiguous, const Rotation& rotation,
                  const Destination& d) {
  Columns& c = columns();
  c.errors.resize(n);
  const int count = static_cast<int>(n);
  // States that need no turning and no streaming go straight to their place.
  const bool in_place = contiguous && !d.stream && !rotation.active();
  double* states = d.states + entry_of(0) * kStateSize;
  if (!in_place) {
    c.states.resize(n * kStateSize);
    states = c.states.data();
  }
  const int result = key == kNoKey ? 1
                                   : saal::Sgp4PropDs50UtcBatchStates(key, count, times, states,
                                                                      c.errors.data());
  if (key == kNoKey || failed_as_whole(result, c, n)) {
    std::fill(c.errors.begin(), c.errors.end(), static_cast<int>(StateCode::kNoPropagator));
  }
  if (in_place) {
    for (std::size_t j = 0; j < n; ++j) {
      d.errors[entry_of(j)] = static_cast<std::uint8_t>(c.errors[j]);
      if (c.errors[j] != 0) std::fill_n(states + kStateSize * j, kStateSize, kNaN);
    }
    return;
  }
  const bool rotate = rotation.active();
  if (d.stream && rotate) {
    write_states<true, true>(states, c.errors.data(), n, entry_of, time_of, rotation, d);
  } else if (d.stream) {
    write_states<true, false>(states, c.errors.data(), n, entry_of, time_of, rotation, d);
  } else if (rotate) {
    write_states<false, true>(states, c.errors.data(), n, entry_of, time_of, rotation, d);
  } else {
    write_states<false, false>(states, c.errors.data(), n, entry_of, time_of, rotation, d);
  }
}

// One satellite at `n` consecutive times from time `first`, into entries
// `entry` onwards.
void satellite_times(Key key, const double* ds50_utc, std::size_t first, std::size_t n,
                     const Rotation& rotation, const Destination& d, std::size_t entry) {
  satellite_at(
      key, ds50_utc + first, n, [entry](std::size_t j) { return entry + j; },
      [first](std::size_t j) { return first + j; }, true, rotation, d);
}

// The gathered pairs c.keys[j] at c.times[j] into the columns; a key the
// table does not know fails only its own entries.
void propagate_pairs(Columns& c) {
  const std::size_t n = c.keys.size();
  c.resize(n);
  const int result = saal::Sgp4PropSatsTimesDs50UtcBatch(
      static_cast<int>(n), c.keys.data(), c.times.data(), c.x.data(), c.y.data(), c.z.data(),
      c.vx.data(), c.vy.data(), c.vz.data(), c.errors.data());
  if (!failed_as_whole(result, c, n)) return;
  for (std::size_t j = 0; j < n; ++j) {
    const int one = saal::Sgp4PropSatsTimesDs50UtcBatch(1, &c.keys[j], &c.times[j], &c.x[j],
                                                        &c.y[j], &c.z[j], &c.vx[j], &c.vy[j],
                                                        &c.vz[j], &c.errors[j]);
    if (one != 0 && c.errors[j] == 0) c.errors[j] = static_cast<int>(StateCode::kNoPropagator);
  }
}

// Pairs [first, first + n) of a list: pair i is keys[i] at
// ds50_utc[time_of(i)], written to entry entry_of(i).
template <class TimeOf, class EntryOf>
void pairs_task(const Key* keys, const double* ds50_utc, std::size_t first, std::size_t n,
                const TimeOf& time_of, const EntryOf& entry_of, const Rotation& rotation,
                const Destination& d) {
  Columns& c = columns();
  c.keys.clear();
  c.times.clear();
  c.entries.clear();
  c.time_index.clear();
  for (std::size_t i = first; i < first + n; ++i) {
    if (keys[i] == kNoKey) {
      write_failure(d, entry_of(i), static_cast<std::uint8_t>(StateCode::kNoPropagator));
      continue;
    }
    c.keys.push_back(keys[i]);
    c.times.push_back(ds50_utc[time_of(i)]);
    c.entries.push_back(entry_of(i));
    c.time_index.push_back(time_of(i));
  }
  if (c.keys.empty()) return;
  propagate_pairs(c);
  for (std::size_t j = 0; j < c.keys.size(); ++j) {
    const FrameMap* map =
        rotation.active() ? &rotation.maps[rotation.index[c.time_index[j]]] : nullptr;
    write_entry(c, j, map, d, c.entries[j]);
  }
}

std::size_t tasks_for(std::size_t n, std::size_t per_task) { return (n + per_task - 1) / per_task; }

void grid(std::span<const Key> keys, std::span<const double> ds50_utc, const Rotation& rotation,
          double* states, std::uint8_t* errors) {
  const std::size_t n_times = ds50_utc.size();
  if (keys.empty() || n_times == 0) return;
  const Destination d = destination(states, errors, keys.size() * n_times);
  if (n_times >= kFewTimes) {
    const std::size_t chunks = tasks_for(n_times, kTimesPerTask);
    pool::parallel_for(keys.size() * chunks, [&](std::size_t task) {
      const std::size_t s = task / chunks;
      const std::size_t first = (task % chunks) * kTimesPerTask;
      const std::size_t n = std::min(kTimesPerTask, n_times - first);
      satellite_times(keys[s], ds50_utc.data(), first, n, rotation, d, s * n_times + first);
      _mm_sfence();
    });
    return;
  }
  // Satellites of a task at one time after another.
  const std::size_t chunks = tasks_for(keys.size(), kEntriesPerTask);
  pool::parallel_for(chunks * n_times, [&](std::size_t task) {
    const std::size_t t = task % n_times;
    const std::size_t first = (task / n_times) * kEntriesPerTask;
    const std::size_t n = std::min(kEntriesPerTask, keys.size() - first);
    pairs_task(
        keys.data(), ds50_utc.data(), first, n, [t](std::size_t) { return t; },
        [t, n_times](std::size_t s) { return s * n_times + t; }, rotation, d);
    _mm_sfence();
  });
}

// Zipped pairs grouped by satellite: group g is keys[order[start[g]]], its
// pairs order[start[g] .. start[g + 1]) in pair order.
struct PairGroups {
  std::vector<std::size_t> order;
  std::vector<std::size_t> start;
};

// Satellites that recur are propagated at all their times at once, as in
// the grid: the kernel packs a satellite's model per call, which for pairs
// of different satellites costs about as much as the propagation itself.
// Worth it from this many pairs per satellite on average.
constexpr std::size_t kPairsPerSatellite = 8;

// Keys numbered in order of first appearance: an open-addressing table
// (linear probing, kept at most half full), a lookup per pair being the
// whole cost of grouping.
class GroupNumbers {
 public:
  GroupNumbers() : slots_(kFirstSlots) {}
  std::uint32_t size() const { return count_; }

  // The number of `key`, a new one if it is not there yet.
  std::uint32_t find_or_add(Key key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = slot(key);; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.group_plus_one == 0) {
        s = {key, ++count_};
        if (2 * count_ > slots_.size()) grow();
        return count_ - 1;
      }
      if (s.key == key) return s.group_plus_one - 1;
    }
  }

 private:
  struct Slot {
    Key key = 0;
    std::uint32_t group_plus_one = 0;  // 0: empty
  };
  static constexpr std::size_t kFirstSlots = 1024;

  std::size_t slot(Key key) const {
    const auto mixed = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed >> 32) & (slots_.size() - 1);
  }
  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.group_plus_one == 0) continue;
      std::size_t i = slot(s.key);
      while (slots_[i].group_plus_one != 0) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  std::uint32_t count_ = 0;
};

std::optional<PairGroups> group_pairs(std::span<const Key> keys) {
  const std::size_t n = keys.size();
  const std::size_t most_groups = n / kPairsPerSatellite;
  GroupNumbers group_of;
  std::vector<std::uint32_t> group(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && keys[i] == keys[i - 1]) {
      group[i] = group[i - 1];
      continue;
    }
    group[i] = group_of.find_or_add(keys[i]);
    if (group_of.size() > most_groups) return std::nullopt;
  }
  PairGroups out;
  out.start.assign(group_of.size() + 1, 0);
  for (std::uint32_t g : group) ++out.start[g + 1];
  for (std::size_t g = 0; g < group_of.size(); ++g) out.start[g + 1] += out.start[g];
  out.order.resize(n);
  std::vector<std::size_t> next(out.start.begin(), out.start.end() - 1);
  for (std::size_t i = 0; i < n; ++i) out.order[next[group[i]]++] = i;
  return out;
}

void grouped_pairs(std::span<const Key> keys, std::span<const double> ds50_utc,
                   const PairGroups& groups, const Rotation& rotation, const Destination& d) {
  // Tasks of at most kTimesPerTask pairs of one satellite.
  std::vector<std::pair<std::size_t, std::size_t>> tasks;  // (first, last) in `order`
  for (std::size_t g = 0; g + 1 < groups.start.size(); ++g) {
    for (std::size_t first = groups.start[g]; first < groups.start[g + 1];
         first += kTimesPerTask) {
      tasks.emplace_back(first, std::min(first + kTimesPerTask, groups.start[g + 1]));
    }
  }
  pool::parallel_for(tasks.size(), [&](std::size_t task) {
    const auto [first, last] = tasks[task];
    const std::size_t* pairs = groups.order.data() + first;
    Columns& c = columns();
    c.times.resize(last - first);
    for (std::size_t j = 0; j < last - first; ++j) c.times[j] = ds50_utc[pairs[j]];
    const auto pair = [pairs](std::size_t j) { return pairs[j]; };
    satellite_at(keys[pairs[0]], c.times.data(), last - first, pair, pair, false, rotation, d);
    _mm_sfence();
  });
}

void zipped_pairs(std::span<const Key> keys, std::span<const double> ds50_utc,
                  const Rotation& rotation, double* states, std::uint8_t* errors) {
  const std::size_t n = keys.size();
  if (const auto groups = group_pairs(keys)) {
    // A satellite's pairs are scattered over the output: partial lines
    // written around the caches would each cost a memory transaction.
    grouped_pairs(keys, ds50_utc, *groups, rotation, Destination{states, errors, false});
    return;
  }
  const Destination d = destination(states, errors, n);
  pool::parallel_for(tasks_for(n, kEntriesPerTask), [&](std::size_t task) {
    const std::size_t first = task * kEntriesPerTask;
    pairs_task(
        keys.data(), ds50_utc.data(), first, std::min(kEntriesPerTask, n - first),
        [](std::size_t i) { return i; }, [](std::size_t i) { return i; }, rotation, d);
    _mm_sfence();
  });
}

// One map per distinct time, built on the pool; index[i] picks time i's.
Result<Rotation> rotation_to(ReferenceFrame frame, std::span<const double> ds50_utc) {
  Rotation rotation;
  if (frame == ReferenceFrame::TEME || ds50_utc.empty()) return rotation;
  std::vector<double> distinct(ds50_utc.begin(), ds50_utc.end());
  if (!std::is_sorted(distinct.begin(), distinct.end())) std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  rotation.maps.resize(distinct.size());
  std::vector<std::string> failures(distinct.size());
  pool::parallel_for(distinct.size(), [&](std::size_t i) {
    auto map = frame_map(ReferenceFrame::TEME, frame, distinct[i]);
    if (map) {
      rotation.maps[i] = *map;
    } else {
      failures[i] = map.message();
    }
  });
  for (const std::string& failure : failures) {
    if (!failure.empty()) return fail(failure, ErrorKind::InvalidValue);
  }
  rotation.index.resize(ds50_utc.size());
  for (std::size_t i = 0; i < ds50_utc.size(); ++i) {
    rotation.index[i] = static_cast<std::uint32_t>(
        std::lower_bound(distinct.begin(), distinct.end(), ds50_utc[i]) - distinct.begin());
  }
  return rotation;
}

}  // namespace

Status check_allocation(std::size_t entries) {
  if (entries <= kMaxAllocatedStates) return ok_status();
  const double gigabytes =
      static_cast<double>(entries) * (kStateSize * sizeof(double) + 1) / 1e9;
  char size[32];
  std::snprintf(size, sizeof size, "%.1f GB", gigabytes);
  return fail("the result would hold " + std::to_string(entries) + " states (" + size +
              "), more than the " + std::to_string(kMaxAllocatedStates) +
              " a call allocates: pass out=(states, errors) arrays of your own (for example "
              "numpy.memmap), or propagate in chunks of satellites or epochs",
              ErrorKind::InvalidValue);
}

Status check_times(std::span<const double> ds50_utc) {
  // A test without a branch per time, then the search only on failure.
  if (all_finite(ds50_utc)) return ok_status();
  for (std::size_t i = 0; i < ds50_utc.size(); ++i) {
    if (!std::isfinite(ds50_utc[i])) {
      return fail("epoch " + std::to_string(i) + " is not a finite number",
                  ErrorKind::InvalidValue);
    }
  }
  return ok_status();
}

void propagate_satellite_teme(Key sgp4_key, std::span<const double> ds50_utc, double* states,
                              std::uint8_t* errors) {
  const Rotation teme;
  // Callers read these states back at once: kept in the caches.
  const Destination d{states, errors, false};
  for (std::size_t first = 0; first < ds50_utc.size(); first += kTimesPerTask) {
    const std::size_t n = std::min(kTimesPerTask, ds50_utc.size() - first);
    satellite_times(sgp4_key, ds50_utc.data(), first, n, teme, d, first);
  }
}

void propagate_grid_teme(std::span<const Key> sgp4_keys, std::span<const double> ds50_utc,
                         double* states, std::uint8_t* errors) {
  grid(sgp4_keys, ds50_utc, Rotation{}, states, errors);
}

void propagate_zipped_teme(std::span<const Key> sgp4_keys, std::span<const double> ds50_utc,
                           double* states, std::uint8_t* errors) {
  zipped_pairs(sgp4_keys, ds50_utc, Rotation{}, states, errors);
}

Status propagate(std::span<const Key> sgp4_keys, std::span<const double> ds50_utc, bool zipped,
                 ReferenceFrame frame, double* states, std::uint8_t* errors) {
  if (zipped && sgp4_keys.size() != ds50_utc.size()) {
    return fail("zipped propagation needs one epoch per satellite (" +
                std::to_string(sgp4_keys.size()) + " satellites, " +
                std::to_string(ds50_utc.size()) + " epochs)", ErrorKind::InvalidValue);
  }
  const Status times = check_times(ds50_utc);
  if (!times) return times;
  auto rotation = rotation_to(frame, ds50_utc);
  if (!rotation) return rotation.error();
  if (zipped) {
    zipped_pairs(sgp4_keys, ds50_utc, *rotation, states, errors);
  } else {
    grid(sgp4_keys, ds50_utc, *rotation, states, errors);
  }
  return ok_status();
}

}  // namespace qv::bulk
