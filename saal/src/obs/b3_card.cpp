/*
 * Converts B3 observation cards between 80-column text and B3Values, and converts B3Values to and
 * from the flat observation array. A Reader reads fields from a card that has been padded to full
 * width and keeps a message for the field that failed. A Writer starts from 80 blanks, fills in
 * fields and keeps the first span that does not fit. The observation type in column 75 decides,
 * through the has_* predicates, which spans read_b3 reads and which write_b3 fills. write_b3 also
 * enforces the angle, range and year limits that read_b3 applies.
 */
#include "b3_card.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "../timefunc/calendar.h"

namespace saal::obs {
namespace {

// read_b3 pads shorter input with blanks to this width, so every Span lies inside the text the
// Reader sees.
constexpr int kCardWidth = 80;

// Column span, 1-based inclusive.
struct Span {
  int first;
  int last;
};

// No span covers columns 38 and 74, so they are never read and the writer leaves them blank.
constexpr Span kClass{1, 1}, kSat{2, 6}, kSensor{7, 9}, kYear{10, 11}, kDay{12, 14},
    kHour{15, 16}, kMinute{17, 18}, kMillis{19, 23}, kElDec{24, 30}, kAzRa{31, 37},
    kRange{39, 45}, kRangeExp{46, 46}, kRangeRate{47, 53}, kElRate{54, 60}, kAzRate{61, 67},
    kRangeAccel{68, 73}, kType{75, 75}, kTrack{76, 76}, kAstat{77, 77}, kSiteTag{78, 80};
// These spans overlap the range-rate, rate and acceleration spans. They never collide because
// types 8 and 9, the only types with positions, carry none of those quantities.
constexpr Span kPos[3] = {{47, 55}, {56, 64}, {65, 73}};

// read_b3 and write_b3 use the same predicates, so a field is written only where it is read. For
// example, type 0 has range rate only, type 3 has angles, range and range rate, and type 4 adds
// the three rates. supported refuses types 6 and 7.
bool has_angles(int type) { return type >= 1 && type != 6 && type != 7; }
bool has_range(int type) { return type >= 2 && type <= 4; }
bool has_range_rate(int type) { return type == 0 || type == 3 || type == 4; }
bool has_rates(int type) { return type == 4; }
bool has_position(int type) { return type == 8 || type == 9; }
bool supported(int type) { return type >= 0 && type <= 9 && type != 6 && type != 7; }

// {24,30} gives "columns 24-30" and {75,75} gives "column 75".
std::string columns(Span s) {
  return s.first == s.last ? "column " + std::to_string(s.first)
                           : "columns " + std::to_string(s.first) + "-" + std::to_string(s.last);
}

// Every failing call overwrites error_, so when several fields are read before one check, the
// message names the last one that failed.
class Reader {
 public:
  explicit Reader(std::string_view card) : card_(card) {}

  // Unsigned digits, right-justified; blanks are allowed before them only.
  // An all-blank field reads as `blank_value` when given, else fails.
  std::optional<std::int64_t> digits(Span s, std::optional<std::int64_t> blank_value = {}) {
    const std::string_view f = card_.substr(s.first - 1, s.last - s.first + 1);
    std::size_t i = 0;
    while (i < f.size() && f[i] == ' ') ++i;
    if (i == f.size()) {
      if (!blank_value) error_ = "blank " + columns(s);
      return blank_value;
    }
    std::int64_t v = 0;
    // A blank after the first digit is not a digit, so "1 2" and "12 " fail while " 12" reads as
    // 12. No span is wider than 9 columns, so v cannot overflow.
    for (; i < f.size(); ++i) {
      if (f[i] < '0' || f[i] > '9') {
        error_ = "not a number in " + columns(s);
        return std::nullopt;
      }
      v = v * 10 + (f[i] - '0');
    }
    return v;
  }

  // A sign column ('+', '-' or blank) followed by digits with `decimals`
  // implied decimal places.
  std::optional<double> signed_fixed(Span s, int decimals) {
    // A blank sign reads as positive. The digits start one column later and may not be all blank.
    // For example, "-455000" in columns 24-30 gives 455000 / 10^4, negated to -45.5.
    const char sign = card_[s.first - 1];
    if (sign != '+' && sign != '-' && sign != ' ') {
      error_ = "bad sign in " + columns(s);
      return std::nullopt;
    }
    const auto v = digits({s.first + 1, s.last});
    if (!v) return std::nullopt;
    const double x = static_cast<double>(*v) / std::pow(10.0, decimals);
    return sign == '-' ? -x : x;
  }

