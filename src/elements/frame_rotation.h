// Rotations along the frame chain J2000 - TEME - EFG - ECR at one UTC
// instant, one layer rotation per link (IAU-1976/1980 precession and
// nutation between J2000 and TEME; the Greenwich angle with the Earth's
// rotation rate between TEME and EFG; polar motion between EFG and ECR).
// Positions km, velocities km/s.
#pragma once

#include <array>

#include "enums/reference_frame.h"
#include "lib/result.h"

namespace qv {

using Vector3 = std::array<double, 3>;

// Turns (r, v) from `from` to `to`, walking the chain one link at a time.
// Fails (with the layer's text) only on non-finite input.
Status rotate_along_chain(ReferenceFrame from, ReferenceFrame to, double ds50_utc, Vector3& r,
                          Vector3& v);

// Every link is linear in the state, so the whole walk at one instant is
//   r' = A r,   v' = A v + B r
// (B holds the Earth-rotation terms of the EFG link, zero otherwise).
// Built once per instant and applied to many states, it gives what
// rotate_along_chain gives, to rounding (relative 1e-15).
struct FrameMap {
  double a[3][3];
  double b[3][3];
  bool has_rate;  // B is not zero (the walk crosses the TEME - EFG link)

  void apply(const double r[3], const double v[3], double r_out[3], double v_out[3]) const {
    for (int i = 0; i < 3; ++i) {
      r_out[i] = a[i][0] * r[0] + a[i][1] * r[1] + a[i][2] * r[2];
      v_out[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
    }
    if (!has_rate) return;
    for (int i = 0; i < 3; ++i) v_out[i] += b[i][0] * r[0] + b[i][1] * r[1] + b[i][2] * r[2];
  }
};

// The map of rotate_along_chain(from, to, ds50_utc), read off each link's
// images of unit vectors and composed. Fails only for a non-finite instant.
Result<FrameMap> frame_map(ReferenceFrame from, ReferenceFrame to, double ds50_utc);

}  // namespace qv
