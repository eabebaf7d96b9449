/*
 * Exposes the batched conjunction computations to Python as module functions over NumPy arrays.
 * Each function reads its arrays into a batch of raw pointers, checking dtype, contiguity and
 * element count. It then allocates its output arrays, hands the pointers to the computation and
 * returns the outputs as a tuple. The count n always comes from the length of hard_body_radius,
 * including for plane cases, and every other array is sized against it. Errors from the
 * computation are raised through unwrap only after all inputs have been read.
 */
#include "conjunction/conjunction_binding.h"

#include <nanobind/ndarray.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "conjunction/collision_probability.h"
#include "conjunction/encounter_check.h"
#include "conjunction/max_probability.h"
#include "conjunction/monte_carlo.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"

namespace qv::py {
namespace {

using conjunction::ConjunctionBatch;
using conjunction::HardBodyShape;
using conjunction::PlaneBatch;

// The data of a C-contiguous float64 array of `size` values.
const double* float_data(nb::handle array, const char* name, std::size_t size) {
  // try_cast is called without conversion, so a float32, integer or strided array is refused with
  // a TypeError instead of being copied into a matching one.
  nb::ndarray<const double, nb::c_contig> view;
  if (!nb::try_cast(array, view, false)) {
    raise(PyExc_TypeError, std::string("argument '") + name +
                               "': expected a C-contiguous float64 array");
  }
  // Only the total number of values is checked, not the shape. An r1 of shape (n, 3) and a flat r1
  // of 3n values both pass.
  if (view.size() != size) {
    raise(PyExc_ValueError, std::string("argument '") + name + "': expected " +
                                std::to_string(size) + " values, got " +
                                std::to_string(view.size()));
  }
  return view.data();
}

// Returns Python's len, which for an array is its first dimension.
std::size_t length_of(nb::handle array) { return nb::len(array); }

// Rows of a (n, d, d) covariance array.
std::size_t covariance_rows(nb::handle array) {
  nb::tuple shape = nb::borrow<nb::tuple>(array.attr("shape"));
  // Any array that is not three-dimensional gives 0 rows, and float_data then expects zero values,
  // so a non-empty array of the wrong rank fails with ValueError. A (5, 6, 5) array gives 6 rows
  // and so expects 180 values, but it holds 150 and is also refused.
  return shape.size() == 3 ? nb::cast<std::size_t>(shape[1]) : 0;
}

ConjunctionBatch conjunction_batch(nb::handle r1, nb::handle v1, nb::handle cov1, nb::handle r2,
                                   nb::handle v2, nb::handle cov2, nb::handle radius) {
  ConjunctionBatch b;
  // Arguments are read in this order, so the first wrong one is the one named in the error.
  // Covariance rows are read before their arrays because they set the expected sizes.
  b.count = length_of(radius);
  b.cov_dim1 = covariance_rows(cov1);
  b.cov_dim2 = covariance_rows(cov2);
  b.r1 = float_data(r1, "r1", 3 * b.count);
  b.v1 = float_data(v1, "v1", 3 * b.count);
  b.cov1 = float_data(cov1, "cov1", b.cov_dim1 * b.cov_dim1 * b.count);
  b.r2 = float_data(r2, "r2", 3 * b.count);
  b.v2 = float_data(v2, "v2", 3 * b.count);
  b.cov2 = float_data(cov2, "cov2", b.cov_dim2 * b.cov_dim2 * b.count);
  // The radius array is converted last even though its length set the count, so a radius that is
  // not float64 is reported only after the other arrays pass.
  b.radius = float_data(radius, "hard_body_radius", b.count);
  return b;
}

// Holds the output arrays of the two probability functions. pair returns them as the (probability,
// flags) tuple.
struct Outputs {
  NewArray<double> probability;
  NewArray<std::uint32_t> flags;
  nb::tuple pair() { return nb::make_tuple(probability.array, flags.array); }
};

Outputs new_outputs(std::size_t count) {
  return {new_array<double>({count}, "float64"), new_array<std::uint32_t>({count}, "uint32")};
}

// A new (n,) array of `dtype` holding field(found[i]) for each item.
template <class T, class Item, class Field>
nb::object column(const std::vector<Item>& found, const char* dtype, Field field) {
  // Copies one field of each result into a new one-dimensional array, with one call per returned
  // column.
  NewArray<T> out = new_array<T>({found.size()}, dtype);
  for (std::size_t i = 0; i < found.size(); ++i) out.data[i] = field(found[i]);
  return out.array;
}

// These are the docstrings of the five module functions.
constexpr const char* kEncounterDoc =
    R"(Short-encounter probabilities of n conjunctions (see
quorvane.conjunction.collision_probability, which broadcasts into these
arrays): r1, v1, r2, v2 of shape (n, 3), cov1 and cov2 (n, 3, 3) or
(n, 6, 6), hard_body_radius (n,), all float64 C-contiguous. Returns
(probability float64 (n,), flags uint32 (n,)).)";

