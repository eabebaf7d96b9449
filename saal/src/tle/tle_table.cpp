// The element-set table: loaded element arrays and texts under keys, and the
// line conversions around it.
//
// Key mode 0 refuses a second set with the satellite number and epoch of a
// loaded one; the (number, epoch) index sits behind its own mutex, taken only
// when loading and removing, never when reading a set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "../common/keyed_table.h"
#include "../common/last_error.h"
#include "../common/text.h"
#include "saal/saal.h"
#include "tle_fields.h"
#include "tle_text.h"

namespace saal {
namespace {

struct TleRow {
  tle::ElementArray xa;
  std::string xs;
};

using Identity = std::pair<double, double>;  // satellite number, epoch

// identities counts how many loaded rows share each (satellite number, epoch) pair; it is changed
// only under identity_mutex.
struct TleTable {
  detail::KeyedTable<TleRow> rows;
  std::mutex identity_mutex;
  std::map<Identity, int> identities;
};

TleTable& table() {
  static TleTable t;
  return t;
}

// Up to ten significant digits: a satellite number of 25544 prints as 25544.
std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Why an element array cannot be loaded, or empty if it can.
std::string array_problem(const tle::ElementArray& xa) {
  // Every slot up to XA_TLE_SIZE must be finite before any single field is checked.
  for (int i = 0; i < XA_TLE_SIZE; ++i) {
    if (!std::isfinite(xa[static_cast<std::size_t>(i)])) {
      return "element array slot " + std::to_string(i) + " is not a finite number";
    }
  }
  const double type = xa[XA_TLE_EPHTYPE];
  if (type != TLETYPE_SGP && type != TLETYPE_SGP4 && type != TLETYPE_XP && type != TLETYPE_SP) {
    return "element type " + number_text(type) + " is not one of 0, 2, 4, 6";
  }
  // Any catalogue number a 32-bit count holds; only writing lines is limited
  // to what five columns hold (alpha-5 up to 339999).
  const double satnum = xa[XA_TLE_SATNUM];
  // Written as a negated range so a value outside the range or with a fraction, such as 1.5, is
  // refused.
  if (!(satnum >= 0.0 && satnum <= 2147483647.0 && satnum == std::floor(satnum))) {
    return "satellite number " + number_text(satnum) + " is not a whole number in 0..2147483647";
  }
  const double ecc = xa[XA_TLE_ECCEN];
  // Eccentricity 1 or more is refused, as is a mean motion of zero or below.
  if (!(ecc >= 0.0 && ecc < 1.0)) return "eccentricity " + number_text(ecc) + " is not in [0, 1)";
  if (!(xa[XA_TLE_MNMOTN] > 0.0)) {
    return "mean motion " + number_text(xa[XA_TLE_MNMOTN]) + " is not positive";
  }
  return {};
}

// Copies XA_TLE_SIZE values from the caller's buffer into a zeroed array.
tle::ElementArray copy_array(const double* xa) {
  tle::ElementArray a{};
  std::copy(xa, xa + XA_TLE_SIZE, a.begin());
  return a;
}

}  // namespace

int TleLinesToArray(const char* line1, const char* line2, double xa_tle[64], char* xs_tle_out) {
  if (xa_tle == nullptr) return detail::fail("TleLinesToArray: element array is missing");
  // Outputs are cleared before the inputs are checked, so every failure leaves a zero array and
  // empty text.
  std::fill(xa_tle, xa_tle + XA_TLE_SIZE, 0.0);
  detail::write_text(xs_tle_out, "");
  if (line1 == nullptr || line2 == nullptr) {
    return detail::fail("TleLinesToArray: element line is missing");
  }
  tle::ElementArray xa{};
  std::string xs, error;
  if (!tle::parse_lines(detail::read_text(line1), detail::read_text(line2), xa, xs, error)) {
    return detail::fail(error);
  }
  // Results reach the caller's buffers only after a full parse succeeds.
  std::copy(xa.begin(), xa.end(), xa_tle);
  detail::write_text(xs_tle_out, xs);
  return 0;
}

int TleGPArrayToLines(const double xa_tle[64], const char* xs_tle, char* line1_out,
                      char* line2_out) {
  // Both output lines are emptied first, so a failed format leaves them empty.
  detail::write_text(line1_out, "");
  detail::write_text(line2_out, "");
  if (xa_tle == nullptr) return detail::fail("TleGPArrayToLines: element array is missing");
  tle::Lines lines;
  std::string error;
  if (!tle::format_lines(copy_array(xa_tle), detail::read_text(xs_tle), lines, error)) {
    return detail::fail(error);
  }
  detail::write_text(line1_out, lines.line1);
  detail::write_text(line2_out, lines.line2);
  return 0;
}

// Key 0 is returned for every refusal, with the reason in the last-error text.
Key TleAddSatFrArray(const double xa_tle[64], const char* xs_tle) {
  if (xa_tle == nullptr) {
    detail::set_last_error("TleAddSatFrArray: element array is missing");
    return 0;
  }
  TleRow row{copy_array(xa_tle), detail::read_text(xs_tle)};
  const std::string problem = array_problem(row.xa);
  if (!problem.empty()) {
    detail::set_last_error("TleAddSatFrArray: " + problem);
    return 0;
  }
  TleTable& t = table();
  const Identity id{row.xa[XA_TLE_SATNUM], row.xa[XA_TLE_EPOCH]};
  // Held across the duplicate check, the count increment and the insert, so two loads of the same
  // set cannot both pass in key mode 0.
  std::lock_guard lock(t.identity_mutex);
  // In other key modes duplicates are loaded and counted, so removing one leaves the pair in the
  // index.
  if (GetAllKeyMode() == 0 && t.identities.count(id) > 0) {
    detail::set_last_error("TleAddSatFrArray: an element set of satellite " +
                           number_text(id.first) + " at epoch " + number_text(id.second) +
                           " (days since 1950 UTC) is already loaded and the key mode "
                           "refuses duplicates");
    return 0;
  }
  ++t.identities[id];
  return t.rows.insert(std::move(row));
}

// A null array is allowed; then only the text is written.
int TleDataToArray(Key sat_key, double xa_tle[64], char* xs_tle_out) {
  const auto row = table().rows.find(sat_key);
  if (!row) {
    return detail::fail("TleDataToArray: no element set is loaded under key " +
                        std::to_string(sat_key));
  }
  if (xa_tle != nullptr) std::copy(row->xa.begin(), row->xa.end(), xa_tle);
  detail::write_text(xs_tle_out, row->xs);
  return 0;
}

// The row is found before erasing so its number and epoch are still at hand for the index; erasing
// under the lock keeps the count in step with concurrent loads.
int TleRemoveSat(Key sat_key) {
  TleTable& t = table();
  std::lock_guard lock(t.identity_mutex);
  const auto row = t.rows.find(sat_key);
  if (!row || !t.rows.erase(sat_key)) {
    return detail::fail("TleRemoveSat: no element set is loaded under key " +
                        std::to_string(sat_key));
  }
  const auto it = t.identities.find({row->xa[XA_TLE_SATNUM], row->xa[XA_TLE_EPOCH]});
  // The pair leaves the index when its last row goes, so key mode 0 accepts that set again.
  if (it != t.identities.end() && --it->second == 0) t.identities.erase(it);
  return 0;
}

int TleRemoveAllSats() {
  TleTable& t = table();
  std::lock_guard lock(t.identity_mutex);
  t.rows.clear();
  t.identities.clear();
  return 0;
}

int TleGetCount() { return static_cast<int>(table().rows.size()); }

// A null error pointer is replaced by a local, so the code below can always write an error.
void GetCheckSums(const char* line1, const char* line2, int* sum1, int* sum2, int* error) {
  int dummy = 0;
  int& err = error != nullptr ? *error : dummy;
  err = 0;
  if (sum1 != nullptr) *sum1 = 0;
  if (sum2 != nullptr) *sum2 = 0;
  const std::string l1 = detail::read_text(line1);
  const std::string l2 = detail::read_text(line2);
  // Both lines are checked before either sum is written; a short line sets the error from
  // detail::fail and leaves both sums 0.
  for (const auto& [number, line] : {std::pair{1, &l1}, std::pair{2, &l2}}) {
    if (line->size() < 68) {
      err = detail::fail("GetCheckSums: line " + std::to_string(number) + " has " +
                         std::to_string(line->size()) + " characters, at least 68 needed");
      return;
    }
  }
  if (sum1 != nullptr) *sum1 = tle::check_digit(l1);
  if (sum2 != nullptr) *sum2 = tle::check_digit(l2);
}

}  // namespace saal