  // With no sign column, "1234568" in columns 31-37 at 4 decimals reads as 123.4568.
  std::optional<double> fixed(Span s, int decimals) {
    const auto v = digits(s);
    if (!v) return std::nullopt;
    return static_cast<double>(*v) / std::pow(10.0, decimals);
  }

  const std::string& error() const { return error_; }
  void fail(std::string text) { error_ = std::move(text); }

 private:
  std::string_view card_;
  std::string error_;
};

// Fields that are never written stay blank. Each method returns false when its value cannot be
// written, and error_ keeps only the first such span, so the message names the earliest failure in
// call order.
class Writer {
 public:
  Writer() : card_(kCardWidth, ' ') {}

  bool digits(Span s, std::int64_t v) {
    const int width = s.last - s.first + 1;
    const std::string text = std::to_string(v);
    // Right-justifies the value: the 0-based start is the 1-based last column minus the text
    // length. For example, 4 in column 75 replaces index 74. Negative values and too many digits
    // fail.
    if (v < 0 || static_cast<int>(text.size()) > width) return fail(s);
    card_.replace(static_cast<std::size_t>(s.last) - text.size(), text.size(), text);
    return true;
  }

  bool zero_padded(Span s, std::int64_t v) {
    const int width = s.last - s.first + 1;
    std::string text = std::to_string(v);
    if (v < 0 || static_cast<int>(text.size()) > width) return fail(s);
    // Pads with leading zeros to the full width, so 42 in columns 2-6 becomes "00042".
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    card_.replace(static_cast<std::size_t>(s.first) - 1, text.size(), text);
    return true;
  }

  bool fixed(Span s, double value, int decimals) {
    if (!std::isfinite(value) || value < 0) return fail(s);
    // Rounds to the nearest unit of the last decimal, so 123.45678 at 4 decimals becomes 1234568.
    return zero_padded(s, std::llround(value * std::pow(10.0, decimals)));
  }

  bool signed_fixed(Span s, double value, int decimals) {
    if (!std::isfinite(value)) return fail(s);
    const std::int64_t units = std::llround(std::fabs(value) * std::pow(10.0, decimals));
    // A minus sign is written only when nonzero units remain. So -0.00001 at 4 decimals in columns
    // 24-30 becomes "+000000", not a negative zero.
    card_[static_cast<std::size_t>(s.first) - 1] = (value < 0 && units != 0) ? '-' : '+';
    return zero_padded({s.first + 1, s.last}, units);
  }

