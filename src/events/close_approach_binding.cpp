#include "events/close_approach_binding.h"

#include <vector>

#include "events/approach_assessment_binding.h"
#include "events/close_approach_report.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"

namespace qv::py {
namespace {

constexpr const char* kToNumpyDoc = R"(The records as one NumPy structured array, in report order.

Fields: primary_id, secondary_id (str), epoch (float64: the time of closest
approach as days since 1950 in the start epoch's time system), distance
(float64, km) and, once assess() has run, collision_probability (float64).

    >>> records = report.to_numpy()
    >>> len(records) == len(report.close_approaches)
    True
)";

constexpr const char* kToPandasDoc = R"(The records as a pandas DataFrame (needs pandas).

Columns as the fields of to_numpy(): primary_id, secondary_id, epoch (days
since 1950 in the start epoch's time system), distance (km) and, once
assess() has run, collision_probability.
)";

nb::object report_records(const CloseApproachReport& r) {
  Column primary{"primary_id", {}}, secondary{"secondary_id", {}};
  Column epoch{"epoch", {}}, distance{"distance", {}};
  for (const CloseApproach& c : r.close_approaches) {
    primary.values.append(nb::str(c.primary_id.data(), c.primary_id.size()));
    secondary.values.append(nb::str(c.secondary_id.data(), c.secondary_id.size()));
    epoch.values.append(c.epoch.days_since_1950);
    distance.values.append(c.distance);
  }
  if (!r.collision_probabilities) return records_array({primary, secondary}, {epoch, distance});
  Column probability{"collision_probability",
                     nb::cast<nb::list>(nb::cast(*r.collision_probabilities))};
  return records_array({primary, secondary}, {epoch, distance, probability});
}

nb::object report_frame(const CloseApproachReport& r) { return data_frame(report_records(r)); }

}  // namespace

void bind_close_approach(nb::module_& m) {
  using C = CloseApproach;
  auto cls = add_class<C>(m, "CloseApproach",
      "The nearest approach of two satellites: their ids, the time of closest approach "
      "and the miss distance in km.");
  def_readonly(cls, "primary_id", [](const C& c) { return c.primary_id; },
      "Identifier of the first satellite.");
  def_readonly(cls, "secondary_id", [](const C& c) { return c.secondary_id; },
      "Identifier of the second satellite.");
  def_readonly(cls, "epoch", [](const C& c) { return c.epoch; },
      "Time of closest approach.");
  def_readonly(cls, "distance", [](const C& c) { return c.distance; },
      "Miss distance in km.");
}

void bind_close_approach_report(nb::module_& m) {
  using R = CloseApproachReport;
  auto cls = add_constructible_class<R>(m, "CloseApproachReport",
      "The close approaches found over a window under a distance threshold (km).");
  def_init(
      cls,
      [](const Epoch& start, const Epoch& end, double distance_threshold) {
        return R{{}, start, end, distance_threshold, std::nullopt, nullptr, std::nullopt};
      },
      {"start", "end", "distance_threshold"},
      "An empty report for the window from `start` to `end` and a threshold in km.");
  def_property(
      cls, "close_approaches", [](const R& r) { return r.close_approaches; },
      [](R& r, std::vector<CloseApproach> approaches) {
        r.close_approaches = std::move(approaches);
        r.collision_probabilities.reset();
      },
      "The approaches found, in pair order.");
  def_readonly(cls, "start", [](const R& r) { return r.start; },
      "Start of the screened window.");
  def_readonly(cls, "end", [](const R& r) { return r.end; },
      "End of the screened window.");
  def_readonly(cls, "distance_threshold", [](const R& r) { return r.distance_threshold; },
      "Distance threshold in km.");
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
  bind_approach_assessment(cls);
}

}  // namespace qv::py
