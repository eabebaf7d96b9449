/*
 * Exposes CloseApproach and CloseApproachReport to Python as read-only views, with a report
 * constructor and table exports. to_numpy builds one column per field in the order
 * close_approach_rows gives (time, then catalogue numbers, then ids) and maps each row back to its
 * record by index. to_pandas wraps the same array, reading tca as UTC-aware. The
 * collision_probability column appears only once probabilities are stored, and setting
 * close_approaches drops them, so a column never pairs probabilities with other approaches.
 * bind_close_approach_report also attaches the assessment members.
 */
#include "events/close_approach_binding.h"

#include <vector>

#include "events/approach_assessment_binding.h"
#include "events/close_approach_report.h"
#include "events/close_approach_rows.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"

namespace qv::py {
namespace {

// The field list matches the column order report_records builds, with collision_probability
// present only when probabilities are stored.
constexpr const char* kToNumpyDoc = R"(The approaches as one NumPy structured array, a row per approach.

Rows by time of closest approach, then the two catalogue numbers (then the
ids), whatever order the screening found them in. Fields:

- tca (datetime64[ns]): time of closest approach, UTC (a TAI window is
  converted; a UT1 or TT window has no UTC reading and raises RuntimeError)
- primary_norad_id, secondary_norad_id (int32; 99999 for none)
- primary_name, secondary_name (str; empty for none)
- distance (km), relative_speed (km/s)
- miss_radial, miss_in_track, miss_cross_track (km): the secondary's
  position minus the primary's in the primary's orbit axes (miss_rtn)
- collision_probability (float64), once assess() has run
- primary_id, secondary_id (str): the satellites' ids, to find them again

    >>> records = report.to_numpy()
    >>> first = records[0]
    >>> str(first["tca"]), sorted([int(first["primary_norad_id"]),
    ...                            int(first["secondary_norad_id"])])
    ('2026-12-10T00:16:02...', [10759, 14034])
)";

constexpr const char* kToPandasDoc = R"(The approaches as a pandas DataFrame (needs pandas).

Columns and rows as to_numpy(), with tca a UTC-aware datetime column.

    >>> frame = report.to_pandas()
    >>> row = frame.nsmallest(1, "distance").iloc[0]
    >>> row["tca"].isoformat(), float(round(row["relative_speed"], 3))
    ('2026-12-10T01:39:02.0925...+00:00', 12.125)
)";

// close_approach_rows fails on a time with no UTC reading, before any column is filled.
nb::object report_records(const CloseApproachReport& r) {
  // The rows are sorted, but row.record points back into close_approaches: each value comes from
  // its record, and tca comes from the row's converted time.
  const auto rows = unwrap(close_approach_rows(r.close_approaches));
  // Each Column holds a name, a NumPy type code (M8[ns] is datetime64 in nanoseconds, i4 is int32,
  // f8 is float64) and the values appended below.
  Column tca{"tca", "M8[ns]", {}};
  Column primary_number{"primary_norad_id", "i4", {}}, primary_name{"primary_name", "str", {}};
  Column secondary_number{"secondary_norad_id", "i4", {}};
  Column secondary_name{"secondary_name", "str", {}};
  Column distance{"distance", "f8", {}}, speed{"relative_speed", "f8", {}};
  Column radial{"miss_radial", "f8", {}}, in_track{"miss_in_track", "f8", {}};
  Column cross_track{"miss_cross_track", "f8", {}};
  Column primary_id{"primary_id", "str", {}}, secondary_id{"secondary_id", "str", {}};
  for (const CloseApproachRow& row : rows) {
    const CloseApproach& c = r.close_approaches[row.record];
    tca.values.append(row.tca_unix_ns);
    primary_number.values.append(c.primary_norad_id);
    // A missing name becomes an empty string, because a str column cannot hold None.
    primary_name.values.append(column_text(c.primary_name.value_or("")));
    secondary_number.values.append(c.secondary_norad_id);
    secondary_name.values.append(column_text(c.secondary_name.value_or("")));
    distance.values.append(c.distance);
    speed.values.append(c.relative_speed);
    radial.values.append(c.miss_rtn[0]);
    in_track.values.append(c.miss_rtn[1]);
    cross_track.values.append(c.miss_rtn[2]);
    primary_id.values.append(column_text(c.primary_id));
    secondary_id.values.append(column_text(c.secondary_id));
  }
  // The ids are held back so that they stay last, after the optional probability column.
  std::vector<Column> columns{tca, primary_number, primary_name, secondary_number,
                              secondary_name, distance, speed, radial, in_track, cross_track};
  if (r.collision_probabilities) {
    Column probability{"collision_probability", "f8", {}};
    for (const CloseApproachRow& row : rows) {
      // Indexed by record, not by row position, so each probability follows its approach through
      // the sort.
      probability.values.append((*r.collision_probabilities)[row.record]);
    }
    columns.push_back(probability);
  }
  columns.push_back(primary_id);
  columns.push_back(secondary_id);
  return records_array(columns);
}

nb::object report_frame(const CloseApproachReport& r) {
  // Built on report_records, so the rows, columns and failures are those of to_numpy; only tca is
  // made timezone-aware.
  return utc_data_frame(report_records(r), {"tca"});
}

}  // namespace