constexpr const char* kPlaneDoc =
    R"(Encounter-plane probabilities of n cases (see
quorvane.conjunction.collision_probability_2d): float64 C-contiguous arrays
of shape (n,). Returns (probability float64 (n,), flags uint32 (n,)).)";

constexpr const char* kMaxDoc =
    R"(Largest circle probabilities of n conjunctions (see
quorvane.conjunction.max_collision_probability): arrays as for
encounter_probabilities; known1 / known2 tell whether cov1 / cov2 are given.
Returns (probability, covariance_scale, added_sigma, flags), arrays (n,).)";

constexpr const char* kCheckDoc =
    R"(Short-encounter usage checks of n conjunctions (see
quorvane.conjunction.encounter_check): arrays as for
encounter_probabilities. Returns (flags, duration, linear_span,
relative_speed), arrays (n,).)";

constexpr const char* kMonteCarloDoc =
    R"(Monte Carlo probabilities of n conjunctions (see
quorvane.conjunction.collision_probability): arrays as for
encounter_probabilities, half_window (n,) seconds. Returns (probability,
low, high, hits, flags), arrays (n,).)";

}  // namespace

void bind_conjunction_functions(nb::module_& m) {
  def_function(
      m, "encounter_probabilities",
      [](nb::object r1, nb::object v1, nb::object cov1, nb::object r2, nb::object v2,
         nb::object cov2, nb::object hard_body_radius, const std::string& shape) {
        // The shape name is parsed first, so an unknown name fails before any array is read.
        const HardBodyShape kind = unwrap(conjunction::shape_named(shape));
        const ConjunctionBatch batch =
            conjunction_batch(r1, v1, cov1, r2, v2, cov2, hard_body_radius);
        // The outputs are allocated before the computation runs; if unwrap raises, they are
        // dropped along with the call.
        Outputs out = new_outputs(batch.count);
        unwrap(conjunction::collision_probabilities(batch, kind, out.probability.data,
                                                    out.flags.data));
        return out.pair();
      },
      {"r1", "v1", "cov1", "r2", "v2", "cov2", "hard_body_radius", "shape"}, kEncounterDoc);
  def_function(
      m, "plane_probabilities",
      [](nb::object miss_x, nb::object miss_y, nb::object sigma_x, nb::object sigma_y,
         nb::object correlation, nb::object hard_body_radius, const std::string& shape) {
        const HardBodyShape kind = unwrap(conjunction::shape_named(shape));
        PlaneBatch batch;
        // The count comes from hard_body_radius here too, and each other argument must hold that
        // many values.
        batch.count = length_of(hard_body_radius);
        batch.miss_x = float_data(miss_x, "miss_x", batch.count);
        batch.miss_y = float_data(miss_y, "miss_y", batch.count);
        batch.sigma_x = float_data(sigma_x, "sigma_x", batch.count);
        batch.sigma_y = float_data(sigma_y, "sigma_y", batch.count);
        batch.correlation = float_data(correlation, "correlation", batch.count);
        batch.radius = float_data(hard_body_radius, "hard_body_radius", batch.count);
        Outputs out = new_outputs(batch.count);
        unwrap(conjunction::plane_probabilities(batch, kind, out.probability.data,
                                                out.flags.data));
        return out.pair();
      },
      {"miss_x", "miss_y", "sigma_x", "sigma_y", "correlation", "hard_body_radius", "shape"},
      kPlaneDoc);
  def_function(
      m, "max_probabilities",
      [](nb::object r1, nb::object v1, nb::object cov1, nb::object r2, nb::object v2,
         nb::object cov2, nb::object hard_body_radius, bool known1, bool known2) {
        const ConjunctionBatch batch =
            conjunction_batch(r1, v1, cov1, r2, v2, cov2, hard_body_radius);
        // Results are gathered in a vector of structs, then split into one array per field.
        std::vector<conjunction::MaxProbability> found(batch.count);
        // known1 and known2 are passed through unchanged, while cov1 and cov2 have already been
        // read and sized either way.
        unwrap(conjunction::max_probabilities(batch, known1, known2, found.data()));
        using Found = conjunction::MaxProbability;
        return nb::make_tuple(
            column<double>(found, "float64", [](const Found& f) { return f.probability; }),
            column<double>(found, "float64", [](const Found& f) { return f.covariance_scale; }),
            column<double>(found, "float64", [](const Found& f) { return f.added_sigma; }),
            column<std::uint32_t>(found, "uint32", [](const Found& f) { return f.flags; }));
      },
      {"r1", "v1", "cov1", "r2", "v2", "cov2", "hard_body_radius", "known1", "known2"}, kMaxDoc);
  def_function(
      m, "encounter_checks",
      [](nb::object r1, nb::object v1, nb::object cov1, nb::object r2, nb::object v2,
         nb::object cov2, nb::object hard_body_radius) {
        const ConjunctionBatch batch =
            conjunction_batch(r1, v1, cov1, r2, v2, cov2, hard_body_radius);
        std::vector<conjunction::EncounterCheck> found(batch.count);
        // The four returned columns put flags first, whereas the other functions end with them.
        unwrap(conjunction::check_encounters(batch, found.data()));
        using Found = conjunction::EncounterCheck;
        return nb::make_tuple(
            column<std::uint32_t>(found, "uint32", [](const Found& f) { return f.flags; }),
            column<double>(found, "float64", [](const Found& f) { return f.duration_s; }),
            column<double>(found, "float64", [](const Found& f) { return f.linear_span_s; }),
            column<double>(found, "float64",
                           [](const Found& f) { return f.relative_speed_km_s; }));
      },
      {"r1", "v1", "cov1", "r2", "v2", "cov2", "hard_body_radius"}, kCheckDoc);
  def_function(
      m, "monte_carlo_probabilities",
      [](nb::object r1, nb::object v1, nb::object cov1, nb::object r2, nb::object v2,
         nb::object cov2, nb::object hard_body_radius, nb::object half_window,
         std::uint64_t samples, std::uint64_t seed) {
        const ConjunctionBatch batch =
            conjunction_batch(r1, v1, cov1, r2, v2, cov2, hard_body_radius);
        // half_window needs one value per conjunction, just as hard_body_radius does.
        const double* window = float_data(half_window, "half_window", batch.count);
        std::vector<conjunction::MonteCarloResult> found(batch.count);
        // samples and seed form the braced options passed to the computation, in that order.
        unwrap(conjunction::monte_carlo_probabilities(batch, window, {samples, seed},
                                                      found.data()));
        using Found = conjunction::MonteCarloResult;
        return nb::make_tuple(
            column<double>(found, "float64", [](const Found& f) { return f.probability; }),
            column<double>(found, "float64", [](const Found& f) { return f.low; }),
            column<double>(found, "float64", [](const Found& f) { return f.high; }),
            column<std::uint64_t>(found, "uint64", [](const Found& f) { return f.hits; }),
            column<std::uint32_t>(found, "uint32", [](const Found& f) { return f.flags; }));
      },
      {"r1", "v1", "cov1", "r2", "v2", "cov2", "hard_body_radius", "half_window", "samples",
       "seed"},
      kMonteCarloDoc);
}

}  // namespace qv::py
