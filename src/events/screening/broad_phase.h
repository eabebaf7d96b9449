// The broad phase of one grid interval: each satellite's chord box, grown
// by its chord error and half the threshold, hashed into a uniform grid of
// cells; pairs whose boxes overlap are the only ones that may come within
// the threshold (two disjoint grown boxes keep their chords, and so the
// paths, at least the threshold apart).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "events/screening/sample_grid.h"

namespace qv::screening {

struct Box {
  double lo[3];
  double hi[3];
};

class BroadPhase {
 public:
  // Boxes of the satellites listed in `members` over interval k -> k+1;
  // `errors` receives each member's chord error (km).
  void build(const SampleBlock& block, std::size_t k, double seconds, double threshold_km,
             const std::vector<std::uint32_t>& members, std::vector<double>& errors);

  // Calls visit(a, b) once for every overlapping pair of member positions
  // a < b (indices into `members`).
  template <class Visit>
  void for_each_overlap(const Visit& visit) const {
    for (std::size_t bucket = 0; bucket + 1 < bucket_start_.size(); ++bucket) {
      const std::uint32_t begin = bucket_start_[bucket], end = bucket_start_[bucket + 1];
      for (std::uint32_t x = begin; x < end; ++x) {
        for (std::uint32_t y = x + 1; y < end; ++y) {
          const Entry& p = entries_[x];
          const Entry& q = entries_[y];
          if (p.cell != q.cell || !overlap(boxes_[p.box], boxes_[q.box])) continue;
          // A pair sharing several cells is reported from one: the cell
          // holding the low corner of the boxes' intersection.
          if (p.cell != low_corner_cell(boxes_[p.box], boxes_[q.box])) continue;
          visit_ordered(visit, p.box, q.box);
        }
      }
    }
    // Boxes too large to hash meet every other box directly.
    for (std::size_t x = 0; x < large_.size(); ++x) {
      const std::uint32_t l = large_[x];
      for (std::uint32_t m = 0; m < boxes_.size(); ++m) {
        if (m == l || (is_large_[m] && m < l) || !overlap(boxes_[l], boxes_[m])) continue;
        visit_ordered(visit, l, m);
      }
    }
  }

 private:
  struct Entry {
    std::uint64_t cell;
    std::uint32_t box;
  };

  template <class Visit>
  static void visit_ordered(const Visit& visit, std::uint32_t a, std::uint32_t b) {
    if (a < b) {
      visit(a, b);
    } else {
      visit(b, a);
    }
  }
  static bool overlap(const Box& a, const Box& b) {
    return a.lo[0] <= b.hi[0] && b.lo[0] <= a.hi[0] && a.lo[1] <= b.hi[1] && b.lo[1] <= a.hi[1] &&
           a.lo[2] <= b.hi[2] && b.lo[2] <= a.hi[2];
  }
  std::uint64_t cell_of(double x, double y, double z) const;
  std::uint64_t low_corner_cell(const Box& a, const Box& b) const;

  double cell_km_ = 1.0;
  std::vector<Box> boxes_;
  std::vector<Entry> unsorted_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> bucket_start_;
  std::vector<std::uint32_t> scratch_;
  std::vector<std::uint32_t> large_;
  std::vector<std::uint8_t> is_large_;
};

}  // namespace qv::screening
