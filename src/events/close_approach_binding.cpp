#include "events/close_approach_binding.h"

#include <vector>

#include "events/close_approach_report.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_close_approach(nb::module_& m) {
  using C = CloseApproach;
  auto cls = add_class<C>(m, "CloseApproach");
  def_readonly(cls, "primary_id", [](const C& c) { return c.primary_id; });
  def_readonly(cls, "secondary_id", [](const C& c) { return c.secondary_id; });
  def_readonly(cls, "epoch", [](const C& c) { return c.epoch; });
  def_readonly(cls, "distance", [](const C& c) { return c.distance; });
}

void bind_close_approach_report(nb::module_& m) {
  using R = CloseApproachReport;
  auto cls = add_constructible_class<R>(m, "CloseApproachReport");
  def_init(
      cls,
      [](const Epoch& start, const Epoch& end, double distance_threshold) {
        return R{{}, start, end, distance_threshold};
      },
      {"start", "end", "distance_threshold"});
  def_property(
      cls, "close_approaches", [](const R& r) { return r.close_approaches; },
      [](R& r, std::vector<CloseApproach> approaches) {
        r.close_approaches = std::move(approaches);
      });
  def_readonly(cls, "start", [](const R& r) { return r.start; });
  def_readonly(cls, "end", [](const R& r) { return r.end; });
  def_readonly(cls, "distance_threshold", [](const R& r) { return r.distance_threshold; });
}

}  // namespace qv::py
