/*
 * Wraps the layer's time functions in Results. The day-count conversions share checked_day, which
 * rejects non-finite input before the call and treats a NaN output as a failure, while loading the
 * time-constants file checks the path length first.
 */
#include "saal/time_func_interface.h"

#include <cmath>

#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv::timefunc {
namespace {

// For ds50_utc = infinity the message reads "ds50_utc must be finite (got inf)" and the layer is
// never called. A NaN result reports the layer's last-error text as InvalidValue.
Result<double> checked_day(double (*operation)(double), double day, const char* name) {
  if (!std::isfinite(day)) {
    return fail(std::string(name) + " must be finite (got " + std::to_string(day) + ")",
                ErrorKind::InvalidValue);
  }
  const double result = operation(day);
  if (std::isnan(result)) return saal_failure(ErrorKind::InvalidValue);
  return result;
}

}  // namespace

bool time_constants_loaded() { return saal::IsTConFileLoaded() != 0; }

Status load_time_constants(const std::string& path) {
  // Paths longer than kTextLength are refused before the call, and the message shows only their
  // first 64 characters.
  if (path.size() > static_cast<std::size_t>(saal::kTextLength)) {
    return fail("TConLoadFile: path longer than " + std::to_string(saal::kTextLength) +
                " bytes: " + path.substr(0, 64) + "...",
                ErrorKind::LayerData);
  }
  if (saal::TConLoadFile(path.c_str()) != 0) return saal_failure(ErrorKind::LayerData);
  return ok_status();
}

Result<double> ds50_utc_to_ut1(double ds50_utc) {
  return checked_day(saal::UTCToUT1, ds50_utc, "ds50_utc");
}

Result<double> fk4_greenwich_angle(double ds50_ut1) {
  return checked_day(saal::ThetaGrnwchFK4, ds50_ut1, "ds50_ut1");
}

Result<double> fk5_greenwich_angle(double ds50_ut1) {
  return checked_day(saal::ThetaGrnwchFK5, ds50_ut1, "ds50_ut1");
}

Result<double> ymd_components_to_ds50(int year, int month, int day, int hour, int minute,
                                      double second) {
  // The arguments go to the layer unchecked; only a NaN result is turned into a failure.
  const double days = saal::TimeComps2ToUTC(year, month, day, hour, minute, second);
  if (std::isnan(days)) return saal_failure(ErrorKind::InvalidValue);
  return days;
}

}  // namespace qv::timefunc