void bind_close_approach(nb::module_& m) {
  using C = CloseApproach;
  auto cls = add_class<C>(m, "CloseApproach",
      "The nearest approach of two satellites: their ids, catalogue numbers and names, "
      "the time of closest approach, the miss distance (km), the relative speed (km/s) "
      "and the miss vector in the first satellite's orbit axes (km).\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> closest = min(report.close_approaches, key=lambda a: a.distance)\n"
      "    >>> sorted([closest.primary_name, closest.secondary_name]), closest.epoch.to_iso()\n"
      "    (['QSHELL-A 0086', 'QSHELL-A 0217'], '2026-12-10T01:39:02.093')\n"
      "    >>> radial, in_track, cross_track = closest.miss_rtn\n"
      "    >>> round((radial**2 + in_track**2 + cross_track**2) ** 0.5 - closest.distance, 9)\n"
      "    0.0");
  def_readonly(cls, "primary_id", [](const C& c) { return c.primary_id; },
      "Identifier of the first satellite.");
  def_readonly(cls, "secondary_id", [](const C& c) { return c.secondary_id; },
      "Identifier of the second satellite.");
  def_readonly(cls, "epoch", [](const C& c) { return c.epoch; },
      "Time of closest approach.");
  def_readonly(cls, "distance", [](const C& c) { return c.distance; },
      "Miss distance in km.");
  def_readonly(cls, "relative_speed", [](const C& c) { return c.relative_speed; },
      "Speed of the second satellite relative to the first at the time of closest "
      "approach, km/s (NaN for a record without the two states).");
  def_readonly(cls, "miss_rtn",
      [](const C& c) { return nb::make_tuple(c.miss_rtn[0], c.miss_rtn[1], c.miss_rtn[2]); },
      "(radial, in_track, cross_track) km: the second satellite's position minus the "
      "first's at the time of closest approach, in the first's orbit axes (radial "
      "outward, cross-track along the orbit normal, in-track completing the right-handed "
      "set). Its length is `distance`.");
  def_readonly(cls, "primary_norad_id", [](const C& c) { return c.primary_norad_id; },
      "Catalogue number of the first satellite (99999 when it has none).");
  def_readonly(cls, "secondary_norad_id", [](const C& c) { return c.secondary_norad_id; },
      "Catalogue number of the second satellite (99999 when it has none).");
  def_readonly(cls, "primary_name", [](const C& c) { return c.primary_name; },
      "Name of the first satellite, or None.");
  def_readonly(cls, "secondary_name", [](const C& c) { return c.secondary_name; },
      "Name of the second satellite, or None.");
}

void bind_close_approach_report(nb::module_& m) {
  using R = CloseApproachReport;
  auto cls = add_constructible_class<R>(m, "CloseApproachReport",
      "The close approaches found over a window under a distance threshold (km).");
  def_init(
      cls,
      [](const Epoch& start, const Epoch& end, double distance_threshold) {
        // Fields in declaration order: no approaches, the window, the threshold, and no counts,
        // kept orbits or probabilities. screening_counts is therefore None and _member_identities
        // is empty for such a report.
        return R{{}, start, end, distance_threshold, std::nullopt, nullptr, std::nullopt};
      },
      {"start", "end", "distance_threshold"},
      "An empty report for the window from `start` to `end` and a threshold in km.");
  def_property(
      cls, "close_approaches", [](const R& r) { return r.close_approaches; },
      [](R& r, std::vector<CloseApproach> approaches) {
        r.close_approaches = std::move(approaches);
        // Probabilities belong to the old approaches, so they are cleared; counts and kept orbits
        // stay as they were.
        r.collision_probabilities.reset();
      },
      "The approaches found, in pair order.");
  def_readonly(cls, "start", [](const R& r) { return r.start; },
      "Start of the screened window.");
  def_readonly(cls, "end", [](const R& r) { return r.end; },
      "End of the screened window.");
  def_readonly(cls, "distance_threshold", [](const R& r) { return r.distance_threshold; },
      "Distance threshold in km.");
  // Some Python names differ from the struct fields: targets is reported as satellites, visits as
  // filter_visits and brackets as local_minima.
  def_readonly(cls, "screening_counts", [](const R& r) -> nb::object {
    if (!r.counts) return nb::none();
    const screening::Counts& c = *r.counts;
    nb::dict out;
    out["satellites"] = c.targets;
    out["shell_pairs"] = c.shell_pairs;
    out["identical_pairs"] = c.identical_pairs;
    out["filter_visits"] = c.visits;
    out["candidate_pairs"] = c.candidate_pairs;
    out["candidate_intervals"] = c.candidate_intervals;
    out["local_minima"] = c.brackets;
    out["approaches"] = c.approaches;
    return out;
  },
      "How many satellites, pairs, candidates and local minima each stage of the "
      "screening kept (identical_pairs: pairs on one trajectory, never screened), or None for a report not made by a screening.");
  def_method(cls, "to_numpy", &report_records, {}, kToNumpyDoc);
  def_method(cls, "to_pandas", &report_frame, {}, kToPandasDoc);
  // Adds collision_probabilities and the assessment helpers to this same class.
  bind_approach_assessment(cls);
}

}  // namespace qv::py
