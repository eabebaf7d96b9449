// Epochs read as Unix time (the count of datetime and datetime64): ticks
// since 1970-01-01 00:00 UTC with every day 86 400 s long, as the UTC day
// count since 1950 also has them, so a leap second has no reading of its own.
#pragma once

#include <cstdint>

#include "lib/result.h"
#include "time/epoch.h"

namespace qv {

// Day 1.0 of the count since 1950 is 1950-01-01 00:00; 1970-01-01 is 7306.
inline constexpr double kUnixEpochDaysSince1950 = 7306.0;
inline constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;
inline constexpr std::int64_t kNanosecondsPerDay = 86'400'000'000'000;

// The UTC reading of `epoch` in ticks of 1 / `ticks_per_day` day since
// 1970, rounded to the nearest tick. A TAI epoch is converted to UTC first;
// UT1 and TT epochs have no conversion to UTC and fail with the conversion
// text. Fails too when the count does not fit 64-bit ticks.
Result<std::int64_t> unix_ticks(const Epoch& epoch, std::int64_t ticks_per_day);

// The UTC epoch `days` whole days plus `nanoseconds` after 1970-01-01 00:00.
Epoch utc_epoch_from_unix(std::int64_t days, std::int64_t nanoseconds);

}  // namespace qv
