/*
 * Exposes Epoch to Python. Each bound method calls the C++ method and passes its Result through
 * unwrap, so a failure surfaces as a Python exception and a success as the plain value.
 * Conversions to and from datetime objects are measured from a timezone-aware Unix origin of
 * 1970-01-01 00:00 UTC, using utc_epoch_from_unix and unix_ticks. The operators add a TimeSpan,
 * subtract an Epoch or a TimeSpan, and compare two epochs six ways; the comparisons return
 * NotImplemented for non-Epoch operands.
 */
#include "time/epoch_binding.h"

#include "lib/python/binding.h"
#include "time/epoch.h"
#include "time/unix_time.h"

namespace qv::py {
namespace {

// Comparison operators take any right operand and hand back NotImplemented
// for non-epochs, so Python applies its own fallback.
template <class Compare>
void def_comparison(nb::class_<Epoch>& cls, const char* name, Compare compare) {
  // The operand is taken as a bare handle so the type test happens here, not in overload matching.
  // The Epoch is read in place through inst_ptr.
  cls.def(name, [compare](const Epoch& e, nb::handle other) -> nb::object {
    // NotImplemented lets Python try the other operand's reflected method and, for == and !=, fall
    // back to identity.
    if (!nb::isinstance<Epoch>(other)) return nb::borrow(Py_NotImplemented);
    return nb::bool_(compare(e, *nb::inst_ptr<Epoch>(other)));
  });
}

// Dispatches on the right operand's type. Epoch minus Epoch gives a TimeSpan of days_since:
// positive when e is later, with the other converted into e's system. Epoch minus TimeSpan gives
// an Epoch shifted back in e's own system.
nb::object subtract(const Epoch& e, nb::handle other) {
  if (nb::isinstance<Epoch>(other)) {
    return nb::cast(TimeSpan{unwrap(e.days_since(*nb::inst_ptr<Epoch>(other)))});
  }
  if (nb::isinstance<TimeSpan>(other)) {
    return nb::cast(unwrap(e.minus(*nb::inst_ptr<TimeSpan>(other))));
  }
  // Any other right operand, numbers included, raises TypeError rather than returning
  // NotImplemented, so Python does not go on to try a reflected __rsub__.
  raise(PyExc_TypeError, "Unsupported operand type for -");
}

// The datetime module is imported on each call; Python's module cache makes repeated imports a
// lookup.
nb::object utc_zone() { return nb::module_::import_("datetime").attr("timezone").attr("utc"); }

// from_datetime measures from this origin and to_datetime adds to it. Being timezone-aware, it can
// be subtracted from an aware datetime in any zone.
nb::object unix_origin() {
  return nb::module_::import_("datetime").attr("datetime")(1970, 1, 1, 0, 0, 0, 0, utc_zone());
}

Epoch from_datetime(nb::handle dt) {
  nb::object datetime_class = nb::module_::import_("datetime").attr("datetime");
  if (!nb::isinstance(dt, datetime_class)) {
    raise_argument_type_error("dt", "datetime.datetime", dt);
  }
  // utcoffset() returns None for a naive datetime, and also for an aware one whose tzinfo gives no
  // offset; both are refused.
  if (dt.attr("utcoffset")().is_none()) {
    raise(PyExc_ValueError,
          "naive datetime: Epoch.from_datetime needs a timezone-aware datetime, such as "
          "datetime(2024, 1, 2, tzinfo=timezone.utc)");
  }
  // An aware difference counts real elapsed time, whatever the zone.
  nb::object since = dt - unix_origin();
  // A timedelta is normalized: days carries the sign, while seconds (0 to 86399) and microseconds
  // (0 to 999999) are never negative. Example: 1969-12-31 23:59:59.5 UTC gives days -1, seconds
  // 86399 and microseconds 500000.
  const auto days = nb::cast<std::int64_t>(since.attr("days"));
  const auto seconds = nb::cast<std::int64_t>(since.attr("seconds"));
  const auto microseconds = nb::cast<std::int64_t>(since.attr("microseconds"));
  // pandas timestamps carry nanoseconds beyond the datetime fields.
  const auto nanoseconds = nb::hasattr(since, "nanoseconds")
                               ? nb::cast<std::int64_t>(since.attr("nanoseconds"))
                               : std::int64_t{0};
  // The in-day remainder becomes nanoseconds. For the example above that is (86399 × 1000000 +
  // 500000) × 1000 = 86399500000000. Even with pandas nanoseconds added, the value stays below
  // 8.64e13, well inside int64.
  return utc_epoch_from_unix(days, (seconds * 1'000'000 + microseconds) * 1'000 + nanoseconds);
}

nb::object to_datetime(const Epoch& e) {
  // The count is used as microseconds after the Unix origin. A failure from unix_ticks raises
  // through unwrap before any datetime object is built.
  const std::int64_t microseconds = unwrap(unix_ticks(e, kMicrosecondsPerDay));
  nb::object timedelta = nb::module_::import_("datetime").attr("timedelta");
  try {
    return unix_origin() + timedelta(nb::arg("microseconds") = microseconds);
  } catch (const nb::python_error&) {
    raise(PyExc_ValueError, "epoch " + std::to_string(e.days_since_1950) +
                                " is outside the years 1 to 9999 a datetime can hold");
  }
}

}  // namespace

// Registers the class on module m with its constructors, read-only properties, methods and
// operators. The strings given here are what Python's help shows.
void bind_epoch(nb::module_& m) {
  auto cls = add_class<Epoch>(m, "Epoch",
      "An instant: a day count since 1950 (day 1.0 is 1950-01-01 00:00) tagged with a "
      "time system.\n"
      "\n"
      "The count is read in the epoch's own system; only to_system converts. Adding a "
      "TimeSpan shifts it; subtracting two epochs gives a TimeSpan.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> e = Epoch.from_iso(\"2024-01-02T00:00:00\", TimeSystem.UTC)\n"
      "    >>> (e + TimeSpan.from_hours(6)).to_iso()\n"
      "    '2024-01-02T06:00:00.000'");
  def_static(
      cls, "from_days_since_1950",
      [](double days, TimeSystem system) {
        return unwrap(Epoch::from_days_since_1950(days, system));
      },
      {"days_since_1950", "time_system"},
      "The epoch `days_since_1950` days after 1950-01-00 00:00 (day 1.0 is 1 January "
      "1950) in `time_system`. ValueError for a NaN or infinite count.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> Epoch.from_days_since_1950(1.5, TimeSystem.UTC).to_iso()\n"
      "    '1950-01-01T12:00:00.000'");
  def_static(
      cls, "from_dtg",
      [](const std::string& dtg, TimeSystem system) {
        return unwrap(Epoch::from_dtg(dtg, system));
      },
      {"dtg", "time_system"},
      "Reads date-time-group text in any of the to_dtg_* forms (for example "
      "\"2024/001 1200 00.000\", \"2024Jan01120000.000\" or \"24001.5\") as a time in "
      "`time_system`. ValueError for unreadable text.");
  // Text the ISO grammar cannot read is malformed input (MalformedInputFault);
  // a readable but impossible date (month 13) is a ValueError.
  def_static(
      cls, "from_iso",
      [](const std::string& iso, TimeSystem system) {
        // The parsed fields are read in time_system as given. A 'Z' in the text was dropped by the
        // parser and does not change the system.
        const TimeComponents components = unwrap(TimeComponents::from_iso(iso));
        return unwrap(Epoch::from_time_components(components, system));
      },
      {"iso", "time_system"},
      "Reads ISO text \"YYYY-MM-DDTHH:MM:SS[.fff]\" (no zone) as a time in "
      "`time_system`. Text it cannot read (a date alone, a space for the T, an offset "
      "such as +00:00) raises MalformedInputFault, which is a ValueError.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> Epoch.from_iso(\"2024-01-02T00:00:00\", TimeSystem.UTC).days_since_1950\n"
      "    27030.0");
  // Bound directly, so from_datetime's type and naive-datetime checks raise before any conversion.
  def_static(cls, "from_datetime", &from_datetime, {"dt"},
      "The UTC epoch of a timezone-aware datetime (any zone; pandas timestamps too). A "
      "naive datetime raises ValueError, since its zone is unknown. A datetime has no "
      "leap second (23:59:60), and neither has the UTC day count: each day is 86 400 s.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> from datetime import datetime, timezone\n"
      "    >>> e = Epoch.from_datetime(datetime(2024, 1, 2, 6, tzinfo=timezone.utc))\n"
      "    >>> e.to_iso(), e.time_system\n"
      "    ('2024-01-02T06:00:00.000', TimeSystem.UTC)");
  def_static(
      cls, "from_time_components",
      [](const TimeComponents& components, TimeSystem system) {
        return unwrap(Epoch::from_time_components(components, system));
      },
      {"components", "time_system"},
      "The epoch of a calendar reading in `time_system`. ValueError for an impossible "
      "date (month 13, 30 February, ...).");

  // No setter is given, so Python code cannot change an epoch in place; arithmetic returns new
  // epochs.
  def_readonly(cls, "days_since_1950", [](const Epoch& e) { return e.days_since_1950; },
      "Days since 1950 (day 1.0 is 1950-01-01 00:00), read in this epoch's time system.");
  def_readonly(cls, "time_system", [](const Epoch& e) { return e.time_system; },
      "The time system the day count is read in.");
  // A property, yet its getter unwraps a Result, so reading it can raise when the layer cannot
  // place the count in a year.
  def_readonly(cls, "day_of_year",
               [](const Epoch& e) { return unwrap(e.day_of_year()); },
      "Day of the year with the time of day as fraction (1.0 is 1 January 00:00).");

  // unwrap turns an unsupported pair into the exception the docstring names.
  def_method(
      cls, "to_system",
      [](const Epoch& e, TimeSystem target) {
        return unwrap(e.to_system(target));
      },
      {"time_system"},
      "The same instant in `time_system`. UTC converts to TAI, UT1 and TT, TAI to UTC "
      "and UT1; other pairs raise RuntimeError \"<source> to <target> conversion not "
      "supported\".\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> utc = Epoch.from_iso(\"2024-01-02T00:00:00\", TimeSystem.UTC)\n"
      "    >>> utc.to_system(TimeSystem.TAI).to_iso()   # 37 leap seconds since 1972\n"
      "    '2024-01-02T00:00:37.000'");
  def_method(cls, "to_dtg_20",
             [](const Epoch& e) { return unwrap(e.to_dtg_20()); }, {},
      "Date-time-group text of 20 characters, \"YYYY/DDD HHMM SS.SSS\".");
  def_method(cls, "to_dtg_19",
             [](const Epoch& e) { return unwrap(e.to_dtg_19()); }, {},
      "Date-time-group text of 19 characters, \"YYYYMonDDHHMMSS.SSS\".");
  def_method(cls, "to_dtg_17",
             [](const Epoch& e) { return unwrap(e.to_dtg_17()); }, {},
      "Date-time-group text of 17 characters, \"YYYY/DDD.DDDDDDDD\".");
  def_method(cls, "to_dtg_15",
             [](const Epoch& e) { return unwrap(e.to_dtg_15()); }, {},
      "Date-time-group text of 15 characters, \"YYDDDHHMMSS.SSS\".");
  def_method(
      cls, "to_iso", [](const Epoch& e) { return unwrap(e.to_iso()); }, {},
      "ISO text \"YYYY-MM-DDTHH:MM:SS.sss\" of the unconverted day count, rounded to the "
      "millisecond.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> Epoch.from_days_since_1950(27030.25, TimeSystem.UTC).to_iso()\n"
      "    '2024-01-02T06:00:00.000'");
  def_method(cls, "to_datetime", &to_datetime, {},
      "This instant as a timezone-aware datetime in UTC, rounded to the microsecond. A "
      "TAI epoch is converted to UTC first; UT1 and TT epochs have no conversion to UTC "
      "and raise RuntimeError as to_system does. The UTC day count has no leap second, "
      "so an instant inside one reads as the next day's 00:00:00. ValueError outside the "
      "years 1 to 9999.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> Epoch.from_iso(\"2024-01-02T06:30:00\", TimeSystem.UTC).to_datetime()\n"
      "    datetime.datetime(2024, 1, 2, 6, 30, tzinfo=datetime.timezone.utc)");
  def_method(cls, "to_time_components",
             [](const Epoch& e) { return unwrap(e.to_time_components()); }, {},
      "The calendar reading (year, month, day, hour, minute, second) of the unconverted "
      "day count.");
  def_method(cls, "to_fk4_greenwich_angle",
             [](const Epoch& e) { return unwrap(e.to_fk4_greenwich_angle()); }, {},
      "Greenwich angle (radians) at this epoch's UT1 in the FK4 convention; only UTC and "
      "TAI epochs have a UT1.");
  def_method(cls, "to_fk5_greenwich_angle",
             [](const Epoch& e) { return unwrap(e.to_fk5_greenwich_angle()); }, {},
      "Greenwich angle (radians) at this epoch's UT1 in the FK5 convention; only UTC and "
      "TAI epochs have a UT1.");

  // With is_operator, nanobind returns NotImplemented when the right operand is not a TimeSpan, so
  // Python can try the other operand's __radd__.
  cls.def(
      "__add__", [](const Epoch& e, const TimeSpan& span) { return unwrap(e.plus(span)); },
      nb::is_operator());
  // Bound without is_operator, because subtract does its own type dispatch.
  cls.def("__sub__", &subtract);

  // Equality needs both the count and the system to match, so the same instant held in UTC and in
  // TAI compares unequal.
  def_comparison(cls, "__eq__", [](const Epoch& a, const Epoch& b) {
    return a.days_since_1950 == b.days_since_1950 && a.time_system == b.time_system;
  });
  def_comparison(cls, "__ne__", [](const Epoch& a, const Epoch& b) {
    return a.days_since_1950 != b.days_since_1950;
  });
  // Orderings compare the stored counts only; epochs in different systems are not converted first.
  def_comparison(cls, "__lt__", [](const Epoch& a, const Epoch& b) {
    return a.days_since_1950 < b.days_since_1950;
  });
  def_comparison(cls, "__le__", [](const Epoch& a, const Epoch& b) {
    return a.days_since_1950 <= b.days_since_1950;
  });
  def_comparison(cls, "__gt__", [](const Epoch& a, const Epoch& b) {
    return a.days_since_1950 > b.days_since_1950;
  });
  def_comparison(cls, "__ge__", [](const Epoch& a, const Epoch& b) {
    return a.days_since_1950 >= b.days_since_1950;
  });
  // Equality is by value, so identity hashing would break dict lookups.
  cls.attr("__hash__") = nb::none();
}

}  // namespace qv::py
