/*
 * Exposes the report's assessment members to Python. It turns the caller's epoch covariances (a
 * dict of 36 values per member id, plus an optional 36-value fallback) into EpochCovariances, runs
 * members_at_approaches, and unpacks the pair of members for each approach into six NumPy arrays,
 * primaries first. It also lists the element-set identities the report keeps. It stores
 * probabilities computed on the Python side after checking that there is one per approach.
 * bind_approach_assessment attaches these helpers and the probabilities property to the report
 * class.
 */
#include "events/approach_assessment_binding.h"

#include <string>
#include <utility>
#include <vector>

#include "events/approach_assessment.h"
#include "lib/python/binding.h"
#include "lib/python/numpy_arrays.h"

namespace qv::py {
namespace {

using R = CloseApproachReport;

// Reads 36 values into a Matrix6 in the same flat order that is later copied out into each (6, 6)
// slab; name is the argument name used in conversion errors.
Matrix6 matrix_argument(nb::handle value, const char* name) {
  return convert_arg<std::array<double, 36>>(value, name);
}

// (r1, v1, cov1, r2, v2, cov2): arrays of shapes (n, 3), (n, 3), (n, 6, 6)
// for the primaries, then the secondaries.
nb::tuple members_at_approaches_arrays(const R& report, nb::object covariances,
                                       nb::object fallback, bool rtn, bool j2000) {
  EpochCovariances given;
  // One axes choice covers both the per-member matrices and the fallback.
  given.axes = rtn ? CovarianceAxes::RTN : CovarianceAxes::Frame;
  if (!covariances.is_none()) {
    for (auto [key, value] : nb::cast<nb::dict>(covariances)) {
      given.by_member.emplace(nb::cast<std::string>(key), matrix_argument(value, "covariances"));
    }
  }
  // A bad fallback is reported under the covariances argument name too.
  if (!fallback.is_none()) given.fallback = matrix_argument(fallback, "covariances");
  // The members come one pair per approach in report order, so row i of every array below is
  // approach i.
  const auto members = unwrap(members_at_approaches(report, given, j2000));
  const std::size_t n = members.size();
  nb::list out;
  // Side 0 is the primary and side 1 the secondary, which gives the (r1, v1, cov1, r2, v2, cov2)
  // order.
  for (std::size_t side = 0; side < 2; ++side) {
    auto r = new_array<double>({n, 3}, "float64");
    auto v = new_array<double>({n, 3}, "float64");
    auto c = new_array<double>({n, 6, 6}, "float64");
    for (std::size_t i = 0; i < n; ++i) {
      const MemberAtApproach& m = members[i][side];
      for (std::size_t k = 0; k < 3; ++k) {
        // State6 holds position in slots 0 to 2 and velocity in slots 3 to 5; e.g. state[4] lands
        // in v[i][1].
        r.data[3 * i + k] = m.state[k];
        v.data[3 * i + k] = m.state[3 + k];
      }
      // Each covariance fills the 36 values starting at 36*i, that is, slab i of the (n, 6, 6)
      // array.
      std::copy(m.covariance.begin(), m.covariance.end(), c.data + 36 * i);
    }
    out.append(r.array);
    out.append(v.array);
    out.append(c.array);
  }
  return nb::tuple(out);
}

// {member id: (catalogue number, name or None, international designator)}
// of the element sets the report keeps.
nb::dict member_identities(const R& report) {
  nb::dict out;
  // A report with no kept orbits, such as one built by hand, gives an empty dict.
  if (!report.orbits) return out;
  for (const auto& [id, fields] : *report.orbits) {
    out[nb::str(id.data(), id.size())] =
        nb::make_tuple(fields.norad_id, fields.name, fields.designator);
  }
  return out;
}

void set_probabilities(R& report, std::vector<double> values) {
  // The count must match the approaches, because rows look up probabilities by record index; e.g.
  // 3 approaches and 2 values raise ValueError and keep the old probabilities.
  if (values.size() != report.close_approaches.size()) {
    raise(PyExc_ValueError, "one probability per approach is needed (" +
                                std::to_string(report.close_approaches.size()) + ", got " +
                                std::to_string(values.size()) + ")");
  }
  report.collision_probabilities = std::move(values);
}

}  // namespace

void bind_approach_assessment(nb::class_<R>& cls) {
  // Read-only here: only _set_collision_probabilities writes the probabilities, and replacing
  // close_approaches clears them.
  def_readonly(cls, "collision_probabilities",
      [](const R& r) { return r.collision_probabilities; },
      "The collision probability of each approach, in report order, from the latest "
      "assess(); None before one.");
  def_method(cls, "_members_at_approaches", &members_at_approaches_arrays,
             {"covariances", "fallback", "rtn", "j2000"},
      "States and covariances of both members at every approach, in J2000 or (j2000 "
      "false) TEME there, from covariances ({member id: 36 values}) or fallback (36 "
      "values) at the members' element-set epochs, in J2000 or (rtn) the members' RTN "
      "axes.");
  def_method(cls, "_member_identities", &member_identities, {},
      "{member id: (catalogue number, name or None, international designator)} of the "
      "element sets the report keeps.");
  def_method(cls, "_set_collision_probabilities", &set_probabilities, {"values"},
      "Stores one probability per approach.");
}

}  // namespace qv::py
