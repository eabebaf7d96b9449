#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "estimation/batch_least_squares.h"
#include "estimation/estimation_bindings.h"
#include "lib/python/binding.h"

namespace qv::py {

namespace {

using B = BatchLeastSquares;

// A settable property whose setter argument has its own name in argument
// errors (`use_drag` for `estimate_drag`). A null getter makes it write-only.
template <class Value, class Get, class Set>
void def_named_property(nb::class_<B>& cls, const char* name, const char* arg_name, Get get,
                        Set set) {
  nb::object getter = nb::none();
  if constexpr (!std::is_same_v<Get, std::nullptr_t>) {
    getter = nb::cpp_function([get](const B& self) { return get(self); });
  }
  nb::object setter = nb::cpp_function(
      [set, arg_name](B& self, nb::handle value) { set(self, convert_arg<Value>(value, arg_name)); },
      nb::arg("self"), nb::arg("value").none());
  cls.attr(name) = make_property(getter, setter);
}

// Reset failures come from the a priori orbit, which construction checked:
// an internal fault (for example an output type that cannot be propagated).
void reset_or_fault(const Status& status) {
  if (!status.ok()) throw InternalFault(status.message());
}

}  // namespace

void bind_batch_least_squares(nb::module_& m) {
  auto cls = add_constructible_class<B>(m, "BatchLeastSquares");
  def_init(
      cls,
      [](std::vector<Observation> obs, const Satellite& a_priori) {
        return unwrap_or_fault(B::create(std::move(obs), a_priori));
      },
      {"obs", "a_priori"});
  def_method(cls, "solve", [](B& b) { unwrap(b.solve(), PyExc_RuntimeError); });
  def_method(cls, "iterate", [](B& b) { unwrap(b.iterate(), PyExc_RuntimeError); });
  def_method(cls, "reset", [](B& b) { reset_or_fault(b.reset()); });
  def_named_property<std::vector<Observation>>(
      cls, "observations", "obs", [](const B& b) { return b.observations(); },
      [](B& b, std::vector<Observation> obs) { reset_or_fault(b.set_observations(std::move(obs))); });
  def_named_property<const Satellite&>(
      cls, "a_priori", "a_priori", nullptr, [](B& b, const Satellite& s) {
        if (!s.keplerian_state()) throw InternalFault("The a priori satellite has no Keplerian state");
        reset_or_fault(b.set_a_priori(s));
      });
  def_readonly(cls, "current_estimate", [](const B& b) { return b.current_estimate(); });
  def_named_property<std::uint64_t>(
      cls, "max_iterations", "max_iterations",
      [](const B& b) { return static_cast<std::uint64_t>(b.max_iterations()); },
      [](B& b, std::uint64_t n) { b.set_max_iterations(static_cast<std::size_t>(n)); });
  def_named_property<bool>(
      cls, "estimate_drag", "use_drag", [](const B& b) { return b.estimate_drag(); },
      [](B& b, bool v) { reset_or_fault(b.set_estimate_drag(v)); });
  def_named_property<bool>(
      cls, "estimate_srp", "use_srp", [](const B& b) { return b.estimate_srp(); },
      [](B& b, bool v) { reset_or_fault(b.set_estimate_srp(v)); });
  def_named_property<KeplerianType>(
      cls, "output_type", "output_keplerian_type", [](const B& b) { return b.output_type(); },
      [](B& b, KeplerianType t) { reset_or_fault(b.set_output_type(t)); });
  def_readonly(cls, "iteration_count",
               [](const B& b) { return static_cast<std::uint64_t>(b.iteration_count()); });
  def_readonly(cls, "converged", [](const B& b) { return b.converged(); });
  def_readonly(cls, "weighted_rms", [](const B& b) { return b.weighted_rms(); });
  def_readonly(cls, "rms", [](const B& b) { return b.rms(); });
  def_readonly(cls, "residuals", [](const B& b) { return b.residuals(); });
  def_readonly(cls, "covariance", [](const B& b) { return b.covariance(); });
  def_readonly(cls, "formal_covariance", [](const B& b) { return b.formal_covariance(); });
}

}  // namespace qv::py
