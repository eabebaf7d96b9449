/*
 * Exposes the field-of-view report to Python. FieldOfViewReport gets a validating constructor and
 * getters, FieldOfViewCandidate is added unlisted with its two fields, and the observatory query
 * hands back the core Result through unwrap.
 */
#include "events/field_of_view_binding.h"

#include "lib/python/binding.h"

namespace qv::py {

void bind_field_of_view_report(nb::module_& m) {
  using R = FieldOfViewReport;
  auto cls = add_constructible_class<R>(m, "FieldOfViewReport",
      "The satellites inside a sensor's pointing cone from a ground site at one instant, "
      "each with its direction as the site sees it.");
  def_init(
      cls,
      [](Epoch epoch, CartesianVector sensor_position, TopocentricElements sensor_direction,
         double fov_angle, ReferenceFrame reference_frame) {
        // The same check the query applies runs first, so a hand-built report never holds a frame
        // or half-angle the query would refuse.
        unwrap(check_field_of_view(fov_angle, reference_frame));
        // Candidates start empty; only get_field_of_view_report fills them.
        return R{epoch, sensor_position, sensor_direction, fov_angle, {}, reference_frame};
      },
      {"epoch", "sensor_position", "sensor_direction", "fov_angle", "reference_frame"},
      "An empty report for a sensor at `sensor_position` pointing along "
      "`sensor_direction` with a cone half-angle `fov_angle` (degrees, 0 to 180), angles "
      "in `reference_frame` (TEME or J2000; another frame or angle raises ValueError).");
  // Only getters taking the report as const are given, so these fields have no Python setter.
  def_readonly(cls, "epoch", [](const R& r) { return r.epoch; },
      "Epoch of the query.");
  def_readonly(cls, "sensor_position", [](const R& r) { return r.sensor_position; },
      "The site's position in km.");
  def_readonly(cls, "sensor_direction", [](const R& r) { return r.sensor_direction; },
      "The pointing direction.");
  def_readonly(cls, "fov_angle", [](const R& r) { return r.fov_angle; },
      "Half-angle of the cone in degrees.");
  def_readonly(cls, "candidates", [](const R& r) { return r.candidates; },
      "The satellites inside the cone, each with its key and direction.");
  def_readonly(cls, "reference_frame", [](const R& r) { return r.reference_frame; },
      "Frame of the angles (TEME or J2000).");

  using C = FieldOfViewCandidate;
  // Candidates are reached through a report's candidates list, so their class is added unlisted.
  auto candidate = add_unlisted_class<C>(m, "FieldOfViewCandidate");
  def_readonly(candidate, "satellite_id", [](const C& c) { return c.satellite_id; });
  def_readonly(candidate, "direction", [](const C& c) { return c.direction; });
}

FieldOfViewReport observatory_field_of_view(const Observatory& site, const Epoch& epoch,
                                            const TopocentricElements& sensor_direction,
                                            double angular_threshold, Constellation& sats,
                                            ReferenceFrame reference_frame) {
  // Every argument passes through unchanged; the core Result goes through unwrap, so the caller
  // gets the report itself.
  return unwrap(get_field_of_view_report(site, epoch, sensor_direction, angular_threshold, sats,
                                         reference_frame));
}

}  // namespace qv::py
