/*
 * Builds TimeSpan values from counts of days, hours, minutes or seconds by multiplying by the
 * header's days-per-unit factors, and checks readings taken in other units. A shared helper
 * rejects non-finite amounts for every constructor. finite_reading is the matching check on the
 * way out, applied after a reading has been scaled up.
 */
#include "time/time_span.h"

#include <cmath>
#include <string>

#include "lib/number_text.h"

namespace qv {
namespace {

// The check runs on the amount, not the product: every factor is at most 1.0, so a finite amount
// cannot overflow here. For example, 36 hours times 1/24 gives 1.5 days.
Result<TimeSpan> finite_span(double amount, double days_per_unit, const char* unit) {
  if (!std::isfinite(amount)) {
    return fail(std::string("TimeSpan ") + unit + " must be finite (got " + std::to_string(amount) +
                    ")",
                ErrorKind::InvalidValue);
  }
  return TimeSpan{amount * days_per_unit};
}

}  // namespace

// Scaling up to smaller units can overflow even when days is finite. For example, 1e304 days times
// 86400 exceeds the largest double and reads as infinity.
Result<double> TimeSpan::finite_reading(double reading, const char* unit) const {
  if (!std::isfinite(reading)) {
    return fail("TimeSpan of " + number_text(days) + " days has no finite count of " + unit,
                ErrorKind::InvalidValue);
  }
  return reading;
}

Result<TimeSpan> TimeSpan::from_days(double days) { return finite_span(days, 1.0, "days"); }

Result<TimeSpan> TimeSpan::from_hours(double hours) {
  return finite_span(hours, kDaysPerHour, "hours");
}

Result<TimeSpan> TimeSpan::from_minutes(double minutes) {
  return finite_span(minutes, kDaysPerMinute, "minutes");
}

Result<TimeSpan> TimeSpan::from_seconds(double seconds) {
  return finite_span(seconds, kDaysPerSecond, "seconds");
}

}  // namespace qv
