#include "bodies/observatory_binding.h"

#include <optional>
#include <string>

#include "bodies/observatory.h"
#include "events/field_of_view_binding.h"
#include "lib/python/binding.h"
#include "saal/saal.h"

namespace qv::py {

namespace {
struct Earth {};
}  // namespace

void bind_earth(nb::module_& m) {
  auto cls = add_class<Earth>(m, "Earth");
  def_static(cls, "get_ke", [] { return saal::EnvGetGeoConst(saal::XF_GEOCON_KE); });
  def_static(cls, "get_equatorial_radius",
             [] { return saal::EnvGetGeoConst(saal::XF_GEOCON_KMPER); });
}

void bind_sensor(nb::module_& m) {
  auto cls = add_constructible_class<Sensor>(m, "Sensor");
  def_init(
      cls, [](double noise) { return unwrap(Sensor::create(noise), PyExc_ValueError); },
      {"angular_noise"});
  def_readonly(cls, "id", [](const Sensor& s) { return s.id(); });
  def_readonly(cls, "name", [](const Sensor& s) { return s.name(); });
  def_readonly(cls, "angular_noise", [](const Sensor& s) { return s.angular_noise(); });
  def_property(
      cls, "range_noise", [](const Sensor& s) { return s.range_noise(); },
      [](Sensor& s, double v) { return s.set_range_noise(v); });
  def_property(
      cls, "range_rate_noise", [](const Sensor& s) { return s.range_rate_noise(); },
      [](Sensor& s, double v) { return s.set_range_rate_noise(v); });
  def_property(
      cls, "angular_rate_noise", [](const Sensor& s) { return s.angular_rate_noise(); },
      [](Sensor& s, double v) { return s.set_angular_rate_noise(v); });
}

void bind_observatory(nb::module_& m) {
  using O = Observatory;
  auto cls = add_constructible_class<O>(m, "Observatory");
  def_init(
      cls,
      [](double lat, double lon, double alt) {
        return unwrap(O::create(lat, lon, alt), PyExc_ValueError);
      },
      {"latitude", "longitude", "altitude"});
  def_static(
      cls, "from_cartesian_state",
      [](const CartesianState& state) {
        bool epoch_fault = false;
        Result<O> site = O::from_cartesian_state(state, epoch_fault);
        if (epoch_fault) return unwrap_or_fault(std::move(site));
        return unwrap(std::move(site), PyExc_ValueError);
      },
      {"state"});
  def_property(
      cls, "id", [](const O& o) { return o.id(); }, [](O& o, std::string id) { o.set_id(id); });
  def_property(
      cls, "name", [](const O& o) { return o.name(); },
      [](O& o, std::optional<std::string> name) { o.set_name(name); });
  def_property(
      cls, "latitude", [](const O& o) { return o.location().latitude; },
      [](O& o, double v) { return o.set_latitude(v); });
  def_property(
      cls, "longitude", [](const O& o) { return o.location().longitude; },
      [](O& o, double v) { return o.set_longitude(v); });
  def_property(
      cls, "altitude", [](const O& o) { return o.location().altitude; },
      [](O& o, double v) { return o.set_altitude(v); });
  def_readonly(cls, "sensors", [](const O& o) { return o.sensors(); });
  def_method(
      cls, "add_sensor", [](O& o, const Sensor& sensor) { o.add_sensor(sensor); }, {"sensor"});
  def_method(
      cls, "get_state_at_epoch",
      [](const O& o, const Epoch& epoch) { return unwrap_or_fault(o.get_state_at_epoch(epoch)); },
      {"epoch"});
  def_method(
      cls, "get_theta",
      [](const O& o, const Epoch& epoch) { return unwrap_or_fault(o.get_theta(epoch)); },
      {"epoch"});
  def_method(
      cls, "get_topocentric_to_satellite",
      [](const O& o, const Epoch& epoch, const Satellite& sat, ReferenceFrame frame) {
        ViewFailure failure = ViewFailure::Fault;
        Result<TopocentricElements> view = o.get_topocentric_to_satellite(epoch, sat, frame, failure);
        if (!view.ok() && failure == ViewFailure::NoState) raise(saal_error_type(), view.message());
        return unwrap_or_fault(std::move(view));
      },
      {"epoch", "sat", "reference_frame"});
  def_method(cls, "get_field_of_view_report", &observatory_field_of_view,
             {"epoch", "sensor_direction", "angular_threshold", "sats", "reference_frame"});
}

}  // namespace qv::py
