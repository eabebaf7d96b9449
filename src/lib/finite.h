// Results that must be finite: a reading that would be NaN or infinite (from
// non-finite inputs or an overflow) is a failure naming it, never an answer.
#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>

#include "lib/number_text.h"
#include "lib/result.h"

namespace qv {

// One test per value and no early exit, so that loops over many values
// compile without a branch each.
inline bool all_finite(std::span<const double> values) {
  bool finite = true;
  for (double v : values) finite &= std::fabs(v) <= std::numeric_limits<double>::max();
  return finite;
}

inline bool all_finite(std::initializer_list<double> values) {
  return all_finite(std::span<const double>(values.begin(), values.size()));
}

inline Result<double> finite_value(double value, const std::string& what) {
  if (!std::isfinite(value)) {
    return fail(what + " is not a finite number (got " + number_text(value) + ")",
                ErrorKind::InvalidValue);
  }
  return value;
}

// `value` when its `components` are all finite; otherwise a failure naming `what`.
template <class T>
Result<T> finite_components(T value, std::initializer_list<double> components,
                            const std::string& what) {
  if (!all_finite(components)) {
    return fail(what + " has components that are not finite numbers", ErrorKind::InvalidValue);
  }
  return value;
}

}  // namespace qv
