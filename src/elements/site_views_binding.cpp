/*
 * Registers the site-view types with a Python module: topocentric elements and states, and horizon
 * elements and states. Element classes have read-write properties. Right ascension and declination
 * are written through the class setters, so the direction vector stays in step, and an elevation
 * set on HorizonElements goes through check_elevation. The state classes wrap an epoch with
 * elements and offer static conversions, which call the site_views functions and pass their
 * results through unwrap. Observers supply their SiteLocation through location().
 */
#include "elements/site_views_binding.h"

#include <optional>

#include "bodies/observatory.h"
#include "elements/site_views.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_topocentric_elements(nb::module_& m) {
  using T = TopocentricElements;
  auto cls = add_constructible_class<T>(m, "TopocentricElements",
      "A direction seen from a ground site: topocentric right ascension and declination "
      "(degrees), with optional range (km) and rates (degrees/s, km/s).");
  // Only the two angles are taken; range and rates start absent and are set afterwards through
  // their properties.
  def_init(
      cls, [](double ra, double dec) { return T(ra, dec); }, {"right_ascension", "declination"},
      "A direction of right ascension and declination in degrees; no range or rates.");
  // Writes go through set_right_ascension, which recomputes observed_direction, so a change of
  // angle shows in that vector at once.
  def_property(
      cls, "right_ascension", [](const T& t) { return t.right_ascension(); },
      [](T& t, double v) { t.set_right_ascension(v); },
      "Topocentric right ascension in degrees.");
  def_property(
      cls, "declination", [](const T& t) { return t.declination(); },
      [](T& t, double v) { t.set_declination(v); },
      "Topocentric declination in degrees.");
  // Optional fields take None to clear them; range and rates get no range or sign check.
  def_property(
      cls, "range", [](const T& t) { return t.range; },
      [](T& t, std::optional<double> v) { t.range = v; },
      "Range in km, or None.");
  def_property(
      cls, "range_rate", [](const T& t) { return t.range_rate; },
      [](T& t, std::optional<double> v) { t.range_rate = v; },
      "Range rate in km/s, or None.");
  def_property(
      cls, "right_ascension_rate", [](const T& t) { return t.right_ascension_rate; },
      [](T& t, std::optional<double> v) { t.right_ascension_rate = v; },
      "Right ascension rate in degrees/s, or None.");
  def_property(
      cls, "declination_rate", [](const T& t) { return t.declination_rate; },
      [](T& t, std::optional<double> v) { t.declination_rate = v; },
      "Declination rate in degrees/s, or None.");
  // Read-only, since the vector follows from the two angles.
  def_readonly(cls, "observed_direction", [](const T& t) { return t.observed_direction(); },
      "Unit vector along the direction.");
  // A static constructor that converts J2000 angles to angles of date through
  // topocentric_from_j2000.
  def_static(
      cls, "from_j2000",
      [](const Epoch& epoch, double ra, double dec) {
        return unwrap(topocentric_from_j2000(epoch, ra, dec));
      },
      {"epoch", "right_ascension", "declination"},
      "The direction of J2000 `right_ascension` and `declination` (degrees) as angles of "
      "date at `epoch`.");
}

void bind_horizon_elements(nb::module_& m) {
  using H = HorizonElements;
  auto cls = add_constructible_class<H>(m, "HorizonElements",
      "A view in the horizon system of a ground site: azimuth and elevation (degrees), "
      "with optional range (km) and rates (degrees/s, km/s).");
  // The elevation is checked before the object is filled; the azimuth is taken as given, with no
  // wrapping into a range.
  def_init(
      cls,
      [](double az, double el) {
        unwrap(check_elevation(el));
        H h;
        h.azimuth = az;
        h.elevation = el;
        return h;
      },
      {"azimuth", "elevation"},
      "A view of azimuth and elevation in degrees; no range or rates.");
  def_property(
      cls, "azimuth", [](const H& h) { return h.azimuth; }, [](H& h, double v) { h.azimuth = v; },
      "Azimuth in degrees, clockwise from north.");
  // Same elevation rule as the constructor: a finite value beyond ±90 degrees is refused, while
  // NaN passes.
  def_property(
      cls, "elevation", [](const H& h) { return h.elevation; },
      [](H& h, double v) {
        unwrap(check_elevation(v));
        h.elevation = v;
      },
      "Elevation above the horizon in degrees.");
  def_property(
      cls, "range", [](const H& h) { return h.range; },
      [](H& h, std::optional<double> v) { h.range = v; },
      "Range in km, or None.");
  def_property(
      cls, "range_rate", [](const H& h) { return h.range_rate; },
      [](H& h, std::optional<double> v) { h.range_rate = v; },
      "Range rate in km/s, or None.");
  def_property(
      cls, "azimuth_rate", [](const H& h) { return h.azimuth_rate; },
      [](H& h, std::optional<double> v) { h.azimuth_rate = v; },
      "Azimuth rate in degrees/s, or None.");
  def_property(
      cls, "elevation_rate", [](const H& h) { return h.elevation_rate; },
      [](H& h, std::optional<double> v) { h.elevation_rate = v; },
      "Elevation rate in degrees/s, or None.");
  // Computed on each read from the current fields, with range 1 and rates 0 where absent, so it
  // reflects later property changes.
  def_readonly(cls, "xa_rae", [](const H& h) { return h.xa_rae(); },
      "The six values in XA_RAE_* order: range, azimuth, elevation and their rates (an "
      "absent range reads 1, absent rates 0).");
}

