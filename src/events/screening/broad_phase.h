// The broad phase of one grid interval. Each satellite's chord box, grown
// by its chord error and half the threshold, is hashed into a uniform grid
// of cells. Two satellites may come within the threshold during the
// interval only if their boxes overlap: their paths stay within the chord
// error of their chords, so disjoint grown boxes keep them at least the
// threshold apart. Boxes are stored in single precision, rounded outwards.
// (Cutting chords into sub-chords, and cells of one box size, both measured
// slower on a 30 000-object catalog: more entries cost more than the
// overlap tests they save.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "events/screening/sample_grid.h"

namespace qv::screening {

struct Box {
  float lo[3];
  float hi[3];
};

// One member's chord over the interval, kept compact for the pair tests.
struct Chord {
  double start[3];
  double end[3];
  double error_km;
};

class BroadPhase {
 public:
  // Chords and boxes of the satellites listed in `members` over interval
  // k -> k+1.
  void build(const SampleBlock& block, std::size_t k, double seconds, double threshold_km,
             const std::vector<std::uint32_t>& members);
  // The chord of the member at position m (error 0 for an unusable one).
  const Chord& chord(std::uint32_t m) const { return chords_[m]; }

  // Calls visit(a, b) for every pair of member positions a < b whose boxes
  // overlap; a pair may be visited more than once.
  template <class Visit>
  void for_each_overlap(const Visit& visit) const {
    const Entry* entries = entries_.data();
    const Box* boxes = boxes_.data();
    for (std::size_t bucket = 0; bucket + 1 < bucket_start_.size(); ++bucket) {
      const std::uint32_t begin = bucket_start_[bucket], end = bucket_start_[bucket + 1];
      for (std::uint32_t x = begin; x < end; ++x) {
        const Entry& p = entries[x];
        for (std::uint32_t y = x + 1; y < end; ++y) {
          const Entry& q = entries[y];
          if (p.cell != q.cell || !overlap(p.shape, q.shape)) continue;
          // A pair sharing several cells is reported from one: the cell
          // holding the low corner of the boxes' intersection.
          if (p.cell != low_corner_cell(p, q)) continue;
          visit_ordered(visit, p.box, q.box);
        }
      }
    }
    // Boxes too large to hash meet every box directly.
    for (const std::uint32_t l : large_) {
      for (std::uint32_t m = 0; m < boxes_.size(); ++m) {
        if (m == l || (is_large_[m] && m < l) || !overlap(boxes[l], boxes[m])) continue;
        visit_ordered(visit, l, m);
      }
    }
  }

 private:
  // The box is copied into each of its cell entries, so that the pair
  // tests read memory in order.
  struct Entry {
    std::uint64_t cell;
    std::uint32_t box;  // the member's position
    Box shape;
    std::int32_t low_cell[3];  // the cell coordinates of the box's low corner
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
  std::int64_t cell_index(float x) const;
  // Cell coordinates rise with position, so the intersection's low corner
  // lies in the cell of the larger low-corner coordinates.
  static std::uint64_t low_corner_cell(const Entry& a, const Entry& b);

  double inverse_cell_ = 1.0;
  std::vector<Chord> chords_;
  std::vector<Box> boxes_;  // empty (lo > hi) for unusable members
  std::vector<Entry> unsorted_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> bucket_start_;
  std::vector<std::uint32_t> scratch_;
  std::vector<std::uint32_t> large_;
  std::vector<std::uint8_t> is_large_;
};

}  // namespace qv::screening
