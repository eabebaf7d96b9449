#include "events/screening/sample_grid.h"

#include <algorithm>
#include <cmath>

#include "lib/worker_pool.h"

namespace qv::screening {

SampleGrid SampleGrid::over(double start_day, double end_day, double step_days) {
  SampleGrid grid{start_day, end_day, step_days, 0};
  const double span = end_day - start_day;
  if (!(span > 0.0) || !(step_days > 0.0)) return grid;
  // Intervals of at most one step; a last piece shorter than a microsecond
  // joins the one before it.
  const double whole = std::ceil(span / step_days - 1e-6 / 86400.0 / step_days);
  grid.count = static_cast<std::size_t>(std::max(1.0, whole)) + 1;
  return grid;
}

void SampleBlock::fill(const std::vector<saal::Key>& keys, const SampleGrid& grid,
                       std::size_t first, std::size_t last) {
  first_ = first;
  last_ = last;
  satellites_ = keys.size();
  const std::size_t times = last - first + 1;
  samples_.resize(times * satellites_);
  usable_.assign(times * satellites_, 0);
  std::vector<double> days(times);
  for (std::size_t k = 0; k < times; ++k) days[k] = grid.day(first + k);

  pool::parallel_for(satellites_, [&](std::size_t i) {
    thread_local std::vector<double> columns;
    thread_local std::vector<int> errors;
    columns.resize(6 * times);
    errors.resize(times);
    double* c = columns.data();
    const int result = saal::Sgp4PropDs50UtcBatch(keys[i], static_cast<int>(times), days.data(),
                                                  c, c + times, c + 2 * times, c + 3 * times,
                                                  c + 4 * times, c + 5 * times, errors.data());
    // A call refused as a whole (an unknown key) reports failure with every
    // entry's code zero: none of its zero states is usable.
    if (result != 0 && std::all_of(errors.begin(), errors.end(), [](int e) { return e == 0; })) {
      std::fill(errors.begin(), errors.end(), 1);
    }
    for (std::size_t k = 0; k < times; ++k) {
      Sample& s = samples_[k * satellites_ + i];
      for (int axis = 0; axis < 3; ++axis) {
        s.r[axis] = c[axis * times + k];
        s.v[axis] = c[(axis + 3) * times + k];
      }
      usable_[k * satellites_ + i] = errors[k] == 0 ? 1 : 0;
    }
  });
}

}  // namespace qv::screening
