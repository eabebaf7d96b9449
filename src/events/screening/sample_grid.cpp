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

SampleBlock::SampleBlock(const std::vector<saal::Key>& keys)
    : set_(keys.empty() ? 0 : saal::Sgp4BatchSetCreate(static_cast<int>(keys.size()), keys.data())),
      satellites_(keys.size()) {}

SampleBlock::~SampleBlock() {
  if (set_ > 0) (void)saal::Sgp4BatchSetRemove(set_);
}

void SampleBlock::fill(const SampleGrid& grid, std::size_t first, std::size_t last) {
  first_ = first;
  last_ = last;
  const std::size_t times = last - first + 1;
  const std::size_t n = satellites_;
  samples_.resize(times * n);
  usable_.assign(times * n, 0);
  if (set_ <= 0 || n == 0) return;

  pool::parallel_for(times, [&](std::size_t t) {
    thread_local std::vector<double> columns;
    thread_local std::vector<int> errors;
    columns.resize(6 * n);
    errors.assign(n, 1);
    double* c = columns.data();
    // A failed call leaves the codes of the entries that failed non-zero;
    // one refused as a whole (no such set) leaves them all at 1.
    (void)saal::Sgp4BatchSetPropDs50Utc(set_, c, c + n, c + 2 * n, c + 3 * n, c + 4 * n,
                                        c + 5 * n, errors.data(), grid.day(first + t));
    Sample* out = &samples_[t * n];
    std::uint8_t* ok = &usable_[t * n];
    for (std::size_t i = 0; i < n; ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        out[i].r[axis] = c[axis * n + i];
        out[i].v[axis] = c[(axis + 3) * n + i];
      }
      ok[i] = errors[i] == 0 ? 1 : 0;
    }
  });
}

void sample_at(saal::Key key, const SampleGrid& grid, const std::vector<std::size_t>& indices,
               std::vector<Sample>& samples, std::vector<std::uint8_t>& usable) {
  const std::size_t n = indices.size();
  thread_local std::vector<double> days;
  thread_local std::vector<int> errors;
  days.resize(n);
  errors.assign(n, 1);
  for (std::size_t i = 0; i < n; ++i) days[i] = grid.day(indices[i]);
  samples.resize(n);
  usable.assign(n, 0);
  if (n == 0 || key == 0) return;
  static_assert(sizeof(Sample) == 6 * sizeof(double));
  const int result = saal::Sgp4PropDs50UtcBatchStates(
      key, static_cast<int>(n), days.data(), reinterpret_cast<double*>(samples.data()),
      errors.data());
  // A call refused as a whole (no such key) fails with every code 0.
  const bool refused =
      result != 0 && std::all_of(errors.begin(), errors.end(), [](int e) { return e == 0; });
  if (refused) return;
  for (std::size_t i = 0; i < n; ++i) usable[i] = errors[i] == 0 ? 1 : 0;
}

}  // namespace qv::screening
