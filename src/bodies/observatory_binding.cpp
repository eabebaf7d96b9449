/*
 * Registers the Python classes Earth, Sensor and Observatory. Earth is an empty tag type whose
 * static methods read Earth constants from the SAAL environment. Sensor and Observatory are built
 * through their create functions, with unwrap surfacing validation failures. The property setters
 * hand back the Status returned by the C++ setters.
 */
#include "bodies/observatory_binding.h"

#include <optional>
#include <string>

#include "bodies/observatory.h"
#include "events/field_of_view_binding.h"
#include "lib/python/binding.h"
#include "saal/saal.h"

namespace qv::py {

namespace {
// Holds no state; it only gives the constant readers a class to belong to.
struct Earth {};
}  // namespace

void bind_earth(nb::module_& m) {
  auto cls = add_class<Earth>(m, "Earth",
      "Constants of the Earth model in use (WGS-72).");
  // The constant is read from the SAAL environment on each call, not stored.
  def_static(cls, "get_ke", [] { return saal::EnvGetGeoConst(saal::XF_GEOCON_KE); }, {},
      "The gravitational constant ke in Earth radii^1.5 per minute.");
  def_static(cls, "get_equatorial_radius",
             [] { return saal::EnvGetGeoConst(saal::XF_GEOCON_KMPER); }, {},
      "The equatorial radius in km.");
}

void bind_sensor(nb::module_& m) {
  auto cls = add_constructible_class<Sensor>(m, "Sensor",
      "The noise model of a ground sensor: standard deviations of its measurements "
      "(angles in degrees, range in km, rates per second).");
  // Built through Sensor::create, so a negative or non-finite noise is refused.
  def_init(
      cls, [](double noise) { return unwrap(Sensor::create(noise)); },
      {"angular_noise"},
      "A sensor with angular noise `angular_noise` (degrees) and no range or rate noise.");
  def_readonly(cls, "id", [](const Sensor& s) { return s.id(); },
      "Identifier (UUID text).");
  // Read-only, and Sensor has no name setter, so the name stays None from Python.
  def_readonly(cls, "name", [](const Sensor& s) { return s.name(); },
      "Name, or None.");
  def_readonly(cls, "angular_noise", [](const Sensor& s) { return s.angular_noise(); },
      "Angular noise in degrees.");
  def_property(
      cls, "range_noise", [](const Sensor& s) { return s.range_noise(); },
      [](Sensor& s, double v) { return s.set_range_noise(v); },
      "Range noise in km, or None.");
  def_property(
      cls, "range_rate_noise", [](const Sensor& s) { return s.range_rate_noise(); },
      [](Sensor& s, double v) { return s.set_range_rate_noise(v); },
      "Range-rate noise in km/s, or None.");
  def_property(
      cls, "angular_rate_noise", [](const Sensor& s) { return s.angular_rate_noise(); },
      [](Sensor& s, double v) { return s.set_angular_rate_noise(v); },
      "Angular-rate noise in degrees/s, or None.");
}

void bind_observatory(nb::module_& m) {
  using O = Observatory;
  auto cls = add_constructible_class<O>(m, "Observatory",
      "A ground site (geodetic latitude and longitude in degrees, altitude in km) with "
      "its sensors.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> site = Observatory(38.8, -104.5, 1.9)\n"
      "    >>> view = site.get_topocentric_to_satellite(start, satellite, "
      "ReferenceFrame.J2000)\n"
      "    >>> round(view.right_ascension, 3), round(view.range, 1)   # deg, km\n"
      "    (65.189, 8757.7)");
  def_init(
      cls,
      [](double lat, double lon, double alt) {
        // Built through create, so a latitude outside -90..90 or any non-finite value is refused.
        return unwrap(O::create(lat, lon, alt));
      },
      {"latitude", "longitude", "altitude"},
      "A site at geodetic `latitude`, `longitude` (degrees) and `altitude` (km).");
  def_static(
      cls, "from_cartesian_state",
      [](const CartesianState& state) {
        // The coordinates come from the converted position, without the checks of the constructor
        // above.
        return unwrap(O::from_cartesian_state(state));
      },
      {"state"},
      "The site under the position of a state (TEME, km) at its epoch.");
  def_property(
      cls, "id", [](const O& o) { return o.id(); }, [](O& o, std::string id) { o.set_id(id); },
      "Identifier (UUID text unless set).");
  def_property(
      cls, "name", [](const O& o) { return o.name(); },
      [](O& o, std::optional<std::string> name) { o.set_name(name); },
      "Name, or None.");
  def_property(
      cls, "latitude", [](const O& o) { return o.location().latitude; },
      [](O& o, double v) { return o.set_latitude(v); },
      "Geodetic latitude in degrees.");
  def_property(
      cls, "longitude", [](const O& o) { return o.location().longitude; },
      [](O& o, double v) { return o.set_longitude(v); },
      "East longitude in degrees.");
  def_property(
      cls, "altitude", [](const O& o) { return o.location().altitude; },
      [](O& o, double v) { return o.set_altitude(v); },
      "Height above the ellipsoid in km.");
  // The getter lambda returns a copy of the sensor vector, so changing what Python receives does
  // not change the site; use add_sensor.
  def_readonly(cls, "sensors", [](const O& o) { return o.sensors(); },
      "The site's sensors.");
  def_method(
      cls, "add_sensor", [](O& o, const Sensor& sensor) { o.add_sensor(sensor); }, {"sensor"},
      "Adds a copy of `sensor` to the site.");
  def_method(
      cls, "get_state_at_epoch",
      [](const O& o, const Epoch& epoch) { return unwrap(o.get_state_at_epoch(epoch)); },
      {"epoch"},
      "The site's TEME position (km) at `epoch`, with zero velocity.");
  def_method(
      cls, "get_theta",
      [](const O& o, const Epoch& epoch) { return unwrap(o.get_theta(epoch)); },
      {"epoch"},
      "Local sidereal angle at `epoch`: Greenwich angle (FK5) plus east longitude, "
      "radians.");
  def_method(
      cls, "get_topocentric_to_satellite",
      [](const O& o, const Epoch& epoch, const Satellite& sat, ReferenceFrame frame) {
        // Frames other than J2000 leave the angles of date unchanged, as in topocentric_view.
        return unwrap(o.get_topocentric_to_satellite(epoch, sat, frame));
      },
      {"epoch", "sat", "reference_frame"},
      "Right ascension, declination (of date, or J2000 for that frame), range and rates "
      "of `sat` seen from the site at `epoch`. SAALError when the satellite has no state "
      "there.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> view = site.get_topocentric_to_satellite(start, satellite, "
      "ReferenceFrame.TEME)\n"
      "    >>> round(view.declination, 3)   # degrees, of date\n"
      "    -83.689");
  // Bound straight to observatory_field_of_view, which holds the frame and angle checks.
  def_method(cls, "get_field_of_view_report", &observatory_field_of_view,
             {"epoch", "sensor_direction", "angular_threshold", "sats", "reference_frame"},
      "The members of `sats` inside the cone of half-angle `angular_threshold` (degrees, "
      "0 to 180) around `sensor_direction` at `epoch`, angles in `reference_frame` (TEME "
      "or J2000). Another frame, or an angle outside 0 to 180, raises ValueError.");
}

}  // namespace qv::py
