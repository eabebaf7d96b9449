#include "elements/site_views_binding.h"

#include <optional>

#include "bodies/observatory.h"
#include "elements/site_views.h"
#include "lib/python/binding.h"

namespace qv::py {

void bind_topocentric_elements(nb::module_& m) {
  using T = TopocentricElements;
  auto cls = add_constructible_class<T>(m, "TopocentricElements");
  def_init(
      cls, [](double ra, double dec) { return T(ra, dec); }, {"right_ascension", "declination"});
  def_property(
      cls, "right_ascension", [](const T& t) { return t.right_ascension(); },
      [](T& t, double v) { t.set_right_ascension(v); });
  def_property(
      cls, "declination", [](const T& t) { return t.declination(); },
      [](T& t, double v) { t.set_declination(v); });
  def_property(
      cls, "range", [](const T& t) { return t.range; },
      [](T& t, std::optional<double> v) { t.range = v; });
  def_property(
      cls, "range_rate", [](const T& t) { return t.range_rate; },
      [](T& t, std::optional<double> v) { t.range_rate = v; });
  def_property(
      cls, "right_ascension_rate", [](const T& t) { return t.right_ascension_rate; },
      [](T& t, std::optional<double> v) { t.right_ascension_rate = v; });
  def_property(
      cls, "declination_rate", [](const T& t) { return t.declination_rate; },
      [](T& t, std::optional<double> v) { t.declination_rate = v; });
  def_readonly(cls, "observed_direction", [](const T& t) { return t.observed_direction(); });
  def_static(
      cls, "from_j2000",
      [](const Epoch& epoch, double ra, double dec) {
        return unwrap(topocentric_from_j2000(epoch, ra, dec), PyExc_ValueError);
      },
      {"epoch", "right_ascension", "declination"});
}

void bind_horizon_elements(nb::module_& m) {
  using H = HorizonElements;
  auto cls = add_constructible_class<H>(m, "HorizonElements");
  def_init(
      cls,
      [](double az, double el) {
        H h;
        h.azimuth = az;
        h.elevation = el;
        return h;
      },
      {"azimuth", "elevation"});
  def_property(
      cls, "azimuth", [](const H& h) { return h.azimuth; }, [](H& h, double v) { h.azimuth = v; });
  def_property(
      cls, "elevation", [](const H& h) { return h.elevation; },
      [](H& h, double v) { h.elevation = v; });
  def_property(
      cls, "range", [](const H& h) { return h.range; },
      [](H& h, std::optional<double> v) { h.range = v; });
  def_property(
      cls, "range_rate", [](const H& h) { return h.range_rate; },
      [](H& h, std::optional<double> v) { h.range_rate = v; });
  def_property(
      cls, "azimuth_rate", [](const H& h) { return h.azimuth_rate; },
      [](H& h, std::optional<double> v) { h.azimuth_rate = v; });
  def_property(
      cls, "elevation_rate", [](const H& h) { return h.elevation_rate; },
      [](H& h, std::optional<double> v) { h.elevation_rate = v; });
  def_readonly(cls, "xa_rae", [](const H& h) { return h.xa_rae(); });
}

void bind_horizon_state(nb::module_& m) {
  using S = HorizonState;
  auto cls = add_constructible_class<S>(m, "HorizonState");
  def_init(
      cls, [](Epoch epoch, HorizonElements elements) { return S{epoch, elements}; },
      {"epoch", "elements"});
  def_property(
      cls, "epoch", [](const S& s) { return s.epoch; }, [](S& s, Epoch e) { s.epoch = e; });
  def_property(
      cls, "elements", [](const S& s) { return s.elements; },
      [](S& s, HorizonElements e) { s.elements = e; });
  def_property(
      cls, "azimuth", [](const S& s) { return s.elements.azimuth; },
      [](S& s, double v) { s.elements.azimuth = v; });
  def_property(
      cls, "elevation", [](const S& s) { return s.elements.elevation; },
      [](S& s, double v) { s.elements.elevation = v; });
  def_property(
      cls, "range", [](const S& s) { return s.elements.range; },
      [](S& s, std::optional<double> v) { s.elements.range = v; });
  def_property(
      cls, "range_rate", [](const S& s) { return s.elements.range_rate; },
      [](S& s, std::optional<double> v) { s.elements.range_rate = v; });
  def_property(
      cls, "azimuth_rate", [](const S& s) { return s.elements.azimuth_rate; },
      [](S& s, std::optional<double> v) { s.elements.azimuth_rate = v; });
  def_property(
      cls, "elevation_rate", [](const S& s) { return s.elements.elevation_rate; },
      [](S& s, std::optional<double> v) { s.elements.elevation_rate = v; });
  def_static(
      cls, "from_teme_states",
      [](const CartesianState& sensor, const CartesianState& target) {
        return unwrap_or_fault(horizon_from_teme_states(sensor, target));
      },
      {"sensor_teme", "target_teme"});
  def_static(
      cls, "from_topocentric_state",
      [](const TopocentricState& state, const Observatory& observer) {
        return unwrap(horizon_from_topocentric(state, observer.location()), PyExc_ValueError);
      },
      {"state", "observer"});
}

void bind_topocentric_state(nb::module_& m) {
  using S = TopocentricState;
  auto cls = add_constructible_class<S>(m, "TopocentricState");
  def_init(
      cls, [](Epoch epoch, TopocentricElements elements) { return S{epoch, elements}; },
      {"epoch", "elements"});
  def_readonly(cls, "epoch", [](const S& s) { return s.epoch; });
  def_readonly(cls, "elements", [](const S& s) { return s.elements; });
  def_readonly(cls, "right_ascension", [](const S& s) { return s.elements.right_ascension(); });
  def_readonly(cls, "declination", [](const S& s) { return s.elements.declination(); });
  def_readonly(cls, "range", [](const S& s) { return s.elements.range; });
  def_readonly(cls, "range_rate", [](const S& s) { return s.elements.range_rate; });
  def_readonly(cls, "right_ascension_rate",
               [](const S& s) { return s.elements.right_ascension_rate; });
  def_readonly(cls, "declination_rate", [](const S& s) { return s.elements.declination_rate; });
  def_static(
      cls, "from_horizon_state",
      [](const HorizonState& state, const Observatory& observer) {
        bool epoch_fault = false;
        Result<S> out = topocentric_from_horizon(state, observer.location(), epoch_fault);
        if (epoch_fault) return unwrap_or_fault(std::move(out));
        return unwrap(std::move(out), PyExc_RuntimeError);
      },
      {"state", "observer"});
}

}  // namespace qv::py
