/*
 * Exposes Covariance to Python with bounds-checked element access by row and column, the square
 * roots of the diagonal and the type tag.
 */
#include <cstdint>
#include <vector>
#include <cmath>

#include "estimation/covariance.h"
#include "estimation/estimation_bindings.h"
#include "lib/python/binding.h"

namespace qv::py {

namespace {

// Without this check an out-of-range index would land on another element: get(6, 0) reads
// matrix[6], which is element (0, 1).
void check_index(std::uint64_t i, std::uint64_t j) {
  if (!Covariance::in_bounds(i, j)) throw MalformedInputFault(Covariance::kOutOfBounds);
}

}  // namespace

void bind_covariance(nb::module_& m) {
  auto cls = add_class<Covariance>(m, "Covariance",
      "A covariance matrix of an estimate, with its element type.");
  def_method(
      cls, "get_element",
      [](const Covariance& c, std::uint64_t i, std::uint64_t j) {
        check_index(i, j);
        return c.get(i, j);
      },
      {"i", "j"},
      "The element at row `i`, column `j`.");
  def_method(
      cls, "set_element",
      [](Covariance& c, std::uint64_t i, std::uint64_t j, double value) {
        check_index(i, j);
        c.set(i, j, value);
      },
      {"i", "j", "value"},
      "Sets the element at row `i`, column `j` to `value`.");
  def_readonly(cls, "sigmas", [](const Covariance& c) {
    std::vector<double> out(6);
    // A negative diagonal entry gives NaN here from std::sqrt; no error is raised.
    for (std::size_t k = 0; k < 6; ++k) out[k] = std::sqrt(c.get(k, k));
    return out;
  },
      "Square roots of the diagonal.");
  def_readonly(cls, "covariance_type", [](const Covariance& c) { return c.covariance_type; },
      "Which elements the matrix covers.");
}

}  // namespace qv::py
