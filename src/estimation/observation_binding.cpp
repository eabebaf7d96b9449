#include <optional>
#include <string>

#include "bodies/constellation.h"
#include "estimation/estimation_bindings.h"
#include "estimation/observation.h"
#include "estimation/observation_association.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_observation(nb::module_& m) {
  using O = Observation;
  auto cls = add_constructible_class<O>(m, "Observation");
  def_init(
      cls,
      [](const Sensor& sensor, const Epoch& epoch, const TopocentricElements& observed,
         const CartesianVector& observer) {
        return unwrap(O::create(sensor, epoch, observed, observer), PyExc_ValueError);
      },
      {"sensor", "epoch", "observed_teme_topocentric", "observer_teme_position"});
  def_property(
      cls, "id", [](const O& o) { return o.id; }, [](O& o, std::string id) { o.id = std::move(id); });
  def_readonly(cls, "sensor", [](const O& o) { return o.sensor(); });
  def_readonly(cls, "epoch", [](const O& o) { return o.epoch(); });
  def_property(
      cls, "right_ascension", [](const O& o) { return o.observed().right_ascension(); },
      [](O& o, double v) { return o.set_right_ascension(v); });
  def_property(
      cls, "declination", [](const O& o) { return o.observed().declination(); },
      [](O& o, double v) { return o.set_declination(v); });
  def_property(
      cls, "range", [](const O& o) { return o.observed().range; },
      [](O& o, std::optional<double> v) { return o.set_range(v); });
  def_property(
      cls, "range_rate", [](const O& o) { return o.observed().range_rate; },
      [](O& o, std::optional<double> v) { return o.set_range_rate(v); });
  def_readonly(cls, "right_ascension_rate",
               [](const O& o) { return o.observed().right_ascension_rate; });
  def_readonly(cls, "declination_rate", [](const O& o) { return o.observed().declination_rate; });
  def_property(
      cls, "observed_satellite_id", [](const O& o) { return o.observed_satellite_id; },
      [](O& o, std::int32_t v) { o.observed_satellite_id = v; });
  def_method(
      cls, "get_residual", [](const O& o, const Satellite& s) { return o.get_residual(s); },
      {"satellite"});
  def_method(
      cls, "get_associations",
      [](const O& o, Constellation& c) { return get_associations(o, c); }, {"constellation"});
}

void bind_observation_residual(nb::module_& m) {
  using R = ObservationResidual;
  auto cls = add_class<R>(m, "ObservationResidual");
  static constexpr const char* kNames[12] = {
      "range",    "time",           "radial",  "in_track",          "cross_track",
      "velocity", "radial_velocity", "in_track_velocity", "cross_track_velocity",
      "beta",     "height",         "angular_momentum"};
  for (std::size_t i = 0; i < 12; ++i) {
    def_readonly(cls, kNames[i], [i](const R& r) { return r.values[i]; });
  }
}

void bind_observation_association(nb::module_& m) {
  using A = ObservationAssociation;
  auto cls = add_class<A>(m, "ObservationAssociation");
  def_readonly(cls, "observation_id", [](const A& a) { return a.observation_id; });
  def_readonly(cls, "satellite_id", [](const A& a) { return a.satellite_id; });
  def_readonly(cls, "residual", [](const A& a) { return a.residual; });
  def_readonly(cls, "confidence", [](const A& a) { return a.confidence; });
}

}  // namespace qv::py
