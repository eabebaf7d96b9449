/*
 * Implements Epoch on top of the saal time layer. The constructors turn a day count, DTG text or
 * calendar fields into a count tagged with a time system. The readers pass the stored count
 * straight back to the layer. Only to_system converts between systems, and the Greenwich angles
 * and days_since call it before they read. Layer results are checked against sentinels (NaN, an
 * empty text buffer, month 0, day 0, the -1.0 marker) and turned into Result errors, so a caller
 * never receives a sentinel as data.
 */
#include "time/epoch.h"

#include <array>
#include <cmath>
#include <cstring>

#include "enums/enum_info.h"
#include "lib/number_text.h"
#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {
namespace {

// The conversion marker: a converted count of exactly -1.0 is unsupported.
constexpr double kUnsupported = -1.0;

// Half a millisecond in days, since a day is 86400 s: about 5.79e-9 days.
constexpr double kHalfMillisecondDays = 0.0005 / 86400.0;

// Runs one of the layer's DTG writers into a zeroed buffer. A writer that leaves the first
// character at zero produced no text, and that is reported as a failure rather than returned as an
// empty string.
Result<std::string> dtg_text(void (*writer)(char*, double), double days) {
  std::array<char, saal::kTextBufferSize> buffer{};
  writer(buffer.data(), days);
  if (buffer[0] == '\0') return saal_failure(ErrorKind::InvalidValue);
  return std::string(buffer.data());
}

// Shared by to_time_components and to_iso, so both split a count into calendar fields the same
// way.
Result<TimeComponents> components_of(double days) {
  TimeComponents c;
  saal::UTCToTimeComps2(&c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second, days);
  if (c.month == 0) return saal_failure(ErrorKind::InvalidValue);  // no date has month 0
  return c;
}

// from_days_since_1950, plus and minus all pass through here. A sum such as 1e308 + 1e308
// (infinity) therefore fails instead of producing an epoch.
Result<Epoch> finite_epoch(double days, TimeSystem system) {
  if (!std::isfinite(days)) {
    return fail("Epoch day count must be finite (got " + std::to_string(days) + ")",
                ErrorKind::InvalidValue);
  }
  return Epoch{days, system};
}

}  // namespace

Result<Epoch> Epoch::from_days_since_1950(double days_since_1950, TimeSystem time_system) {
  return finite_epoch(days_since_1950, time_system);
}

Result<Epoch> Epoch::from_dtg(std::string_view dtg, TimeSystem time_system) {
  // Only the first bytes that fit the layer's text buffer are read.
  dtg = dtg.substr(0, saal::kTextLength);
  // A zero byte would end the C text early and the rest would be dropped without notice, so text
  // containing one is refused.
  if (dtg.find('\0') != std::string_view::npos) {
    return fail("DTG text contains a zero character", ErrorKind::InvalidValue);
  }
  // Zeroed before the copy, so every byte after the copied text is zero.
  std::array<char, saal::kTextBufferSize> buffer{};
  std::memcpy(buffer.data(), dtg.data(), dtg.size());
  const double days = saal::DTGToUTC(buffer.data());
  // The layer reports unreadable text as NaN.
  if (std::isnan(days)) return saal_failure(ErrorKind::InvalidValue);
  return Epoch{days, time_system};
}

Result<Epoch> Epoch::from_time_components(const TimeComponents& c, TimeSystem time_system) {
  // NaN is the layer's answer for an impossible reading such as month 13.
  const double days = saal::TimeComps2ToUTC(c.year, c.month, c.day, c.hour, c.minute, c.second);
  if (std::isnan(days)) return saal_failure(ErrorKind::InvalidValue);
  return Epoch{days, time_system};
}

Result<Epoch> Epoch::to_system(TimeSystem target) const {
  const double d = days_since_1950;
  // Starting at the marker makes every unlisted case fall through to the error below. That covers
  // sources with no branch (UT1, TT) and a pair that only breaks, such as TAI to TT.
  double converted = kUnsupported;
  if (time_system == TimeSystem::UTC) {
    switch (target) {
      case TimeSystem::UTC: converted = d; break;
      case TimeSystem::TAI: converted = saal::UTCToTAI(d); break;
      case TimeSystem::UT1: converted = saal::UTCToUT1(d); break;
      case TimeSystem::TT: converted = saal::UTCToET(d); break;
    }
  } else if (time_system == TimeSystem::TAI) {
    switch (target) {
      case TimeSystem::UTC: converted = saal::TAIToUTC(d); break;
      case TimeSystem::TAI: converted = d; break;
      case TimeSystem::UT1: converted = saal::TAIToUT1(d); break;
      case TimeSystem::TT: break;
    }
  }
  if (converted == kUnsupported) {
    return fail(std::string(enum_text(time_system)) + " to " + std::string(enum_text(target)) +
                " conversion not supported",
                ErrorKind::Unsupported);
  }
  // The converted count is tagged with the target, so the new epoch reads in that system.
  return Epoch{converted, target};
}

