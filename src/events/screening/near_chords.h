// The broad phase's inner test in single precision: of the chords that
// share a grid cell, which pairs may come within their reach of each other.
// It is the chord bound of pair_search.h, computed for many pairs at once
// in vector registers. Each member's reach carries a slack that covers the
// rounding of its coordinates to single precision and of the arithmetic, so
// the test passes every pair the double-precision bound passes; the pairs it
// marks are then tested in double precision.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::screening {

// Entries are tested in blocks of this many; the columns hold this many
// padding entries past the last one, and the marks this many past a run.
constexpr std::size_t kNearChordsBlock = 16;

// The chords of the entries of a cell run, one column per coordinate, in
// km: start (sx, sy, sz), end (ex, ey, ez), and reach, the member's chord
// error plus half the threshold plus its rounding slack.
struct ChordColumns {
  const float* sx;
  const float* sy;
  const float* sz;
  const float* ex;
  const float* ey;
  const float* ez;
  const float* reach;
};

// A member's reach (km) in single precision, from `grow_km` (its chord
// error plus half the threshold) and the largest magnitude of its chord's
// coordinates: rounded up, with the slack the single-precision test needs.
float near_chord_reach(double grow_km, double magnitude_km);

// mark[j - first - 1] = 1 when the chords of entries `first` and j, for j in
// (first, end), may come within the sum of their reaches; 0 otherwise. Marks
// up to the next whole block past the run are written too, and mean nothing.
void mark_near_chords(const ChordColumns& c, std::uint32_t first, std::uint32_t end,
                      std::uint8_t* mark);

}  // namespace qv::screening
