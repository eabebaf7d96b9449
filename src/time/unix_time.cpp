/*
 * Converts between Epoch and Unix-style tick counts. unix_ticks moves the epoch to UTC, splits its
 * day count since 1970 into whole days and a fraction, and scales each part before adding them.
 * utc_epoch_from_unix goes the other way, from days and nanoseconds.
 */
#include "time/unix_time.h"

#include <cmath>

namespace qv {

Result<std::int64_t> unix_ticks(const Epoch& epoch, std::int64_t ticks_per_day) {
  auto utc = epoch.to_system(TimeSystem::UTC);
  if (!utc) return utc.error();
  // Whole days and the fraction apart, so the fraction keeps its digits.
  const double days = utc->days_since_1950 - kUnixEpochDaysSince1950;
  // floor rather than truncation keeps the fraction in [0, 1) before 1970 too: for example, -1.25
  // days gives whole -2 and fraction 0.75.
  const double whole = std::floor(days);
  const double per_day = static_cast<double>(ticks_per_day);
  // 2^62 ticks leaves room for the rounded fraction's day.
  if (!(std::fabs(whole) * per_day < 4.611686018427388e18)) {
    return fail("epoch " + std::to_string(epoch.days_since_1950) +
                    " is outside the span a datetime can hold",
                ErrorKind::InvalidValue);
  }
  return static_cast<std::int64_t>(whole) * ticks_per_day +
         std::llround((days - whole) * per_day);
}

Epoch utc_epoch_from_unix(std::int64_t days, std::int64_t nanoseconds) {
  // Integer division and % truncate toward zero, so negative nanoseconds stay negative and land
  // before the day count.
  days += nanoseconds / kNanosecondsPerDay;
  nanoseconds %= kNanosecondsPerDay;
  return Epoch{kUnixEpochDaysSince1950 + static_cast<double>(days) +
                   static_cast<double>(nanoseconds) / static_cast<double>(kNanosecondsPerDay),
               TimeSystem::UTC};
}

}  // namespace qv
