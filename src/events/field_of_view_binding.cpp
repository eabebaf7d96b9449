#include "events/field_of_view_binding.h"

#include "lib/python/binding.h"

namespace qv::py {

void bind_field_of_view_report(nb::module_& m) {
  using R = FieldOfViewReport;
  auto cls = add_constructible_class<R>(m, "FieldOfViewReport");
  def_init(
      cls,
      [](Epoch epoch, CartesianVector sensor_position, TopocentricElements sensor_direction,
         double fov_angle, ReferenceFrame reference_frame) {
        if (!field_of_view_frame(reference_frame)) throw InternalFault(kFieldOfViewFrameMessage);
        return R{epoch, sensor_position, sensor_direction, fov_angle, {}, reference_frame};
      },
      {"epoch", "sensor_position", "sensor_direction", "fov_angle", "reference_frame"});
  def_readonly(cls, "epoch", [](const R& r) { return r.epoch; });
  def_readonly(cls, "sensor_position", [](const R& r) { return r.sensor_position; });
  def_readonly(cls, "sensor_direction", [](const R& r) { return r.sensor_direction; });
  def_readonly(cls, "fov_angle", [](const R& r) { return r.fov_angle; });
  def_readonly(cls, "candidates", [](const R& r) { return r.candidates; });
  def_readonly(cls, "reference_frame", [](const R& r) { return r.reference_frame; });

  using C = FieldOfViewCandidate;
  auto candidate = add_unlisted_class<C>(m, "FieldOfViewCandidate");
  def_readonly(candidate, "satellite_id", [](const C& c) { return c.satellite_id; });
  def_readonly(candidate, "direction", [](const C& c) { return c.direction; });
}

FieldOfViewReport observatory_field_of_view(const Observatory& site, const Epoch& epoch,
                                            const TopocentricElements& sensor_direction,
                                            double angular_threshold, Constellation& sats,
                                            ReferenceFrame reference_frame) {
  return unwrap_or_fault(get_field_of_view_report(site, epoch, sensor_direction,
                                                  angular_threshold, sats, reference_frame));
}

}  // namespace qv::py
