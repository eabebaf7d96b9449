/*
 * Exposes Observation, its residual and its association results to Python through the package's
 * binding helpers. The constructor goes through Observation::create, and the writable measurement
 * properties route to the class's validating setters. get_associations adapts an optional Python
 * callable into the pool's progress type. The residual's twelve read-only fields are bound by
 * index into its values array.
 */
#include <optional>
#include <string>

#include "bodies/constellation.h"
#include "estimation/estimation_bindings.h"
#include "estimation/observation.h"
#include "estimation/observation_association.h"
#include "lib/python/binding.h"
#include "lib/python/progress.h"

namespace qv::py {

void bind_observation(nb::module_& m) {
  using O = Observation;
  auto cls = add_constructible_class<O>(m, "Observation",
      "A measurement of a satellite from a sensor: topocentric right ascension and "
      "declination (degrees), optionally range (km) and rates, at an epoch, with the "
      "observer's TEME position.");
  def_init(
      cls,
      [](const Sensor& sensor, const Epoch& epoch, const TopocentricElements& observed,
         const CartesianVector& observer) {
        // create's Result is passed to unwrap, so an invalid measurement comes back to Python as
        // an error rather than as an object.
        return unwrap(O::create(sensor, epoch, observed, observer));
      },
      {"sensor", "epoch", "observed_teme_topocentric", "observer_teme_position"},
      "An observation by `sensor` at `epoch` of the topocentric direction "
      "`observed_teme_topocentric` from the observer at `observer_teme_position` (TEME, "
      "km). ValueError for values no observation can hold: not finite, a declination "
      "beyond ±90 degrees, a range that is not positive.");
  def_property(
      cls, "id", [](const O& o) { return o.id; }, [](O& o, std::string id) { o.id = std::move(id); },
      "Identifier (UUID text unless set).");
  def_readonly(cls, "sensor", [](const O& o) { return o.sensor(); },
      "The sensor that made the observation.");
  def_readonly(cls, "epoch", [](const O& o) { return o.epoch(); },
      "Epoch of the observation.");
  // Each setter returns the Status of the matching Observation setter, so a refused non-finite
  // value reaches the Python caller.
  def_property(
      cls, "right_ascension", [](const O& o) { return o.observed().right_ascension(); },
      [](O& o, double v) { return o.set_right_ascension(v); },
      "Observed right ascension in degrees.");
  def_property(
      cls, "declination", [](const O& o) { return o.observed().declination(); },
      [](O& o, double v) { return o.set_declination(v); },
      "Observed declination in degrees.");
  // Range and range rate accept None, which clears the optional; this matches the std::optional
  // parameter of set_range and set_range_rate.
  def_property(
      cls, "range", [](const O& o) { return o.observed().range; },
      [](O& o, std::optional<double> v) { return o.set_range(v); },
      "Observed range in km, or None.");
  def_property(
      cls, "range_rate", [](const O& o) { return o.observed().range_rate; },
      [](O& o, std::optional<double> v) { return o.set_range_rate(v); },
      "Observed range rate in km/s, or None.");
  // Observation has no setter for the rates, so here they stay read-only and keep the values given
  // at construction.
  def_readonly(cls, "right_ascension_rate",
               [](const O& o) { return o.observed().right_ascension_rate; },
      "Observed right ascension rate in degrees/s, or None.");
  def_readonly(cls, "declination_rate", [](const O& o) { return o.observed().declination_rate; },
      "Observed declination rate in degrees/s, or None.");
  // The setter takes a plain int32, so Python can assign a number but not None. The getter returns
  // None until a number has been set.
  def_property(
      cls, "observed_satellite_id", [](const O& o) { return o.observed_satellite_id; },
      [](O& o, std::int32_t v) { o.observed_satellite_id = v; },
      "Catalogue number of the satellite observed.");
  def_method(
      cls, "get_residual", [](const O& o, const Satellite& s) { return o.get_residual(s); },
      {"satellite"},
      "The difference between this observation and `satellite`'s predicted state, or "
      "None when the satellite has no state at the epoch.");
  def_method(
      cls, "get_associations",
      [](const O& o, Constellation& c, std::optional<nb::object> progress) {
        // An omitted progress argument is passed on as None, so progress_callback always receives
        // a Python object.
        return get_associations(o, c, progress_callback(progress.value_or(nb::none())));
      },
      {"constellation", opt("progress")},
      "The members of `constellation` this observation may belong to, with residuals and "
      "a confidence, computed in parallel. `progress`, if given, is called as "
      "progress(done, total) members on the calling thread.");
}

void bind_observation_residual(nb::module_& m) {
  using R = ObservationResidual;
  auto cls = add_class<R>(m, "ObservationResidual",
      "Observed minus predicted: position and velocity differences in the predicted "
      "orbit's radial, in-track and cross-track axes.");
  // kNames and kDocs must follow the order of ObservationResidual::values, from range first to
  // angular momentum last. A shifted entry would expose one difference under another's name.
  static constexpr const char* kNames[12] = {
      "range",    "time",           "radial",  "in_track",          "cross_track",
      "velocity", "radial_velocity", "in_track_velocity", "cross_track_velocity",
      "beta",     "height",         "angular_momentum"};
  static constexpr const char* kDocs[12] = {
      "Distance between observed and predicted positions in km.",
      "Time difference along the track in seconds.",
      "Radial position difference in km.",
      "In-track position difference in km.",
      "Cross-track position difference in km.",
      "Velocity difference magnitude in km/s.",
      "Radial velocity difference in km/s.",
      "In-track velocity difference in km/s.",
      "Cross-track velocity difference in km/s.",
      "Angle out of the predicted orbit plane in degrees.",
      "Height difference in km.",
      "Angular-momentum difference in km^2/s."};
  for (std::size_t i = 0; i < 12; ++i) {
    // i is captured by value, so each property keeps its own index after the loop moves on.
    def_readonly(cls, kNames[i], [i](const R& r) { return r.values[i]; }, kDocs[i]);
  }
}

void bind_observation_association(nb::module_& m) {
  using A = ObservationAssociation;
  auto cls = add_class<A>(m, "ObservationAssociation",
      "A possible match of an observation with a satellite: the residual and a "
      "confidence.");
  // All four association fields are exposed read-only.
  def_readonly(cls, "observation_id", [](const A& a) { return a.observation_id; },
      "Identifier of the observation.");
  def_readonly(cls, "satellite_id", [](const A& a) { return a.satellite_id; },
      "Key of the satellite.");
  def_readonly(cls, "residual", [](const A& a) { return a.residual; },
      "The observation's residual against the satellite.");
  def_readonly(cls, "confidence", [](const A& a) { return a.confidence; },
      "How likely the match is.");
}

}  // namespace qv::py
