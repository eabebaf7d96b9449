// Reading and writing the fixed-column sensor cards. Columns are 1-based in
// messages (as docs/formats.md gives them), 0-based in the field tables.
#include "sensor_card.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <tuple>

namespace saal::sensor {
namespace {

// columns() turns the 0-based start into 1-based columns for messages, so {7,5} gives "columns
// 8-12".
struct Field {
  std::size_t start;  // 0-based first column
  std::size_t width;
  const char* name;
};

// Location card.
constexpr Field kLocNumber{0, 3, "sensor number"};
// Column 4 (index 3) holds the card letter, which card_kind reads directly rather than through a
// Field.
constexpr Field kLocType{4, 1, "location type"};
// Each position is 11 columns wide. write_cards writes 6 decimals for latitude and longitude and 4
// otherwise.
constexpr Field kPos[3] = {{6, 11, "position 1"}, {17, 11, "position 2"}, {28, 11, "position 3"}};
// The description ends at column 64, and write_cards makes the location card exactly that long.
constexpr Field kDescription{40, 24, "description"};
// Limits card.
constexpr Field kViewType{4, 1, "view type"};
constexpr Field kRangeFlag{5, 1, "range-limit flag"};
constexpr Field kMobileFlag{6, 1, "mobile flag"};
constexpr Field kMinEl{7, 5, "minimum elevation"};
constexpr Field kMaxEl{12, 5, "maximum elevation"};
constexpr Field kMinAz{17, 5, "minimum azimuth"};
constexpr Field kMaxAz{22, 5, "maximum azimuth"};
constexpr Field kMinRange{27, 7, "minimum range"};
constexpr Field kMaxRange{34, 7, "maximum range"};
constexpr Field kRangeRateLimit{41, 5, "range-rate limit"};
// check_values reuses these names, so their order must match its noise array: azimuth, elevation,
// range, range rate, azimuth rate, elevation rate.
constexpr Field kNoise[6] = {{46, 6, "azimuth noise"},    {52, 6, "elevation noise"},
                             {58, 6, "range noise"},      {64, 6, "range-rate noise"},
                             {70, 5, "azimuth-rate noise"}, {75, 5, "elevation-rate noise"}};
// read_cards refuses longer cards. write_cards builds the limits card at this width.
constexpr std::size_t kCardWidth = 80;

std::string columns(const Field& f) {
  return "columns " + std::to_string(f.start + 1) + "-" + std::to_string(f.start + f.width);
}

// The field's text, cut where the line ends (a short line reads as blanks).
std::string_view slice(std::string_view line, const Field& f) {
  // A line that ends inside the field gives the shorter remainder. For example, a 30-column line
  // gives position 3 (index 28) only two characters.
  if (f.start >= line.size()) return {};
  return line.substr(f.start, f.width);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A decimal number in the field; blank gives `blank`. Empty text on success.
std::string read_number(std::string_view line, const Field& f, double blank, double& out) {
  const std::string_view t = trim(slice(line, f));
  if (t.empty()) {
    out = blank;
    return {};
  }
  // Numbers are right-justified: a card ending inside the field cut it.
  if (line.size() < f.start + f.width) {
    return "card is " + std::to_string(line.size()) + " columns long; " + f.name + " needs " +
           columns(f);
  }
  // The character filter lets "1.2.3" through, but strtod stops at the second dot, so the end
  // check below refuses it. An inner blank fails the filter.
  for (char c : t) {
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' ||
                    c == 'E';
    if (!ok) return std::string(f.name) + " (" + columns(f) + ") is not a number: '" +
                    std::string(t) + "'";
  }
  const std::string text(t);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Text that overflows to infinity, such as "1e999", is refused as well.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) {
    return std::string(f.name) + " (" + columns(f) + ") is not a number: '" + text + "'";
  }
  out = v;
  return {};
}

// A blank field is an error here. The message says whether the card ends before the field or the
// field is blank.
std::string read_required(std::string_view line, const Field& f, double& out) {
  if (trim(slice(line, f)).empty()) {
    if (line.size() < f.start + f.width) {
      return "card is " + std::to_string(line.size()) + " columns long; " + f.name + " needs " +
             columns(f);
    }
    return std::string(f.name) + " (" + columns(f) + ") is blank";
  }
  return read_number(line, f, 0.0, out);
}

std::string read_flag(std::string_view line, const Field& f, bool& out) {
  const std::string_view t = slice(line, f);
  // The slice is exactly one character or empty, so only "", " ", "0" and "1" are accepted.
  if (t.empty() || t == " " || t == "0") {
    out = false;
  } else if (t == "1") {
    out = true;
  } else {
    return std::string(f.name) + " (" + columns(f) + ") must be 0, 1 or blank, got '" +
           std::string(t) + "'";
  }
  return {};
}

std::string in_range(const char* name, double v, double lo, double hi) {
  // NaN fails both comparisons, so it is reported as outside the range.
  if (v >= lo && v <= hi) return {};
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s %.10g is outside %g..%g", name, v, lo, hi);
  return buf;
}

// Returns the first failed check in this order. read_cards runs it after parsing, and write_cards
// runs it before building any text.
std::string check_values(const SensorDefinition& d) {
  std::string e;
  if (!(e = in_range("sensor number", d.number, 1, 999)).empty()) return e;
  if (d.location_type < SENLOC_EFG || d.location_type > SENLOC_ORBITING) {
    return "location type " + std::to_string(d.location_type) + " is not one of 1-5";
  }
  for (double p : d.position) {
    if (!std::isfinite(p)) return "position values must be finite numbers";
  }
  if (d.location_type == SENLOC_LLH) {
    if (!(e = in_range("latitude", d.position[0], -90.0, 90.0)).empty()) return e;
    if (!(e = in_range("longitude", d.position[1], -360.0, 360.0)).empty()) return e;
  }
  if (d.view_type != SENVIEW_DOME && d.view_type != SENVIEW_BOX) {
    return "view type code " + std::to_string(d.view_type) + " is not 1 (dome) or 2 (box)";
  }
  if (!(e = in_range("minimum elevation", d.min_elevation, -90.0, 90.0)).empty()) return e;
  // The lower bound is the minimum elevation, so a maximum below it is refused.
  if (!(e = in_range("maximum elevation", d.max_elevation, d.min_elevation, 90.0)).empty()) {
    return e;
  }
  if (!(e = in_range("minimum azimuth", d.min_azimuth, 0.0, 360.0)).empty()) return e;
  if (!(e = in_range("maximum azimuth", d.max_azimuth, 0.0, 360.0)).empty()) return e;
  if (!(e = in_range("minimum range", d.min_range, 0.0, 1e12)).empty()) return e;
  // A maximum range of 0 skips the check, so it passes even when the minimum is above 0.
  if (d.max_range != 0.0) {
    if (!(e = in_range("maximum range", d.max_range, d.min_range, 1e12)).empty()) return e;
  }
  if (!(e = in_range("range-rate limit", d.range_rate_limit, 0.0, 1e12)).empty()) return e;
  const double noise[6] = {d.azimuth_noise,    d.elevation_noise,    d.range_noise,
                           d.range_rate_noise, d.azimuth_rate_noise, d.elevation_rate_noise};
  for (int i = 0; i < 6; ++i) {
    if (!(e = in_range(kNoise[i].name, noise[i], 0.0, 1e12)).empty()) return e;
  }
  if (d.description.size() > kDescription.width) return "description is longer than 24 characters";
  return {};
}

std::string read_location(std::string_view line, SensorDefinition& d) {
  double type = 0.0;
  std::string e = read_required(line, kLocType, type);
  if (!e.empty()) return e;
  d.location_type = static_cast<int>(type);
  // The type is read as a number and must be a whole 1-5: "2.5" casts to 2, no longer equals 2.5,
  // and is refused.
  if (type != d.location_type || type < SENLOC_EFG || type > SENLOC_ORBITING) {
    return "location type (" + columns(kLocType) + ") must be 1-5";
  }
  // Types up to SENLOC_LLH require all three positions. Other types read blank positions as 0.
  const bool placed = d.location_type <= SENLOC_LLH;
  for (int i = 0; i < 3; ++i) {
    e = placed ? read_required(line, kPos[i], d.position[static_cast<std::size_t>(i)])
               : read_number(line, kPos[i], 0.0, d.position[static_cast<std::size_t>(i)]);
    if (!e.empty()) return e;
  }
  d.description = std::string(trim(slice(line, kDescription)));
  return {};
}

std::string read_limits(std::string_view line, SensorDefinition& d) {
  // The view type must be exactly "D" or "B". A card too short to reach column 5 gives empty text
  // and is refused.
  const std::string_view view = slice(line, kViewType);
  if (view == "D") {
    d.view_type = SENVIEW_DOME;
  } else if (view == "B") {
    d.view_type = SENVIEW_BOX;
  } else {
    return "view type (" + columns(kViewType) + ") must be D or B, got '" + std::string(view) +
           "'";
  }
  std::string e;
  if (!(e = read_flag(line, kRangeFlag, d.ignore_range_limits)).empty()) return e;
  if (!(e = read_flag(line, kMobileFlag, d.mobile)).empty()) return e;
  const std::pair<const Field*, double*> numbers[] = {
      {&kMinEl, &d.min_elevation},        {&kMaxEl, &d.max_elevation},
      {&kMinAz, &d.min_azimuth},          {&kMaxAz, &d.max_azimuth},
      {&kMinRange, &d.min_range},         {&kMaxRange, &d.max_range},
      {&kRangeRateLimit, &d.range_rate_limit}, {&kNoise[0], &d.azimuth_noise},
      {&kNoise[1], &d.elevation_noise},   {&kNoise[2], &d.range_noise},
      {&kNoise[3], &d.range_rate_noise},  {&kNoise[4], &d.azimuth_rate_noise},
      {&kNoise[5], &d.elevation_rate_noise}};
  const SensorDefinition defaults;
  // blanks pairs by index with numbers above, so both arrays must keep the same order. Blank
  // elevation and azimuth limits take SensorDefinition's defaults, and the rest take 0.
  const double blanks[] = {defaults.min_elevation, defaults.max_elevation, defaults.min_azimuth,
                           defaults.max_azimuth, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    if (!(e = read_number(line, *numbers[i].first, blanks[i], *numbers[i].second)).empty()) {
      return e;
    }
  }
  return {};
}

// Writes `v` right-justified into the field; false when it does not fit.
bool put_number(std::string& card, const Field& f, double v, int decimals) {
  char buf[64];
  // snprintf reports the full length even when the text is longer than the field. At width 5 and 1
  // decimal, 123.4 fits and -12.3 fits, but 1234.5 needs 6 columns and is refused.
  const int n = std::snprintf(buf, sizeof buf, "%*.*f", static_cast<int>(f.width), decimals, v);
  if (n != static_cast<int>(f.width)) return false;
  card.replace(f.start, f.width, buf);
  return true;
}

// A zero byte would end the stored text and every message quoting it.
std::string zero_byte(std::string_view card, const char* which) {
  // The first zero byte's 1-based column goes into the message.
  const std::size_t zero = card.find('\0');
  if (zero == std::string_view::npos) return {};
  return std::string(which) + " card holds a zero byte in column " + std::to_string(zero + 1);
}

}  // namespace

CardKind card_kind(std::string_view line) {
  if (line.size() < 4) return CardKind::Other;
  if (line[3] == 'L') return CardKind::Location;
  if (line[3] == 'V') return CardKind::Limits;
  return CardKind::Other;
}

// Blank text or any non-digit gives 0, which read_cards refuses. Three columns bound the number to
// 999.
int card_number(std::string_view line) {
  const std::string_view t = trim(slice(line, kLocNumber));
  if (t.empty()) return 0;
  int n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// out is reset first, so a refused pair leaves defaults plus whatever was parsed before the
// failure. The card kinds, lengths and numbers are checked before any field is read.
std::string read_cards(std::string_view location, std::string_view limits, SensorDefinition& out) {
  out = SensorDefinition{};
  if (card_kind(location) != CardKind::Location) {
    return "the first card is not a location card (column 4 must be L)";
  }
  if (card_kind(limits) != CardKind::Limits) {
    return "the second card is not a limits card (column 4 must be V)";
  }
  if (location.size() > kCardWidth || limits.size() > kCardWidth) {
    return "a card is longer than 80 columns";
  }
  out.number = card_number(location);
  if (out.number == 0) {
    return "sensor number (" + columns(kLocNumber) + ") must be a whole number 1-999";
  }
  // Both cards must carry the same sensor number. The limits card's own text is quoted in the
  // message.
  if (card_number(limits) != out.number) {
    return "the limits card is for sensor " + std::string(trim(slice(limits, kLocNumber))) +
           ", not " + std::to_string(out.number);
  }
  std::string e = zero_byte(location, "location");
  if (e.empty()) e = zero_byte(limits, "limits");
  if (e.empty()) e = read_location(location, out);
  if (e.empty()) e = read_limits(limits, out);
  if (e.empty()) e = check_values(out);
  // Messages from the zero-byte check onward are prefixed with the sensor number.
  return e.empty() ? e : "sensor " + std::to_string(out.number) + ": " + e;
}

std::string write_cards(const SensorDefinition& d, std::pair<std::string, std::string>& out) {
  std::string e = check_values(d);
  if (!e.empty()) return e;
  char num[8];
  // 7 gives "  7". check_values keeps the number in 1-999, so it fills exactly three columns.
  std::snprintf(num, sizeof num, "%3d", d.number);
  std::string loc(kDescription.start + kDescription.width, ' ');
  loc.replace(0, 3, num);
  loc[3] = 'L';
  // check_values limits location_type to 1-5, so this is a single digit.
  loc[kLocType.start] = static_cast<char>('0' + d.location_type);
  // With 6 decimals, -180.123456 fills all 11 columns.
  const int decimals[3] = {d.location_type == SENLOC_LLH ? 6 : 4,
                           d.location_type == SENLOC_LLH ? 6 : 4, 4};
  for (int i = 0; i < 3; ++i) {
    if (!put_number(loc, kPos[i], d.position[static_cast<std::size_t>(i)], decimals[i])) {
      return std::string(kPos[i].name) + " does not fit " + columns(kPos[i]);
    }
  }
  // check_values has already limited the description to 24 characters, so it fits the field.
  loc.replace(kDescription.start, d.description.size(), d.description);

  std::string lim(kCardWidth, ' ');
  lim.replace(0, 3, num);
  lim[3] = 'V';
  lim[kViewType.start] = d.view_type == SENVIEW_DOME ? 'D' : 'B';
  lim[kRangeFlag.start] = d.ignore_range_limits ? '1' : '0';
  lim[kMobileFlag.start] = d.mobile ? '1' : '0';
  // Each tuple pairs a field with its value and its decimals. For example, the range-rate limit
  // uses 2 decimals in 5 columns, so 99.99 is the largest that fits.
  const std::tuple<const Field*, double, int> numbers[] = {
      {&kMinEl, d.min_elevation, 1},       {&kMaxEl, d.max_elevation, 1},
      {&kMinAz, d.min_azimuth, 1},         {&kMaxAz, d.max_azimuth, 1},
      {&kMinRange, d.min_range, 1},        {&kMaxRange, d.max_range, 1},
      {&kRangeRateLimit, d.range_rate_limit, 2}, {&kNoise[0], d.azimuth_noise, 4},
      {&kNoise[1], d.elevation_noise, 4},  {&kNoise[2], d.range_noise, 4},
      {&kNoise[3], d.range_rate_noise, 4}, {&kNoise[4], d.azimuth_rate_noise, 3},
      {&kNoise[5], d.elevation_rate_noise, 3}};
  for (const auto& [field, value, decimals_n] : numbers) {
    if (!put_number(lim, *field, value, decimals_n)) {
      return std::string(field->name) + " does not fit " + columns(*field);
    }
  }
  out = {loc, lim};
  return {};
}

std::array<double, XA_SEN_SIZE> to_array(const SensorDefinition& d) {
  std::array<double, XA_SEN_SIZE> xa{};
  xa[XA_SEN_GEN_SENNUM] = d.number;
  xa[XA_SEN_GEN_VIEWTYPE] = d.view_type;
  xa[XA_SEN_GEN_MINRNG] = d.min_range;
  xa[XA_SEN_GEN_MAXRNG] = d.max_range;
  xa[XA_SEN_GEN_RRLIM] = d.range_rate_limit;
  xa[XA_SEN_GEN_RNGLIMFLG] = d.ignore_range_limits ? 1.0 : 0.0;
  xa[XA_SEN_GEN_SMSEN] = d.mobile ? 1.0 : 0.0;
  xa[XA_SEN_GRN_LOCTYPE] = d.location_type;
  xa[XA_SEN_GRN_POS1] = d.position[0];
  xa[XA_SEN_GRN_POS2] = d.position[1];
  xa[XA_SEN_GRN_POS3] = d.position[2];
  if (d.location_type == SENLOC_LLH) {
    xa[XA_SEN_GRN_ASTROLAT] = d.position[0];
    xa[XA_SEN_GRN_ASTROLON] = d.position[1];
  } else if (d.location_type == SENLOC_EFG || d.location_type == SENLOC_EFG_SURVEYED) {
    double llh[3] = {0.0, 0.0, 0.0};
    // A zero position or a failed conversion leaves the astro latitude and longitude at 0.
    if (d.position != std::array<double, 3>{} && EFGPosToLLH(d.position.data(), llh) == 0) {
      xa[XA_SEN_GRN_ASTROLAT] = llh[0];
      xa[XA_SEN_GRN_ASTROLON] = llh[1];
    }
  }
  xa[XA_SEN_VIS_MINEL] = d.min_elevation;
  xa[XA_SEN_VIS_MAXEL] = d.max_elevation;
  xa[XA_SEN_VIS_MINAZ] = d.min_azimuth;
  xa[XA_SEN_VIS_MAXAZ] = d.max_azimuth;
  xa[XA_SEN_GEN_AZSIGMA] = d.azimuth_noise;
  xa[XA_SEN_GEN_ELSIGMA] = d.elevation_noise;
  xa[XA_SEN_GEN_RGSIGMA] = d.range_noise;
  xa[XA_SEN_GEN_RRSIGMA] = d.range_rate_noise;
  xa[XA_SEN_GEN_ARSIGMA] = d.azimuth_rate_noise;
  xa[XA_SEN_GEN_ERSIGMA] = d.elevation_rate_noise;
  return xa;
}

std::string to_text(const SensorDefinition& d) {
  char buf[32];
  // For numbers up to 999 this gives 27 characters: the number right-justified in 3, then the
  // description cut or padded to 24.
  std::snprintf(buf, sizeof buf, "%3d%-24.24s", d.number, d.description.c_str());
  return buf;
}

}  // namespace saal::sensor
