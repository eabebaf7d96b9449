// The time_func_interface submodule: single layer time operations for Python.
// Non-finite day counts and impossible calendar readings raise ValueError
// rather than handing back NaN; a failed time-constants load raises SAALError.
#include "lib/python/binding.h"
#include "lib/python/submodules.h"
#include "saal/time_func_interface.h"

namespace qv::py {

// Registers the time functions as module-level functions on m. Each one forwards to qv::timefunc
// and unwraps its Result, so a failure raises rather than returning a value.
void register_time_func_interface_module(nb::module_& m) {
  def_function(m, "time_constants_loaded", [] { return timefunc::time_constants_loaded(); }, {},
      "Whether a time-constants file (leap seconds, UT1 and polar-motion table) has been "
      "loaded.");
  def_function(
      m, "load_time_constants",
      [](const std::string& path) {
        // zero_terminated prepares the path, and a path longer than the layer's text length fails
        // in load_time_constants before the layer is called.
        unwrap(timefunc::load_time_constants(zero_terminated(path)));
      },
      {"path"},
      "Loads the time-constants file at `path`. SAALError when it cannot be read.");
  // A non-finite day count is refused before the layer runs, as are the inputs to both
  // Greenwich-angle functions below.
  def_function(
      m, "ds50_utc_to_ut1",
      [](double ds50_utc) { return unwrap(timefunc::ds50_utc_to_ut1(ds50_utc)); },
      {"ds50_utc"},
      "UT1 day count since 1950 of the UTC day count `ds50_utc`.");
  def_function(
      m, "get_fk4_greenwich_angle",
      [](double ds50_ut1) {
        return unwrap(timefunc::fk4_greenwich_angle(ds50_ut1));
      },
      {"ds50_ut1"},
      "Greenwich angle in radians (FK4) at the UT1 day count `ds50_ut1`.");
  def_function(
      m, "get_fk5_greenwich_angle",
      [](double ds50_ut1) {
        return unwrap(timefunc::fk5_greenwich_angle(ds50_ut1));
      },
      {"ds50_ut1"},
      "Greenwich angle in radians (FK5) at the UT1 day count `ds50_ut1`.");
  // The calendar fields are taken as std::int32_t, so Python integers must fit in 32 bits for the
  // call to match. Only second may be fractional, and fields out of calendar range are rejected
  // only when the layer returns NaN.
  def_function(
      m, "ymd_components_to_ds50",
      [](std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
         std::int32_t minute, double second) {
        return unwrap(timefunc::ymd_components_to_ds50(year, month, day, hour, minute, second));
      },
      {"year", "month", "day", "hour", "minute", "second"},
      "Day count since 1950 of a calendar reading (year, month, day, hour, minute, "
      "seconds).\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> ymd_components_to_ds50(1950, 1, 1, 12, 0, 0.0)\n"
      "    1.5");
}

}  // namespace qv::py
