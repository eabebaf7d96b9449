#include "events/screening/broad_phase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "events/screening/pair_search.h"

namespace qv::screening {

namespace {

// Cell coordinates are offset into 21 bits each. Far-out cells wrap onto
// others; that only adds pair tests (and repeated visits), never loses one,
// since both boxes of a pair hash their shared cells alike.
constexpr std::int64_t kCellOffset = std::int64_t{1} << 20;
constexpr std::uint64_t kCellMask = (std::uint64_t{1} << 21) - 1;
constexpr double kSmallestCellKm = 20.0;
// Cells twice the mean box size: the fastest on a 30 000-object catalog
// (fewer entries per box against more pair tests per cell; 2.5 and 3 times
// measured within 5%, 1.5 times 8% slower).
constexpr double kCellPerBoxSize = 2.0;
// A box covering more cells than this (a degenerate state far out, moving
// absurdly fast) is not hashed but tested against every box.
constexpr double kMostCellsPerBox = 512.0;

std::uint64_t pack(std::int64_t i, std::int64_t j, std::int64_t k) {
  auto bits = [](std::int64_t c) { return static_cast<std::uint64_t>(c + kCellOffset) & kCellMask; };
  return (bits(i) << 42) | (bits(j) << 21) | bits(k);
}

std::uint32_t bucket_of(std::uint64_t cell, std::uint32_t mask) {
  const std::uint64_t z = cell * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::uint32_t>(z >> 40) & mask;
}

// Single precision rounded outwards: the conversion errs by at most half a
// unit in the last place (2^-24 relative), so a margin of 2^-22 relative
// plus a millimetre keeps the box around the double-precision one.
float down(double x) { return static_cast<float>(x - std::fabs(x) * 0x1p-22 - 1e-6); }
float up(double x) { return static_cast<float>(x + std::fabs(x) * 0x1p-22 + 1e-6); }

}  // namespace

std::int64_t BroadPhase::cell_index(float x) const {
  // Clamped so that states absurdly far out still convert (into edge cells:
  // any non-decreasing map of positions to cells keeps every overlap).
  return static_cast<std::int64_t>(std::clamp(std::floor(x * inverse_cell_), -0x1p30, 0x1p30));
}

std::uint64_t BroadPhase::low_corner_cell(std::uint32_t a, std::uint32_t b) const {
  const auto& p = low_cell_[a];
  const auto& q = low_cell_[b];
  return pack(std::max(p[0], q[0]), std::max(p[1], q[1]), std::max(p[2], q[2]));
}

void BroadPhase::build(const SampleBlock& block, std::size_t k, double seconds,
                       double threshold_km, const std::vector<std::uint32_t>& members) {
  const std::size_t n = members.size();
  chords_.resize(n);
  boxes_.resize(n);
  near_.resize(n);
  double extent_sum = 0.0;
  std::size_t boxed = 0;
  for (std::uint32_t m = 0; m < n; ++m) {
    const std::uint32_t s = members[m];
    Box& box = boxes_[m];
    Chord& chord = chords_[m];
    chord.error_km = 0.0;
    if (!block.usable(k, s) || !block.usable(k + 1, s)) {
      // An unusable member gets an empty box, which meets nothing.
      for (int a = 0; a < 3; ++a) box.lo[a] = 1.0f, box.hi[a] = -1.0f;
      continue;
    }
    const Sample& p = block.at(k, s);
    const Sample& q = block.at(k + 1, s);
    chord.error_km = chord_error_km(p, q, seconds);
    const double grow = chord.error_km + 0.5 * threshold_km;
    double magnitude = 0.0;
    for (int a = 0; a < 3; ++a) {
      chord.start[a] = p.r[a];
      chord.end[a] = q.r[a];
      box.lo[a] = down(std::min(p.r[a], q.r[a]) - grow);
      box.hi[a] = up(std::max(p.r[a], q.r[a]) + grow);
      near_[m][a] = static_cast<float>(p.r[a]);
      near_[m][3 + a] = static_cast<float>(q.r[a]);
      magnitude = std::max({magnitude, std::fabs(p.r[a]), std::fabs(q.r[a])});
    }
    near_[m][6] = near_chord_reach(grow, magnitude);
    extent_sum += std::max({box.hi[0] - box.lo[0], box.hi[1] - box.lo[1], box.hi[2] - box.lo[2]});
    ++boxed;
  }
  const double mean_extent = boxed > 0 ? extent_sum / static_cast<double>(boxed) : 1.0;
  inverse_cell_ = 1.0 / std::max(kSmallestCellKm, kCellPerBoxSize * mean_extent);
  hash_boxes();
  sort_entries();
  fill_runs();
}

void BroadPhase::hash_boxes() {
  const std::uint32_t n = static_cast<std::uint32_t>(boxes_.size());
  unsorted_.clear();
  large_.clear();
  is_large_.assign(n, 0);
  low_cell_.resize(n);
  for (std::uint32_t b = 0; b < n; ++b) {
    const Box& box = boxes_[b];
    if (box.lo[0] > box.hi[0]) continue;
    std::int64_t lo[3], hi[3];
    double cells = 1.0;
    for (int a = 0; a < 3; ++a) {
      lo[a] = cell_index(box.lo[a]);
      hi[a] = cell_index(box.hi[a]);
      cells *= static_cast<double>(hi[a] - lo[a]) + 1.0;
      low_cell_[b][a] = static_cast<std::int32_t>(lo[a]);
    }
    if (!(cells <= kMostCellsPerBox)) {
      large_.push_back(b);
      is_large_[b] = 1;
      continue;
    }
    for (std::int64_t i = lo[0]; i <= hi[0]; ++i) {
      for (std::int64_t j = lo[1]; j <= hi[1]; ++j) {
        for (std::int64_t c = lo[2]; c <= hi[2]; ++c) unsorted_.push_back({pack(i, j, c), b});
      }
    }
  }
}

void BroadPhase::sort_entries() {
  // Counting sort by a hash of the cell, then each bucket that other cells
  // share sorted by cell: equal cells become adjacent runs.
  std::uint32_t buckets = 1;
  while (buckets < unsorted_.size()) buckets <<= 1;
  const std::uint32_t mask = buckets - 1;
  bucket_start_.assign(buckets + 1, 0);
  for (const Entry& e : unsorted_) ++bucket_start_[bucket_of(e.cell, mask) + 1];
  for (std::uint32_t b = 0; b < buckets; ++b) bucket_start_[b + 1] += bucket_start_[b];
  entries_.resize(unsorted_.size());
  scratch_.assign(bucket_start_.begin(), bucket_start_.end() - 1);
  for (const Entry& e : unsorted_) entries_[scratch_[bucket_of(e.cell, mask)]++] = e;
  for (std::uint32_t b = 0; b < buckets; ++b) {
    const auto first = entries_.begin() + bucket_start_[b];
    const auto last = entries_.begin() + bucket_start_[b + 1];
    const bool mixed = std::any_of(first, last, [&](const Entry& e) { return e.cell != first->cell; });
    if (mixed) {
      std::sort(first, last, [](const Entry& x, const Entry& y) { return x.cell < y.cell; });
    }
  }
}

void BroadPhase::fill_runs() {
  // Only runs of two or more entries hold pairs; sized for all entries.
  const std::size_t count = entries_.size();
  for (auto* column : {&sx_, &sy_, &sz_, &ex_, &ey_, &ez_, &reach_}) {
    column->resize(count + kNearChordsBlock);
  }
  entry_cell_.resize(count);
  entry_box_.resize(count);
  run_start_.assign(1, 0);
  std::uint32_t kept = 0;
  for (std::size_t begin = 0, end = 0; begin < count; begin = end) {
    end = begin + 1;
    while (end < count && entries_[end].cell == entries_[begin].cell) ++end;
    if (end - begin < 2) continue;
    for (std::size_t e = begin; e < end; ++e, ++kept) {
      const auto& near = near_[entries_[e].box];
      sx_[kept] = near[0];
      sy_[kept] = near[1];
      sz_[kept] = near[2];
      ex_[kept] = near[3];
      ey_[kept] = near[4];
      ez_[kept] = near[5];
      reach_[kept] = near[6];
      entry_cell_[kept] = entries_[e].cell;
      entry_box_[kept] = entries_[e].box;
    }
    run_start_.push_back(kept);
  }
  for (auto* column : {&sx_, &sy_, &sz_, &ex_, &ey_, &ez_, &reach_}) {
    std::fill_n(column->begin() + kept, kNearChordsBlock, 0.0f);
  }
}

}  // namespace qv::screening
