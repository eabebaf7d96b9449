/*
 * Exposes BatchLeastSquares to Python through nanobind. The constructor goes through create, and
 * every Status- or Result-returning call goes through unwrap, so C++ failures surface as Python
 * exceptions. Settable properties are built by def_named_property, which calls borrow::check_read
 * or borrow::check_write on the object before each access and gives the setter argument its own
 * name in errors. state_covariance is the one adapter with logic of its own: it maps a frame
 * string to CovarianceAxes and copies the resulting Matrix6 into a new NumPy array.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "estimation/batch_least_squares.h"
#include "estimation/estimation_bindings.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"

namespace qv::py {

namespace {

using B = BatchLeastSquares;

// A settable property whose setter argument has its own name in argument
// errors (`use_drag` for `estimate_drag`). A null getter makes it write-only.
template <class Value, class Get, class Set>
void def_named_property(nb::class_<B>& cls, const char* name, const char* arg_name, Get get,
                        Set set, const char* doc) {
  // The getter starts as None; with a nullptr Get, if constexpr keeps get(self) from being
  // compiled at all, and the property ends up without a getter.
  nb::object getter = nb::none();
  if constexpr (!std::is_same_v<Get, std::nullptr_t>) {
    getter = nb::cpp_function([get](const B& self) {
      borrow::check_read(&self);
      return get(self);
    });
  }
  // The value arrives as a raw handle, accepted even when None, and is converted inside the
  // setter, so a failed conversion is reported by convert_arg under arg_name.
  nb::object setter = nb::cpp_function(
      [set, arg_name](B& self, nb::handle value) {
        borrow::check_write(&self);
        set(self, convert_arg<Value>(value, arg_name));
      },
      nb::arg("self"), nb::arg("value").none());
  cls.attr(name) = make_property(getter, setter, doc);
}

// Any frame other than exactly "J2000" or "RTN" raises ValueError, case included: "rtn" is
// rejected. A missing frame counts as J2000, which selects CovarianceAxes::Frame.
nb::object state_covariance(const B& b, const Epoch& epoch, std::optional<std::string> frame) {
  const std::string axes = frame.value_or("J2000");
  if (axes != "J2000" && axes != "RTN") {
    raise(PyExc_ValueError, "argument 'frame': expected \"J2000\" or \"RTN\", got \"" + axes + "\"");
  }
  const auto covariance =
      b.state_covariance(epoch, axes == "RTN" ? CovarianceAxes::RTN : CovarianceAxes::Frame);
  if (!covariance) return nb::none();
  // The 36 values are copied into the 6 x 6 float64 array in the Matrix6's own iteration order,
  // with no transposition.
  auto out = new_array<double>({6, 6}, "float64");
  std::copy(covariance->begin(), covariance->end(), out.data);
  return out.array;
}

}  // namespace

void bind_batch_least_squares(nb::module_& m) {
  auto cls = add_constructible_class<B>(m, "BatchLeastSquares",
      "A batch least-squares orbit fit: a weighted Gauss-Newton fit of an SGP4 element "
      "set (equinoctial elements, optionally drag and radiation-pressure terms) to "
      "observations.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> fit = BatchLeastSquares(observations, a_priori_satellite)\n"
      "    >>> fit.solve()\n"
      "    >>> fit.converged, fit.iteration_count\n"
      "    (True, 5)\n"
      "    >>> fit.current_estimate.to_tle().norad_id\n"
      "    90001");
  // create fails when a_priori has no Keplerian state; unwrap turns that failure into a Python
  // exception instead of returning an object.
  def_init(
      cls,
      [](std::vector<Observation> obs, const Satellite& a_priori) {
        return unwrap(B::create(std::move(obs), a_priori));
      },
      {"obs", "a_priori"},
      "A fit of the observations `obs` starting from the satellite `a_priori`.");
  // For the observation floor in the docstring: with drag and radiation pressure n is 8, so (8 +
  // 1) // 2 = 4 distinct times are needed.
  def_method(cls, "solve", [](B& b) { unwrap(b.solve()); }, {},
      "Iterates until the fit converges or max_iterations is reached. RuntimeError when "
      "an iteration fails, or when there are too few observations: a fit of n elements "
      "needs observations at (n + 1) // 2 distinct times at least.");
  def_method(cls, "iterate", [](B& b) { unwrap(b.iterate()); }, {},
      "One Gauss-Newton iteration. RuntimeError when it fails.");
  def_method(cls, "reset", [](B& b) { unwrap(b.reset()); }, {},
      "Starts over from the a priori satellite.");
  def_named_property<std::vector<Observation>>(
      cls, "observations", "obs", [](const B& b) { return b.observations(); },
      [](B& b, std::vector<Observation> obs) { unwrap(b.set_observations(std::move(obs))); },
      "The observations fitted; setting them resets the fit.");
  // The null getter makes a_priori write-only; the class offers a setter but no accessor for the a
  // priori satellite.
  def_named_property<const Satellite&>(
      cls, "a_priori", "a_priori", nullptr,
      [](B& b, const Satellite& s) { unwrap(b.set_a_priori(s)); },
      "The starting satellite (write-only); setting it resets the fit.");
  def_readonly(cls, "current_estimate", [](const B& b) { return b.current_estimate(); },
      "The satellite of the latest estimate.");
  // The count is widened to uint64 for Python and narrowed back to size_t. The C++ setter returns
  // no Status, so this is the one property setter here without unwrap, and it does not reset the
  // fit.
  def_named_property<std::uint64_t>(
      cls, "max_iterations", "max_iterations",
      [](const B& b) { return static_cast<std::uint64_t>(b.max_iterations()); },
      [](B& b, std::uint64_t n) { b.set_max_iterations(static_cast<std::size_t>(n)); },
      "Most iterations solve runs.");
  // Attribute and argument names differ here and for output_type: errors name use_drag, use_srp or
  // output_keplerian_type.
  def_named_property<bool>(
      cls, "estimate_drag", "use_drag", [](const B& b) { return b.estimate_drag(); },
      [](B& b, bool v) { unwrap(b.set_estimate_drag(v)); },
      "Whether the drag term is estimated; setting it resets the fit.");
  def_named_property<bool>(
      cls, "estimate_srp", "use_srp", [](const B& b) { return b.estimate_srp(); },
      [](B& b, bool v) { unwrap(b.set_estimate_srp(v)); },
      "Whether the radiation-pressure term is estimated; setting it resets the fit.");
  def_named_property<KeplerianType>(
      cls, "output_type", "output_keplerian_type", [](const B& b) { return b.output_type(); },
      [](B& b, KeplerianType t) { unwrap(b.set_output_type(t)); },
      "Element type of the estimate; setting it resets the fit.");
  def_readonly(cls, "iteration_count",
               [](const B& b) { return static_cast<std::uint64_t>(b.iteration_count()); },
      "Iterations done since the last reset.");
  def_readonly(cls, "converged", [](const B& b) { return b.converged(); },
      "Whether the last iteration met the convergence test.");
  def_readonly(cls, "weighted_rms", [](const B& b) { return b.weighted_rms(); },
      "Weighted RMS of the residuals (dimensionless).");
  def_readonly(cls, "rms", [](const B& b) { return b.rms(); },
      "RMS of the residuals.");
  def_readonly(cls, "residuals", [](const B& b) { return b.residuals(); },
      "The residuals of the latest estimate, one per observation.");
  def_readonly(cls, "covariance", [](const B& b) { return b.covariance(); },
      "Covariance of the estimate, or None before an iteration.");
  // opt makes frame optional, so a call without it reaches state_covariance with an empty optional
  // and uses J2000.
  def_method(cls, "get_state_covariance_at_epoch", &state_covariance, {"epoch", opt("frame")},
      "The covariance of the fitted state at `epoch` as a 6x6 NumPy array (km, km/s): "
      "the formal covariance carried through SGP4's partials of the estimate there. "
      "`frame` is \"J2000\" (the default) or \"RTN\" (the estimate's radial, in-track and "
      "cross-track axes at `epoch`). None before an iteration, or where SGP4 cannot "
      "propagate the estimate to `epoch`.\n"
      "\n"
      "    >>> fit.solve()\n"
      "    >>> fit.get_state_covariance_at_epoch(epoch, frame=\"RTN\").diagonal() ** 0.5");
  def_readonly(cls, "formal_covariance", [](const B& b) { return b.formal_covariance(); },
      "Formal covariance (inverse normal matrix), or None before an iteration.");
}

}  // namespace qv::py
