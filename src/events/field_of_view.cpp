/*
 * Lists the constellation members inside a pointing cone seen from a ground site at one epoch.
 * After validating the cone and frame, it derives the site's position and local angles once. It
 * then snapshots the members with their propagator keys and splits them into blocks, which the
 * worker pool propagates with one batch SGP4 call each. Only members within the half-angle get a
 * topocentric view. Results land in index-aligned slots, so the report keeps member order whatever
 * order the blocks finish in.
 */
#include "events/field_of_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "lib/number_text.h"
#include "lib/worker_pool.h"
#include "saal/saal.h"

namespace qv {
namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr std::size_t kBlock = 512;

}  // namespace

Status check_field_of_view(double angular_threshold, ReferenceFrame frame) {
  if (frame != ReferenceFrame::TEME && frame != ReferenceFrame::J2000) {
    return fail(kFieldOfViewFrameMessage, ErrorKind::MalformedInput);
  }
  // Written as a negated range so a NaN half-angle fails as well.
  if (!(angular_threshold >= 0.0 && angular_threshold <= 180.0)) {
    return fail("the cone's half-angle must be a number of degrees from 0 to 180 (got " +
                number_text(angular_threshold) + ")", ErrorKind::InvalidValue);
  }
  return ok_status();
}

Result<FieldOfViewReport> get_field_of_view_report(const Observatory& site, const Epoch& epoch,
                                                   const TopocentricElements& sensor_direction,
                                                   double angular_threshold,
                                                   Constellation& sats, ReferenceFrame frame) {
  if (Status s = check_field_of_view(angular_threshold, frame); !s.ok()) return s.error();
  const double day = epoch.days_since_1950;
  Result<CartesianVector> site_pos = site_position(site.location(), day);
  if (!site_pos.ok()) return fail(site_pos.message(), ErrorKind::InternalFault);
  Result<double> theta = epoch.to_fk5_greenwich_angle();
  if (!theta.ok()) return fail(theta.message(), ErrorKind::MalformedInput);
  const std::array<double, 3> p = site_pos->to_array();
  std::array<double, 3> llh{};
  saal::XYZToLLH(p.data(), llh.data(), *theta);
  // llh[1] is converted from degrees and added to the Greenwich angle; this angle and lat are
  // shared by every member's view.
  const double lat = llh[0], lst = llh[1] * kDegToRad + *theta;
  const CartesianVector& u = sensor_direction.observed_direction();
  const double u_norm = u.magnitude();

  const std::vector<Constellation::Member> members = sats.members();
  // A zero key marks a member without a propagator; the blocks skip it, so it never becomes a
  // candidate.
  std::vector<saal::Key> keys(members.size(), 0);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Satellite& s = *members[i].second;
    if (s.has_propagator()) keys[i] = s.propagator()->tle().key();
  }
  std::vector<std::optional<TopocentricElements>> views(members.size());
  // One failure slot per block, so tasks never share a string: 1025 members give 3 blocks, the
  // last holding 1 member.
  std::vector<std::string> failures((members.size() + kBlock - 1) / kBlock);
  pool::parallel_for(failures.size(), [&](std::size_t b) {
    const std::size_t first = b * kBlock, count = std::min(kBlock, members.size() - first);
    std::vector<saal::Key> block_keys;
    std::vector<std::size_t> index;
    for (std::size_t i = first; i < first + count; ++i) {
      if (keys[i] != 0) {
        block_keys.push_back(keys[i]);
        index.push_back(i);
      }
    }
    const std::size_t m = block_keys.size();
    // Six consecutive arrays of m values, x, y, z then vx, vy, vz, so component k of block member
    // j sits at c[k*m + j].
    std::vector<double> c(6 * m);
    std::vector<int> errors(m, 0);
    const int result = saal::Sgp4PropSatsDs50UtcBatch(
        static_cast<int>(m), block_keys.data(), c.data(), c.data() + m, c.data() + 2 * m,
        c.data() + 3 * m, c.data() + 4 * m, c.data() + 5 * m, errors.data(), day);
    // A nonzero result with no per-member error drops the whole block; otherwise only members
    // flagged with an error are skipped.
    if (result != 0 && std::all_of(errors.begin(), errors.end(), [](int e) { return e == 0; })) {
      return;  // refused as a whole: no member of the block can be propagated
    }
    for (std::size_t j = 0; j < m; ++j) {
      if (errors[j] != 0) continue;
      const CartesianVector r{c[j] - p[0], c[m + j] - p[1], c[2 * m + j] - p[2]};
      const double scale = r.magnitude() * u_norm;
      const double angle =
          scale == 0.0 ? 0.0
                       : std::acos(std::clamp(r.dot(u) / scale, -1.0, 1.0)) * kRadToDeg;
      if (!(angular_threshold >= angle)) continue;
      const CartesianState state{epoch,
                                 {c[j], c[m + j], c[2 * m + j]},
                                 {c[3 * m + j], c[4 * m + j], c[5 * m + j]},
                                 ReferenceFrame::TEME};
      Result<TopocentricElements> view = topocentric_view(lst, lat, *site_pos, state, frame, day);
      if (!view.ok()) {
        // The first failed view abandons the rest of its block; after the pool, the earliest block
        // holding a failure fails the whole query.
        failures[b] = view.message();
        return;
      }
      // Written through index, the member's position in the snapshot, so the final loop can emit
      // candidates in member order.
      views[index[j]] = std::move(view).value();
    }
  });
  for (const std::string& failure : failures) {
    if (!failure.empty()) return fail(failure, ErrorKind::InternalFault);
  }
  FieldOfViewReport report{epoch, *site_pos, sensor_direction, angular_threshold, {}, frame};
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (views[i]) report.candidates.push_back({*members[i].first, std::move(*views[i])});
  }
  return report;
}

}  // namespace qv