  void put(int column, char c) { card_[static_cast<std::size_t>(column) - 1] = c; }
  const std::string& card() const { return card_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(Span s) {
    if (error_.empty()) error_ = "value does not fit " + columns(s);
    return false;
  }

  std::string card_;
  std::string error_;
};

// This is the largest mantissa that columns 39-45 hold. write_b3 raises the exponent until the
// mantissa is no larger than this.
constexpr std::int64_t kMaxRangeMantissa = 9999999;

// Range in km of a mantissa with five implied decimals and a power of ten:
// the integer product is exact, so one rounding gives the same value for
// every spelling of the same range.
double range_of(std::int64_t mantissa, int exponent) {
  // For example, mantissa 1234567 with exponent 2 gives 123456700 / 1e5 = 1234.567 km. The
  // exponent is a single digit, so the product stays within int64.
  std::int64_t scaled = mantissa;
  for (int k = 0; k < exponent; ++k) scaled *= 10;
  return static_cast<double>(scaled) / 1e5;
}

bool valid_class(char c) { return c == 'U' || c == 'C' || c == 'S'; }

// Two-digit years cover 1957-2056.
std::int64_t full_year(std::int64_t yy) { return yy >= 57 ? 1900 + yy : 2000 + yy; }

}  // namespace

// out is assigned only after every check passes, so a refused card leaves it unchanged. spadoc_tag
// has no column and stays 0.
std::string read_b3(std::string_view card, B3Values& out) {
  // A card may end with its own line end; a second line, or anything after
  // a carriage return, would otherwise be dropped unseen.
  if (const std::size_t nl = card.find_first_of("\r\n"); nl != std::string_view::npos) {
    // Only one trailing "\n", "\r\n" or "\r" is accepted. "ABC\r\n" passes, but "ABC\nX" and
    // "ABC\n\n" are refused.
    const std::string_view end = card.substr(nl);
    if (end != "\n" && end != "\r\n" && end != "\r") {
      return "B3 card: text after the end of the line in column " + std::to_string(nl + 1);
    }
    card = card.substr(0, nl);
  }
  // Blanks past column 80 are dropped, so an 85-column line ending in five blanks passes. Shorter
  // cards are padded, so missing trailing fields read as blank.
  while (card.size() > static_cast<std::size_t>(kCardWidth) && card.back() == ' ') {
    card.remove_suffix(1);
  }
  if (card.size() > static_cast<std::size_t>(kCardWidth)) {
    return "B3 card longer than 80 columns";
  }
  std::string padded(card);
  padded.resize(kCardWidth, ' ');
  Reader r(padded);
  B3Values v;
  v.classification = padded[0];
  if (!valid_class(v.classification)) return "bad classification in column 1";
  // The type is read first because it decides which of the later spans are read.
  const auto type = r.digits(kType);
  if (!type) return "B3 card: " + r.error();
  if (!supported(static_cast<int>(*type))) return "unsupported observation type in column 75";
  v.observation_type = static_cast<int>(*type);
  const auto sat = r.digits(kSat), sensor = r.digits(kSensor), yy = r.digits(kYear),
             doy = r.digits(kDay), hh = r.digits(kHour), mm = r.digits(kMinute),
             ms = r.digits(kMillis);
  if (!sat || !sensor || !yy || !doy || !hh || !mm || !ms) return "B3 card: " + r.error();
  const std::int64_t year = full_year(*yy);
  // The day is checked against the full year from full_year, so day 366 passes only when
  // days_in_year gives 366.
  if (*doy < 1 || *doy > detail::days_in_year(year)) return "bad day of year in columns 12-14";
  if (*hh > 23 || *mm > 59 || *ms > 59999) return "bad time of day in columns 15-23";
  v.satellite_number = static_cast<int>(*sat);
  v.sensor_number = static_cast<int>(*sensor);
  // For example, hh=12, mm=30, ms=15000 gives 45015000 ms, which is 0.5210069 day added to January
  // 1's day count plus doy-1.
  v.ds50_utc = static_cast<double>(detail::day_count(year, 1, 1) + (*doy - 1)) +
               static_cast<double>((*hh * 60 + *mm) * 60000 + *ms) / 86400000.0;
  if (has_angles(v.observation_type)) {
    const auto el = r.signed_fixed(kElDec, 4), az = r.fixed(kAzRa, 4);
    if (!el || !az) return "B3 card: " + r.error();
    if (std::fabs(*el) > 90.0) return "elevation or declination beyond 90 in columns 24-30";
    if (*az >= 360.0) return "azimuth or right ascension of 360 or more in columns 31-37";
    v.elevation_or_declination = *el;
    v.azimuth_or_right_ascension = *az;
  }
  if (has_range(v.observation_type)) {
    const auto mantissa = r.digits(kRange);
    // A blank exponent column reads as 0, so the mantissa then carries five decimals of km.
    const auto exponent = r.digits(kRangeExp, 0);
    if (!mantissa || !exponent) return "B3 card: " + r.error();
    if (*mantissa == 0) return "range of zero in columns 39-45";
    v.range = range_of(*mantissa, static_cast<int>(*exponent));
  }
  if (has_range_rate(v.observation_type)) {
    const auto rr = r.signed_fixed(kRangeRate, 5);
    if (!rr) return "B3 card: " + r.error();
    v.range_rate = *rr;
  }
  if (has_rates(v.observation_type)) {
    const auto er = r.signed_fixed(kElRate, 5), ar = r.signed_fixed(kAzRate, 5),
               ra = r.signed_fixed(kRangeAccel, 4);
    if (!er || !ar || !ra) return "B3 card: " + r.error();
    v.elevation_rate = *er;
    v.azimuth_rate = *ar;
    v.range_acceleration = *ra;
  }
  if (has_position(v.observation_type)) {
    for (int k = 0; k < 3; ++k) {
      const auto p = r.signed_fixed(kPos[k], 3);
      if (!p) return "B3 card: " + r.error();
      v.position[static_cast<std::size_t>(k)] = *p;
    }
  }
  // These three tags read as 0 when blank.
  const auto track = r.digits(kTrack, 0), astat = r.digits(kAstat, 0),
             site = r.digits(kSiteTag, 0);
  if (!track || !astat || !site) return "B3 card: " + r.error();
  v.track_position_indicator = static_cast<int>(*track);
  v.association_status = static_cast<int>(*astat);
  v.site_tag = static_cast<int>(*site);
  out = v;
  return {};
}

// card is assigned only at the end, so any refusal leaves it unchanged.
std::string write_b3(const B3Values& v, std::string& card) {
  if (!valid_class(v.classification)) return "classification must be U, C or S";
  if (!supported(v.observation_type)) return "unsupported observation type";
  // units is used as milliseconds of the day. For example, 45015000 gives minutes 750, which is
  // hour 12, minute 30, and 15000 in columns 19-23.
  const auto day = detail::round_day(v.ds50_utc, 86400000);
  if (!day) return "observation time has no calendar date";
  const detail::CivilDate date = detail::civil_date(day->day);
  // The card keeps only two year digits, which full_year maps back into 1957-2056.
  if (date.year < 1957 || date.year > 2056) return "observation year outside 1957-2056";
  Writer w;
  w.put(1, v.classification);
  const std::int64_t minutes = day->units / 60000;
  // Evaluation stops at the first field that fails, and the writer's error names it. A negative
  // value fails, as does one wider than its span, such as satellite 100000 in five columns.
  bool ok = w.zero_padded(kSat, v.satellite_number) && w.zero_padded(kSensor, v.sensor_number) &&
            w.zero_padded(kYear, date.year % 100) &&
            w.zero_padded(kDay, detail::day_of_year(date)) &&
            w.zero_padded(kHour, minutes / 60) && w.zero_padded(kMinute, minutes % 60) &&
            w.zero_padded(kMillis, day->units % 60000) &&
            w.digits(kType, v.observation_type) &&
            w.digits(kTrack, v.track_position_indicator) &&
            w.digits(kAstat, v.association_status) && w.zero_padded(kSiteTag, v.site_tag);
  if (ok && has_angles(v.observation_type)) {
    // The writer checks only fit, so the angle limits are tested here. Azimuth 359.99996 rounds to
    // 3600000 ten-thousandths and is refused, because it would read back as 360. When only these
    // tests fail, the writer has no message, so "angle out of range" is returned.
    ok = std::fabs(v.elevation_or_declination) <= 90.0 &&
         w.signed_fixed(kElDec, v.elevation_or_declination, 4) &&
         w.fixed(kAzRa, v.azimuth_or_right_ascension, 4) &&
         std::llround(v.azimuth_or_right_ascension * 1e4) < 3600000;
    if (!ok && w.error().empty()) return "angle out of range";
  }
  if (ok && has_range(v.observation_type)) {
    if (!std::isfinite(v.range) || v.range < 0 || v.range >= 1e11) {
      return "range does not fit columns 39-46";
    }
    // The smallest exponent whose mantissa fits keeps the most digits.
    int exponent = 0;
    // For example, 123456.789 km is 12345678900 at exponent 0. Exponents 1-3 are still too large,
    // and exponent 4 gives 1234568, which reads back as 123456.8 km.
    std::int64_t mantissa = std::llround(v.range * 1e5);
    while (exponent < 9 && mantissa > kMaxRangeMantissa) {
      ++exponent;
      mantissa = std::llround(v.range * 1e5 / std::pow(10.0, exponent));
    }
    // Ranges below 0.000005 km round to a zero mantissa, which read_b3 would reject.
    if (mantissa == 0) return "range rounds to zero in columns 39-45";
    ok = w.zero_padded(kRange, mantissa) && w.digits(kRangeExp, exponent);
  }
  if (ok && has_range_rate(v.observation_type)) {
    ok = w.signed_fixed(kRangeRate, v.range_rate, 5);
  }
  if (ok && has_rates(v.observation_type)) {
    ok = w.signed_fixed(kElRate, v.elevation_rate, 5) &&
         w.signed_fixed(kAzRate, v.azimuth_rate, 5) &&
         w.signed_fixed(kRangeAccel, v.range_acceleration, 4);
  }
  if (ok && has_position(v.observation_type)) {
    for (int k = 0; ok && k < 3; ++k) {
      ok = w.signed_fixed(kPos[k], v.position[static_cast<std::size_t>(k)], 3);
    }
  }
  if (!ok) return w.error();
  card = w.card();
  return {};
}

std::array<double, XA_OBS_SIZE> to_array(const B3Values& v) {
  std::array<double, XA_OBS_SIZE> xa{};
  // The classification is stored as its character code, so 'U' becomes 85.
  xa[XA_OBS_SECCLASS] = static_cast<unsigned char>(v.classification);
  xa[XA_OBS_SATNUM] = v.satellite_number;
  xa[XA_OBS_SENNUM] = v.sensor_number;
  xa[XA_OBS_DS50UTC] = v.ds50_utc;
  xa[XA_OBS_ELORDEC] = v.elevation_or_declination;
  xa[XA_OBS_AZORRA] = v.azimuth_or_right_ascension;
  xa[XA_OBS_RANGE] = v.range;
  xa[XA_OBS_RANGERATE] = v.range_rate;
  xa[XA_OBS_ELRATE] = v.elevation_rate;
  xa[XA_OBS_AZRATE] = v.azimuth_rate;
  xa[XA_OBS_RANGEACCEL] = v.range_acceleration;
  xa[XA_OBS_OBSTYPE] = v.observation_type;
  xa[XA_OBS_TRACKIND] = v.track_position_indicator;
  xa[XA_OBS_ASTAT] = v.association_status;
  xa[XA_OBS_SITETAG] = v.site_tag;
  xa[XA_OBS_SPADOCTAG] = v.spadoc_tag;
  xa[XA_OBS_POSX] = v.position[0];
  xa[XA_OBS_POSY] = v.position[1];
  xa[XA_OBS_POSZ] = v.position[2];
  return xa;
}

B3Values from_array(const double xa[XA_OBS_SIZE]) {
  // Integer slots saturate rather than overflow; the writer then refuses
  // values that do not fit their columns.
  const auto as_int = [](double x) {
    // NaN and values outside int become -1, which the writer's digit fields refuse. Other values
    // truncate toward zero, so 3.7 becomes 3.
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return -1;
    return static_cast<int>(x);
  };
  B3Values v;
  const double c = xa[XA_OBS_SECCLASS];
  // Codes outside 0-127 become '?', which valid_class refuses.
  v.classification = (c >= 0 && c < 128) ? static_cast<char>(c) : '?';
  v.satellite_number = as_int(xa[XA_OBS_SATNUM]);
  v.sensor_number = as_int(xa[XA_OBS_SENNUM]);
  v.ds50_utc = xa[XA_OBS_DS50UTC];
  v.elevation_or_declination = xa[XA_OBS_ELORDEC];
  v.azimuth_or_right_ascension = xa[XA_OBS_AZORRA];
  v.range = xa[XA_OBS_RANGE];
  v.range_rate = xa[XA_OBS_RANGERATE];
  v.elevation_rate = xa[XA_OBS_ELRATE];
  v.azimuth_rate = xa[XA_OBS_AZRATE];
  v.range_acceleration = xa[XA_OBS_RANGEACCEL];
  v.observation_type = as_int(xa[XA_OBS_OBSTYPE]);
  v.track_position_indicator = as_int(xa[XA_OBS_TRACKIND]);
  v.association_status = as_int(xa[XA_OBS_ASTAT]);
  v.site_tag = as_int(xa[XA_OBS_SITETAG]);
  v.spadoc_tag = as_int(xa[XA_OBS_SPADOCTAG]);
  v.position = {xa[XA_OBS_POSX], xa[XA_OBS_POSY], xa[XA_OBS_POSZ]};
  return v;
}

}  // namespace saal::obs
