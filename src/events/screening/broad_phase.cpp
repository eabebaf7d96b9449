#include "events/screening/broad_phase.h"

#include <algorithm>
#include <cmath>

#include "events/screening/pair_search.h"

namespace qv::screening {

namespace {

// Cells per axis are offset into 21 bits each: +-2^20 cells of at least
// 100 km span any orbit the layer propagates.
constexpr std::int64_t kCellOffset = std::int64_t{1} << 20;
constexpr double kSmallestCellKm = 100.0;
// A box covering more cells than this (a degenerate state far out, moving
// absurdly fast) is not hashed but tested against every box.
constexpr std::int64_t kMostCellsPerBox = 512;

std::int64_t cell_index(double x, double cell_km) {
  return static_cast<std::int64_t>(std::floor(x / cell_km)) + kCellOffset;
}

std::uint64_t pack(std::int64_t i, std::int64_t j, std::int64_t k) {
  return (static_cast<std::uint64_t>(i) << 42) | (static_cast<std::uint64_t>(j) << 21) |
         static_cast<std::uint64_t>(k);
}

std::uint32_t bucket_of(std::uint64_t cell, std::uint32_t mask) {
  std::uint64_t z = cell * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::uint32_t>(z >> 32) & mask;
}

}  // namespace

std::uint64_t BroadPhase::cell_of(double x, double y, double z) const {
  return pack(cell_index(x, cell_km_), cell_index(y, cell_km_), cell_index(z, cell_km_));
}

std::uint64_t BroadPhase::low_corner_cell(const Box& a, const Box& b) const {
  return cell_of(std::max(a.lo[0], b.lo[0]), std::max(a.lo[1], b.lo[1]),
                 std::max(a.lo[2], b.lo[2]));
}

void BroadPhase::build(const SampleBlock& block, std::size_t k, double seconds,
                       double threshold_km, const std::vector<std::uint32_t>& members,
                       std::vector<double>& errors) {
  const std::size_t n = members.size();
  boxes_.resize(n);
  errors.resize(n);
  double extent_sum = 0.0;
  for (std::size_t m = 0; m < n; ++m) {
    const std::uint32_t s = members[m];
    Box& box = boxes_[m];
    if (!block.usable(k, s) || !block.usable(k + 1, s)) {
      // An unusable member gets an empty box, which overlaps nothing.
      for (int a = 0; a < 3; ++a) box.lo[a] = 1.0, box.hi[a] = -1.0;
      errors[m] = 0.0;
      continue;
    }
    const Sample& p = block.at(k, s);
    const Sample& q = block.at(k + 1, s);
    errors[m] = chord_error_km(p, q, seconds);
    const double grow = errors[m] + 0.5 * threshold_km;
    double largest = 0.0;
    for (int a = 0; a < 3; ++a) {
      box.lo[a] = std::min(p.r[a], q.r[a]) - grow;
      box.hi[a] = std::max(p.r[a], q.r[a]) + grow;
      largest = std::max(largest, box.hi[a] - box.lo[a]);
    }
    extent_sum += largest;
  }
  cell_km_ = std::max(kSmallestCellKm, n > 0 ? extent_sum / static_cast<double>(n) : 1.0);

  unsorted_.clear();
  large_.clear();
  is_large_.assign(n, 0);
  for (std::uint32_t m = 0; m < n; ++m) {
    const Box& box = boxes_[m];
    if (box.lo[0] > box.hi[0]) continue;
    std::int64_t lo[3], hi[3];
    double cells = 1.0;
    for (int a = 0; a < 3; ++a) {
      const double first = std::floor(box.lo[a] / cell_km_), last = std::floor(box.hi[a] / cell_km_);
      cells *= last - first + 1.0;
    }
    if (!(cells <= static_cast<double>(kMostCellsPerBox))) {
      large_.push_back(m);
      is_large_[m] = 1;
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      lo[a] = cell_index(box.lo[a], cell_km_);
      hi[a] = cell_index(box.hi[a], cell_km_);
    }
    for (std::int64_t i = lo[0]; i <= hi[0]; ++i) {
      for (std::int64_t j = lo[1]; j <= hi[1]; ++j) {
        for (std::int64_t c = lo[2]; c <= hi[2]; ++c) unsorted_.push_back({pack(i, j, c), m});
      }
    }
  }

  // Counting sort by a hash of the cell: equal cells become adjacent runs
  // inside their bucket; other cells sharing the bucket are skipped by the
  // cell comparison of the pair test.
  std::uint32_t buckets = 1;
  while (buckets < unsorted_.size()) buckets <<= 1;
  const std::uint32_t mask = buckets - 1;
  bucket_start_.assign(buckets + 1, 0);
  for (const Entry& e : unsorted_) ++bucket_start_[bucket_of(e.cell, mask) + 1];
  for (std::uint32_t b = 0; b < buckets; ++b) bucket_start_[b + 1] += bucket_start_[b];
  entries_.resize(unsorted_.size());
  std::vector<std::uint32_t>& next = scratch_;
  next.assign(bucket_start_.begin(), bucket_start_.end() - 1);
  for (const Entry& e : unsorted_) entries_[next[bucket_of(e.cell, mask)]++] = e;
}

}  // namespace qv::screening
