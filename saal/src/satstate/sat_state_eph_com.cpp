// Difference of two satellite states in the primary's orbit frame.
//
// Axes: radial R = r1/|r1|, cross-track C = (r1 x v1)/|r1 x v1|, in-track
// I = C x R. The difference is secondary minus primary; the output slots are
// the XA_DELTA_* constants of saal.h, and slots past XA_DELTA_ANGMOM are left
// zero. The velocity components are plain projections
// (no transport term of the rotating frame).
// The time argument tags the instant of both states; the geometry itself
// does not depend on it.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "../common/last_error.h"
#include "saal/saal.h"

namespace saal {
namespace {

using namespace detail;

using V3 = std::array<double, 3>;

constexpr double kRadToDeg = 57.29577951308232;

double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const V3& a) { return std::sqrt(dot(a, a)); }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3 scaled(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
V3 minus(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

}  // namespace

int SatStateEphCom_OS(const double primary[6], const double secondary[6], int flag,
                      double out[XA_DELTA_SIZE], double ds50_utc) {
  for (int i = 0; i < XA_DELTA_SIZE; ++i) out[i] = 0.0;
  if (flag != XF_DELTA_PRIMARY_ORBIT) {
    return fail("SatStateEphCom_OS: unknown option " + std::to_string(flag));
  }
  bool finite = std::isfinite(ds50_utc);
  for (int i = 0; i < 6; ++i) finite = finite && std::isfinite(primary[i]) && std::isfinite(secondary[i]);
  if (!finite) return fail("SatStateEphCom_OS: states and time must be finite numbers");

  const V3 r1{primary[0], primary[1], primary[2]}, v1{primary[3], primary[4], primary[5]};
  const V3 r2{secondary[0], secondary[1], secondary[2]},
      v2{secondary[3], secondary[4], secondary[5]};
  const V3 h1 = cross(r1, v1);
  const double r1_len = norm(r1), h1_len = norm(h1), v1_len = norm(v1);
  if (!(r1_len > 0.0) || !(h1_len > 0.0)) {
    return fail("SatStateEphCom_OS: the primary state has no orbit plane");
  }
  const V3 radial = scaled(r1, 1.0 / r1_len);
  const V3 cross_track = scaled(h1, 1.0 / h1_len);
  const V3 in_track = cross(cross_track, radial);
  const V3 dr = minus(r2, r1), dv = minus(v2, v1);
  const double r2_len = norm(r2);

  out[XA_DELTA_POSMAG] = norm(dr);
  out[XA_DELTA_POS_R] = dot(dr, radial);
  out[XA_DELTA_POS_I] = dot(dr, in_track);
  out[XA_DELTA_POS_C] = dot(dr, cross_track);
  out[XA_DELTA_TIME] = out[XA_DELTA_POS_I] / v1_len;
  out[XA_DELTA_VELMAG] = norm(dv);
  out[XA_DELTA_VEL_R] = dot(dv, radial);
  out[XA_DELTA_VEL_I] = dot(dv, in_track);
  out[XA_DELTA_VEL_C] = dot(dv, cross_track);
  out[XA_DELTA_BETA] =
      r2_len > 0.0 ? std::asin(std::clamp(dot(r2, cross_track) / r2_len, -1.0, 1.0)) * kRadToDeg
                   : 0.0;
  out[XA_DELTA_HEIGHT] = r2_len - r1_len;
  out[XA_DELTA_ANGMOM] = norm(cross(r2, v2)) - h1_len;
  return 0;
}

}  // namespace saal