void bind_horizon_state(nb::module_& m) {
  using S = HorizonState;
  auto cls = add_constructible_class<S>(m, "HorizonState",
      "Horizon elements at an epoch: a ground site's view of a target.");
  // Both arguments are stored as given; the elevation is not checked again here.
  def_init(
      cls, [](Epoch epoch, HorizonElements elements) { return S{epoch, elements}; },
      {"epoch", "elements"},
      "A horizon view `elements` at `epoch`.");
  def_property(
      cls, "epoch", [](const S& s) { return s.epoch; }, [](S& s, Epoch e) { s.epoch = e; },
      "Epoch of the view.");
  def_property(
      cls, "elements", [](const S& s) { return s.elements; },
      [](S& s, HorizonElements e) { s.elements = e; },
      "The horizon elements.");
  // These shortcut properties read and write the fields of the nested elements directly.
  def_property(
      cls, "azimuth", [](const S& s) { return s.elements.azimuth; },
      [](S& s, double v) { s.elements.azimuth = v; },
      "Azimuth in degrees.");
  def_property(
      cls, "elevation", [](const S& s) { return s.elements.elevation; },
      [](S& s, double v) { s.elements.elevation = v; },
      "Elevation in degrees.");
  def_property(
      cls, "range", [](const S& s) { return s.elements.range; },
      [](S& s, std::optional<double> v) { s.elements.range = v; },
      "Range in km, or None.");
  def_property(
      cls, "range_rate", [](const S& s) { return s.elements.range_rate; },
      [](S& s, std::optional<double> v) { s.elements.range_rate = v; },
      "Range rate in km/s, or None.");
  def_property(
      cls, "azimuth_rate", [](const S& s) { return s.elements.azimuth_rate; },
      [](S& s, std::optional<double> v) { s.elements.azimuth_rate = v; },
      "Azimuth rate in degrees/s, or None.");
  def_property(
      cls, "elevation_rate", [](const S& s) { return s.elements.elevation_rate; },
      [](S& s, std::optional<double> v) { s.elements.elevation_rate = v; },
      "Elevation rate in degrees/s, or None.");
  // Both states are read as TEME. Only the sensor's position and epoch are used, and the result
  // carries the sensor's epoch.
  def_static(
      cls, "from_teme_states",
      [](const CartesianState& sensor, const CartesianState& target) {
        return unwrap(horizon_from_teme_states(sensor, target));
      },
      {"sensor_teme", "target_teme"},
      "The view of the target state `target_teme` from the site state `sensor_teme` "
      "(both TEME) at the sensor state's epoch.");
  // The Observatory contributes only its location. Azimuth and elevation come from the topocentric
  // angles, and the range is carried over.
  def_static(
      cls, "from_topocentric_state",
      [](const TopocentricState& state, const Observatory& observer) {
        return unwrap(horizon_from_topocentric(state, observer.location()));
      },
      {"state", "observer"},
      "The horizon view of a topocentric state seen from `observer`; the range is kept, "
      "the rates are absent.");
}

void bind_topocentric_state(nb::module_& m) {
  using S = TopocentricState;
  // Unlike HorizonState, every attribute here is read-only, so a different view needs a new state.
  auto cls = add_constructible_class<S>(m, "TopocentricState",
      "Topocentric elements at an epoch: a ground site's view of a target as right "
      "ascension and declination.");
  def_init(
      cls, [](Epoch epoch, TopocentricElements elements) { return S{epoch, elements}; },
      {"epoch", "elements"},
      "A topocentric view `elements` at `epoch`.");
  def_readonly(cls, "epoch", [](const S& s) { return s.epoch; },
      "Epoch of the view.");
  def_readonly(cls, "elements", [](const S& s) { return s.elements; },
      "The topocentric elements.");
  def_readonly(cls, "right_ascension", [](const S& s) { return s.elements.right_ascension(); },
      "Right ascension in degrees.");
  def_readonly(cls, "declination", [](const S& s) { return s.elements.declination(); },
      "Declination in degrees.");
  def_readonly(cls, "range", [](const S& s) { return s.elements.range; },
      "Range in km, or None.");
  def_readonly(cls, "range_rate", [](const S& s) { return s.elements.range_rate; },
      "Range rate in km/s, or None.");
  def_readonly(cls, "right_ascension_rate",
               [](const S& s) { return s.elements.right_ascension_rate; },
      "Right ascension rate in degrees/s, or None.");
  def_readonly(cls, "declination_rate", [](const S& s) { return s.elements.declination_rate; },
      "Declination rate in degrees/s, or None.");
  // Converts through topocentric_from_horizon at the observer's location. Output rates appear only
  // where the horizon state had the matching rate, and the range is copied.
  def_static(
      cls, "from_horizon_state",
      [](const HorizonState& state, const Observatory& observer) {
        return unwrap(topocentric_from_horizon(state, observer.location()));
      },
      {"state", "observer"},
      "The topocentric view of a horizon state seen from `observer`. RuntimeError when "
      "the conversion fails.");
}

}  // namespace qv::py
