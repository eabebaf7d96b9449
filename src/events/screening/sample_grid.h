// Many satellites sampled on one time grid, held block by block in
// contiguous arrays: the input of the catalog-scale screening.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "saal/saal.h"

namespace qv::screening {

// Grid times start + k * step for k < count - 1, then the window's end
// itself, so the last interval may be shorter. Day counts are raw (read as
// UTC by SGP4).
struct SampleGrid {
  double start_day = 0.0;
  double end_day = 0.0;
  double step_days = 0.0;
  std::size_t count = 0;  // samples, at least 2

  // Fails (count 0) when the window is not a forward span.
  static SampleGrid over(double start_day, double end_day, double step_days);
  double day(std::size_t k) const {
    return k + 1 == count ? end_day : start_day + static_cast<double>(k) * step_days;
  }
  std::size_t intervals() const { return count - 1; }
};

// A state of one satellite at one grid time, TEME km and km/s.
struct Sample {
  double r[3];
  double v[3];
};

// Samples first..last (inclusive) of every satellite, time-major: the
// satellites at one grid time are adjacent, as the per-interval searches
// read them. A sample whose propagation failed is marked unusable.
class SampleBlock {
 public:
  // The satellites are packed once into a prepared batch set.
  explicit SampleBlock(const std::vector<saal::Key>& keys);
  ~SampleBlock();
  SampleBlock(const SampleBlock&) = delete;
  SampleBlock& operator=(const SampleBlock&) = delete;

  // Propagates every satellite over the block, one batch call per grid
  // time, the times spread over the worker pool.
  void fill(const SampleGrid& grid, std::size_t first, std::size_t last);

  std::size_t first() const { return first_; }
  std::size_t last() const { return last_; }
  const Sample& at(std::size_t k, std::size_t satellite) const {
    return samples_[(k - first_) * satellites_ + satellite];
  }
  bool usable(std::size_t k, std::size_t satellite) const {
    return usable_[(k - first_) * satellites_ + satellite] != 0;
  }

 private:
  saal::Key set_ = 0;  // 0 when the layer refused the set: nothing is usable
  std::size_t first_ = 0;
  std::size_t last_ = 0;
  std::size_t satellites_ = 0;
  std::vector<Sample> samples_;
  std::vector<std::uint8_t> usable_;
};

// One satellite's samples at the grid times `indices` (ascending), by the
// batch kernel's one-satellite path: bit for bit what a SampleBlock holds
// there (a state does not depend on the other lanes of its batch).
// usable[i] is 0 where the propagation failed.
void sample_at(saal::Key key, const SampleGrid& grid, const std::vector<std::size_t>& indices,
               std::vector<Sample>& samples, std::vector<std::uint8_t>& usable);

}  // namespace qv::screening