Result<double> Epoch::day_of_year() const {
  int year = 0;
  double day = 0.0;
  // The layer splits the count into a year and a day of that year; only the day is returned.
  saal::UTCToYrDays(&year, &day, days_since_1950);
  if (day == 0.0) return saal_failure(ErrorKind::InvalidValue);  // days of the year start at 1
  return day;
}

// The four DTG forms differ only in the layer writer passed to dtg_text. The count is read as
// stored, whatever its time system.
Result<std::string> Epoch::to_dtg_20() const { return dtg_text(saal::UTCToDTG20, days_since_1950); }
Result<std::string> Epoch::to_dtg_19() const { return dtg_text(saal::UTCToDTG19, days_since_1950); }
Result<std::string> Epoch::to_dtg_17() const { return dtg_text(saal::UTCToDTG17, days_since_1950); }
Result<std::string> Epoch::to_dtg_15() const { return dtg_text(saal::UTCToDTG15, days_since_1950); }

Result<TimeComponents> Epoch::to_time_components() const {
  return components_of(days_since_1950);
}

Result<std::string> Epoch::to_iso() const {
  // Half a millisecond on, then the seconds cut to whole milliseconds: the
  // reading rounds as one value and carries into the minute, day and year.
  auto c = components_of(days_since_1950 + kHalfMillisecondDays);
  if (!c) return c.error();
  TimeComponents rounded = *c;
  // Example: 12:00:59.9996 becomes 12:01:00.0001 after the half millisecond, and the cut gives
  // 12:01:00.000. Rounding 59.9996 alone in the seconds field would have printed 60.000.
  rounded.second = std::floor(rounded.second * 1000.0) / 1000.0;
  // The ISO grammar splits the date at every '-', so a negative year would
  // print as text that does not read back.
  if (rounded.year < 0) {
    return fail("year " + std::to_string(rounded.year) +
                " has no ISO text that reads back (the year cannot be negative)",
                ErrorKind::InvalidValue);
  }
  return rounded.to_iso();
}

Result<double> Epoch::to_fk4_greenwich_angle() const {
  // An epoch whose system cannot reach UT1 fails here. Its conversion message is kept, but the
  // kind becomes MalformedInput.
  auto ut1 = to_system(TimeSystem::UT1);
  if (!ut1) return fail(ut1.message(), ErrorKind::MalformedInput);
  const double angle = saal::ThetaGrnwchFK4(ut1->days_since_1950);
  if (std::isnan(angle)) return saal_failure(ErrorKind::InvalidValue);
  return angle;
}

Result<double> Epoch::to_fk5_greenwich_angle() const {
  auto ut1 = to_system(TimeSystem::UT1);
  if (!ut1) return fail(ut1.message(), ErrorKind::MalformedInput);
  const double angle = saal::ThetaGrnwchFK5(ut1->days_since_1950);
  if (std::isnan(angle)) return saal_failure(ErrorKind::InvalidValue);
  return angle;
}

Result<Epoch> Epoch::plus(const TimeSpan& span) const {
  // The span's days are added in the epoch's own system with no conversion, and the result keeps
  // that system.
  return finite_epoch(days_since_1950 + span.days, time_system);
}

Result<Epoch> Epoch::minus(const TimeSpan& span) const {
  return finite_epoch(days_since_1950 - span.days, time_system);
}

Result<double> Epoch::days_since(const Epoch& other) const {
  // Two epochs in one system need no conversion (UT1 and TT have none at all).
  double other_days = other.days_since_1950;
  // Example: this UTC 27030.5 and another UTC 27030.0 skip conversion and give 0.5, so the result
  // is positive when this epoch is later. A TAI other is first converted to UTC.
  if (other.time_system != time_system) {
    auto converted = other.to_system(time_system);
    if (!converted) return fail(converted.message(), ErrorKind::MalformedInput);
    other_days = converted->days_since_1950;
  }
  const double days = days_since_1950 - other_days;
  // Two finite counts can still differ by infinity, for example 1e308 and -1e308.
  if (!std::isfinite(days)) {
    return fail("Epoch difference of day counts " + number_text(days_since_1950) + " and " +
                number_text(other_days) + " is not a finite span",
                ErrorKind::InvalidValue);
  }
  return days;
}

}  // namespace qv
