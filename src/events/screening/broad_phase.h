// The broad phase of one grid interval. Each satellite's chord box, grown
// by its chord error and half the threshold, is hashed into a uniform grid
// of cells. Two satellites may come within the threshold during the
// interval only if their boxes overlap: their paths stay within the chord
// error of their chords, so disjoint grown boxes keep them at least the
// threshold apart. Within a cell, the chords of every pair are tested in
// single precision, many at once (near_chords.h); boxes are stored in single
// precision, rounded outwards.
// (Cutting chords into sub-chords, and cells of one box size, both measured
// slower on a 30 000-object catalog: more entries cost more than the
// pair tests they save.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "events/screening/near_chords.h"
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
  // overlap and whose chords may come within the threshold; a pair may be
  // visited more than once.
  template <class Visit>
  void for_each_near_pair(const Visit& visit) const {
    const ChordColumns columns{sx_.data(), sy_.data(), sz_.data(), ex_.data(),
                               ey_.data(), ez_.data(), reach_.data()};
    thread_local std::vector<std::uint8_t> marks;
    std::vector<std::uint8_t>& mark = marks;
    for (std::size_t r = 0; r + 1 < run_start_.size(); ++r) {
      const std::uint32_t begin = run_start_[r], end = run_start_[r + 1];
      if (mark.size() < end - begin + kNearChordsBlock) mark.resize(end - begin + kNearChordsBlock);
      for (std::uint32_t x = begin; x + 1 < end; ++x) {
        mark_near_chords(columns, x, end, mark.data());
        const Box& p = boxes_[entry_box_[x]];
        for (std::uint32_t y = x + 1; y < end; ++y) {
          if (mark[y - x - 1] == 0) continue;
          const std::uint32_t a = entry_box_[x], b = entry_box_[y];
          if (!overlap(p, boxes_[b])) continue;
          // A pair sharing several cells is reported from one: the cell
          // holding the low corner of the boxes' intersection.
          if (entry_cell_[x] != low_corner_cell(a, b)) continue;
          visit_ordered(visit, a, b);
        }
      }
    }
    // Boxes too large to hash meet every box directly.
    for (const std::uint32_t l : large_) {
      for (std::uint32_t m = 0; m < boxes_.size(); ++m) {
        if (m == l || (is_large_[m] && m < l) || !overlap(boxes_[l], boxes_[m])) continue;
        visit_ordered(visit, l, m);
      }
    }
  }

 private:
  // A box's entry in one cell, before sorting.
  struct Entry {
    std::uint64_t cell;
    std::uint32_t box;  // the member's position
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
  std::uint64_t low_corner_cell(std::uint32_t a, std::uint32_t b) const;
  void hash_boxes();
  void sort_entries();
  void fill_runs();

  double inverse_cell_ = 1.0;
  std::vector<Chord> chords_;
  std::vector<Box> boxes_;  // empty (lo > hi) for unusable members
  std::vector<std::array<std::int32_t, 3>> low_cell_;  // cell of each box's low corner
  std::vector<std::array<float, 7>> near_;  // single-precision chord and reach of each box
  std::vector<Entry> unsorted_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> bucket_start_;
  std::vector<std::uint32_t> scratch_;
  // The sorted entries, as columns; runs of one cell are adjacent.
  std::vector<float> sx_, sy_, sz_, ex_, ey_, ez_, reach_;
  std::vector<std::uint64_t> entry_cell_;
  std::vector<std::uint32_t> entry_box_;
  std::vector<std::uint32_t> run_start_;
  std::vector<std::uint32_t> large_;
  std::vector<std::uint8_t> is_large_;
};

}  // namespace qv::screening
