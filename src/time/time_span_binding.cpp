/*
 * Registers TimeSpan as a Python class whose four static constructors and four readers wrap the
 * C++ methods. Every constructor passes its Result through unwrap, so a rejected amount surfaces
 * as a Python exception; the docstrings name ValueError. The hour, minute and second readers first
 * pass their scaled value through finite_reading. A span that is finite in days but too large in
 * seconds therefore raises instead of returning infinity.
 */
#include "time/time_span_binding.h"

#include "lib/python/binding.h"
#include "time/time_span.h"

namespace qv::py {

void bind_time_span(nb::module_& m) {
  auto cls = add_class<TimeSpan>(m, "TimeSpan",
      "A duration in days (may be negative). Add it to an Epoch to shift the epoch.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> TimeSpan.from_hours(36).in_days()\n"
      "    1.5");
  def_static(
      cls, "from_days",
      [](double days) { return unwrap(TimeSpan::from_days(days)); }, {"days"},
      "A span of `days` days. ValueError for NaN or infinity.");
  def_static(
      cls, "from_hours",
      [](double hours) { return unwrap(TimeSpan::from_hours(hours)); },
      {"hours"},
      "A span of `hours` hours. ValueError for NaN or infinity.");
  def_static(
      cls, "from_minutes",
      [](double minutes) { return unwrap(TimeSpan::from_minutes(minutes)); },
      {"minutes"},
      "A span of `minutes` minutes. ValueError for NaN or infinity.");
  def_static(
      cls, "from_seconds",
      [](double seconds) { return unwrap(TimeSpan::from_seconds(seconds)); },
      {"seconds"},
      "A span of `seconds` seconds. ValueError for NaN or infinity.");
  // in_days returns the stored count unchanged, so there is no scaling here that could overflow
  // and no finite_reading check.
  def_method(cls, "in_days", [](const TimeSpan& s) { return s.in_days(); }, {},
      "The span in days.");
  // For example, 1.5 days reads as 36.0 hours. An overflowing product becomes a failure that names
  // the span in days and the unit "hours".
  def_method(cls, "in_hours", [](const TimeSpan& s) {
    return unwrap(s.finite_reading(s.in_hours(), "hours"));
  }, {},
      "The span in hours.");
  def_method(cls, "in_minutes", [](const TimeSpan& s) {
    return unwrap(s.finite_reading(s.in_minutes(), "minutes"));
  }, {},
      "The span in minutes.");
  def_method(cls, "in_seconds", [](const TimeSpan& s) {
    return unwrap(s.finite_reading(s.in_seconds(), "seconds"));
  }, {},
      "The span in seconds.");
}

}  // namespace qv::py
