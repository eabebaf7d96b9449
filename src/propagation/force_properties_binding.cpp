/*
 * Registers ForceProperties and the two B* conversion functions with Python. The fields are
 * read-write properties except srp_area, which is write-only, and the three derived terms are
 * read-only properties computed on each read. Fields are stored as given; only the derived values
 * and the conversion results are checked, and they raise ValueError when NaN or infinite.
 */
#include "propagation/force_properties_binding.h"

#include "lib/finite.h"
#include "lib/python/binding.h"
#include "propagation/force_properties.h"

namespace qv::py {

void bind_force_properties(nb::module_& m) {
  using F = ForceProperties;
  auto cls = add_constructible_class<F>(m, "ForceProperties",
      "A satellite's non-gravitational force model: radiation-pressure and drag "
      "coefficients and areas (m^2), mass (kg) and the mean-motion derivatives, with the "
      "derived element-set terms.");
  def_init(
      cls,
      [](double srp_coefficient, double srp_area, double drag_coefficient, double drag_area,
         double mass, double mean_motion_dot, double mean_motion_dot_dot) {
        // The brace order must match the field order of ForceProperties, since aggregate
        // initialisation is positional; reordering the struct would silently swap the arguments.
        return F{srp_coefficient, srp_area,        drag_coefficient,   drag_area,
                 mass,            mean_motion_dot, mean_motion_dot_dot};
      },
      {"srp_coefficient", "srp_area", "drag_coefficient", "drag_area", "mass", "mean_motion_dot",
       "mean_motion_dot_dot"},
      "A force model of coefficients, areas (m^2), mass (kg), mean-motion derivatives "
      "(rev/day^2, rev/day^3).");
  def_property(
      cls, "srp_coefficient", [](const F& f) { return f.srp_coefficient; },
      [](F& f, double v) { f.srp_coefficient = v; },
      "Solar radiation pressure coefficient.");
  // Write-only: the area is visible through srp_term.
  nb::object srp_area_setter = nb::cpp_function([](F& f, nb::handle value) {
    // check_write runs before the store, so if it raises the field keeps its old value. Taking a
    // handle lets convert_arg report a bad value under the name srp_area.
    borrow::check_write(&f);
    f.srp_area = convert_arg<double>(value, "srp_area");
  });
  // No getter is given, so only assignment is offered.
  cls.attr("srp_area") =
      make_property(nb::none(), srp_area_setter, "Radiation-pressure area in m^2 (write-only).");
  def_property(
      cls, "drag_coefficient", [](const F& f) { return f.drag_coefficient; },
      [](F& f, double v) { f.drag_coefficient = v; },
      "Drag coefficient.");
  def_property(
      cls, "drag_area", [](const F& f) { return f.drag_area; },
      [](F& f, double v) { f.drag_area = v; },
      "Drag area in m^2.");
  def_property(
      cls, "mass", [](const F& f) { return f.mass; }, [](F& f, double v) { f.mass = v; },
      "Mass in kg.");
  def_property(
      cls, "mean_motion_dot", [](const F& f) { return f.mean_motion_dot; },
      [](F& f, double v) { f.mean_motion_dot = v; },
      "First derivative of the mean motion over two, rev/day^2.");
  def_property(
      cls, "mean_motion_dot_dot", [](const F& f) { return f.mean_motion_dot_dot; },
      [](F& f, double v) { f.mean_motion_dot_dot = v; },
      "Second derivative of the mean motion over six, rev/day^3.");
  // Fields are stored unchecked; derived terms that come out NaN or infinite
  // (a tiny or zero mass, non-finite fields) raise ValueError.
  def_readonly(cls, "drag_term", [](const F& f) {
    // With mass 0 and drag_area 1 the term is infinite, and with all three zero it is 0/0, which
    // is NaN; both cases raise instead of returning.
    return unwrap(finite_value(f.drag_term(), "drag_term"));
  },
      "Ballistic term drag_coefficient * drag_area / mass (m^2/kg).");
  def_readonly(cls, "srp_term", [](const F& f) {
    return unwrap(finite_value(f.srp_term(), "srp_term"));
  },
      "Radiation term srp_coefficient * srp_area / mass (m^2/kg).");
  def_readonly(cls, "b_star", [](const F& f) {
    return unwrap(finite_value(f.b_star(), "b_star"));
  },
      "B* drag term, drag_term / 12.741621.");
}

void bind_b_star_functions(nb::module_& m) {
  def_function(
      m, "b_star_to_drag_coefficient",
      [](double b_star) {
        // A NaN input, or a product that overflows to infinity, raises ValueError rather than
        // being returned.
        return unwrap(finite_value(b_star_to_drag_coefficient(b_star), "drag coefficient"));
      },
      {"b_star"},
      "The ballistic drag term (m^2/kg) of a B* value: B* times 12.741621.");
  def_function(
      m, "drag_coefficient_to_b_star",
      [](double drag_coefficient) {
        return unwrap(finite_value(drag_coefficient_to_b_star(drag_coefficient), "b_star"));
      },
      {"drag_coefficient"},
      "The B* value of a ballistic drag term (m^2/kg): the term divided by 12.741621.");
}

}  // namespace qv::py
