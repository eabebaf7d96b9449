/*
 * Turns TimeComponents into ISO text and back. from_iso splits the text at 'T', then the date at
 * '-' and the time at ':', and drops every 'Z'. It refuses a UTC offset, reads year to minute as
 * 32-bit integers and the seconds as a float. Each failure becomes a MalformedInput error that
 * quotes the text. No range check is made on the values. to_iso prints them zero-padded with three
 * decimals of seconds, repr shows the seconds in shortest fixed form, and equality allows a
 * difference below one machine epsilon in the seconds.
 */
#include "time/time_components.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace qv {
namespace {

// Keeps empty pieces and yields one more piece than there are separators. "2024--01" gives "2024",
// "" and "01", and empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

// Removes every 'Z' wherever it stands, so "12:00:00Z" reads like "12:00:00".
std::string without_z(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != 'Z') out.push_back(c);
  }
  return out;
}

// A sign inside the seconds field that is not an exponent's: "00+01", "00-05".
bool has_utc_offset(std::string_view seconds) {
  // Starts at index 1, so a sign leading the seconds is not taken as an offset. Example:
  // "12:00:00+00:00" splits at ':' into a third piece "00+00", which is caught here; "1e-5" is
  // not, since its '-' follows 'e'.
  for (std::size_t i = 1; i < seconds.size(); ++i) {
    const bool sign = seconds[i] == '+' || seconds[i] == '-';
    if (sign && seconds[i - 1] != 'e' && seconds[i - 1] != 'E') return true;
  }
  return false;
}

// An optional sign ("+", or "-" where allowed) and one or more ASCII digits.
std::optional<std::int32_t> read_integer(std::string_view field, bool minus_allowed) {
  bool negative = false;
  // from_iso allows a minus only for hour and minute; a '-' in a date field would already have
  // been split away.
  if (!field.empty() && (field.front() == '+' || (minus_allowed && field.front() == '-'))) {
    negative = field.front() == '-';
    field.remove_prefix(1);
  }
  if (field.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // The bound is max + 1 so that "-2147483648" can be read, and the check after negation then
    // refuses "2147483648". Stopping early also keeps a long digit string from overflowing the
    // int64.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// A decimal float with optional sign, fraction and exponent, or the texts of
// infinity and not-a-number; nothing else, no blanks.
std::optional<double> read_seconds(std::string_view field) {
  bool negative = false;
  // std::from_chars takes no leading '+', so the sign is removed here and applied at the end. A
  // second sign, as in "+-1", is refused below.
  if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
    negative = field.front() == '-';
    field.remove_prefix(1);
  }
  if (field.empty() || field.front() == '+' || field.front() == '-') return std::nullopt;
  double value = 0.0;
  // from_chars also accepts "inf", "infinity" and "nan" in any case, which is how those texts get
  // through.
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // Text that is not fully consumed is refused, including text from_chars cannot start reading.
  if (end != field.data() + field.size()) return std::nullopt;
  // A well-formed number beyond the float range reads as infinity or zero.
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value unset when the number is out of range, so strtod rereads the
    // unsigned text. "1e400" gives infinity, and "1e-400" gives zero or a subnormal.
    value = std::strtod(std::string(field).c_str(), nullptr);
  } else if (ec != std::errc{}) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Control characters are escaped: a zero byte would cut the message short.
std::string quoted(std::string_view text) {
  // At most 64 characters are shown, with "..." after longer text. Each control byte becomes four
  // characters, such as \x09 for a tab.
  constexpr std::size_t kShown = 64;
  std::string out = "'";
  for (char c : text.substr(0, kShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  if (text.size() > kShown) out += "...";
  return out + "'";
}

Error iso_error(std::string_view text, const std::string& why) {
  return fail("Invalid ISO time " + quoted(text) + ": " + why, ErrorKind::MalformedInput);
}

}  // namespace

std::string TimeComponents::to_iso() const {
  // The length is measured first, so no fixed buffer limits wide years or large seconds. Example:
  // 2024, 1, 2, 3, 4, 5.5 gives "2024-01-02T03:04:05.500", 23 characters.
  const int n = std::snprintf(nullptr, 0, "%04d-%02d-%02dT%02d:%02d:%06.3f", year, month, day,
                              hour, minute, second);
  std::string text(static_cast<std::size_t>(n), '\0');
  std::snprintf(text.data(), text.size() + 1, "%04d-%02d-%02dT%02d:%02d:%06.3f", year, month, day,
                hour, minute, second);
  return text;
}

Result<TimeComponents> TimeComponents::from_iso(std::string_view text) {
  // Fewer than two pieces means there is no 'T' at all. A second 'T' gives a third piece, which is
  // not read.
  const auto halves = split(text, 'T');
  if (halves.size() < 2) {
    // The two common near misses get a message that says what to write.
    if (text.find(' ') != std::string_view::npos) {
      return iso_error(text, "date and time are separated by 'T', not a space");
    }
    return iso_error(text, "no 'T' between date and time (a date alone needs 'T00:00:00')");
  }
  const auto date = split(halves[0], '-');
  if (date.size() < 3) return iso_error(text, "the date needs year-month-day");
  const std::string time_text = without_z(halves[1]);
  const auto time = split(time_text, ':');
  if (time.size() < 3) return iso_error(text, "the time needs hour:minute:second");
  // The epoch's time system is given beside the text, so an offset from UTC
  // would contradict or duplicate it; it is refused, not ignored.
  if (has_utc_offset(time[2])) {
    return iso_error(text, "a UTC offset is not read: the time system is given separately "
                           "(drop the offset, or end the time with 'Z')");
  }

  static constexpr const char* kNames[] = {"year", "month", "day", "hour", "minute"};
  const std::string_view fields[] = {date[0], date[1], date[2], time[0], time[1]};
  std::int32_t values[5] = {};
  for (int i = 0; i < 5; ++i) {
    // Indices 3 and 4 are hour and minute, the only fields allowed a minus.
    const auto v = read_integer(fields[i], i >= 3);
    if (!v) return iso_error(text, std::string(kNames[i]) + " " + quoted(fields[i]) +
                                       " is not a 32-bit integer");
    values[i] = *v;
  }
  const auto second = read_seconds(time[2]);
  if (!second) return iso_error(text, "second " + quoted(time[2]) + " is not a number");
  return TimeComponents{values[0], values[1], values[2], values[3], values[4], *second};
}

std::string TimeComponents::repr() const {
  char number[512];
  // Fixed notation with the shortest digits: 5.5 prints "5.5", not to_string's "5.500000". The
  // 512-byte buffer fits any finite double in fixed form, and to_string is the fallback if
  // to_chars reports an error.
  const auto [end, ec] = std::to_chars(number, number + sizeof number, second,
                                       std::chars_format::fixed);
  const std::string seconds = ec == std::errc{} ? std::string(number, end) : std::to_string(second);
  return "TimeComponents(year=" + std::to_string(year) + ", month=" + std::to_string(month) +
         ", day=" + std::to_string(day) + ", hour=" + std::to_string(hour) +
         ", minute=" + std::to_string(minute) + ", second=" + seconds + ")";
}

bool TimeComponents::operator==(const TimeComponents& other) const {
  // The seconds tolerance is absolute, about 2.2e-16. For seconds of 1 or more, only identical
  // values pass.
  return year == other.year && month == other.month && day == other.day && hour == other.hour &&
         minute == other.minute &&
         std::fabs(second - other.second) < std::numeric_limits<double>::epsilon();
}

}  // namespace qv
