/*
 * Exposes TimeComponents to Python as a mutable value class. A constructor and setters store
 * fields unchecked, and ISO text converts in both directions. str and repr are defined, and
 * equality and inequality go through the C++ operator==, returning NotImplemented for other types.
 */
#include "time/time_components_binding.h"

#include "lib/python/binding.h"
#include "time/time_components.h"

namespace qv::py {

void bind_time_components(nb::module_& m) {
  using TC = TimeComponents;
  auto cls = add_constructible_class<TC>(m, "TimeComponents",
      "A calendar reading: year, month, day, hour, minute (integers) and seconds "
      "(float), with no time system.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> TimeComponents(2024, 1, 2, 3, 4, 5.5).to_iso()\n"
      "    '2024-01-02T03:04:05.500'");
  // Fields are stored as given, so month 13 or hour 99 is accepted here and refused only by
  // Epoch.from_time_components.
  def_init(
      cls,
      [](std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
         std::int32_t minute, double second) { return TC{year, month, day, hour, minute, second}; },
      {"year", "month", "day", "hour", "minute", "second"},
      "A calendar reading; the fields are not checked until it is turned into an Epoch.");
  // Setters assign without a range check, like the constructor; the ranges in the docstrings are
  // not enforced here.
  def_property(
      cls, "year", [](const TC& c) { return c.year; }, [](TC& c, std::int32_t v) { c.year = v; },
      "Calendar year.");
  def_property(
      cls, "month", [](const TC& c) { return c.month; },
      [](TC& c, std::int32_t v) { c.month = v; },
      "Month, 1 to 12.");
  def_property(
      cls, "day", [](const TC& c) { return c.day; }, [](TC& c, std::int32_t v) { c.day = v; },
      "Day of the month, from 1.");
  def_property(
      cls, "hour", [](const TC& c) { return c.hour; }, [](TC& c, std::int32_t v) { c.hour = v; },
      "Hour, 0 to 23.");
  def_property(
      cls, "minute", [](const TC& c) { return c.minute; },
      [](TC& c, std::int32_t v) { c.minute = v; },
      "Minute, 0 to 59.");
  def_property(
      cls, "second", [](const TC& c) { return c.second; }, [](TC& c, double v) { c.second = v; },
      "Seconds of the minute, with fraction.");
  def_method(cls, "to_iso", [](const TC& c) { return c.to_iso(); }, {},
      "ISO text \"YYYY-MM-DDTHH:MM:SS.sss\", zero-padded, seconds with three decimals.");
  // Unreadable text is malformed input (MalformedInputFault).
  def_static(
      cls, "from_iso", [](const std::string& iso) { return unwrap(TC::from_iso(iso)); },
      {"iso"},
      "Reads ISO text \"YYYY-MM-DDTHH:MM:SS[.fff]\" into its components.");
  // str gives the same ISO text as to_iso, while repr shows every field with the seconds
  // unrounded.
  cls.def("__str__", [](const TC& c) { return c.to_iso(); });
  cls.def("__repr__", [](const TC& c) { return c.repr(); });
  cls.def("__eq__", [](const TC& c, nb::handle other) -> nb::object {
    if (!nb::isinstance<TC>(other)) return nb::borrow(Py_NotImplemented);
    return nb::bool_(c == *nb::inst_ptr<TC>(other));
  });
  // Defined as the negation of operator==, so the epsilon tolerance on seconds applies to both.
  cls.def("__ne__", [](const TC& c, nb::handle other) -> nb::object {
    if (!nb::isinstance<TC>(other)) return nb::borrow(Py_NotImplemented);
    return nb::bool_(!(c == *nb::inst_ptr<TC>(other)));
  });
  // Mutable and compared by value: unhashable, as Python makes such classes.
  cls.attr("__hash__") = nb::none();
}

}  // namespace qv::py
