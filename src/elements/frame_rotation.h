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

// Position of a frame in the chain J2000 - TEME - EFG - ECR, and the frame
// at a position.
int chain_index(ReferenceFrame frame);
ReferenceFrame chain_frame(int index);

// One link of the chain, from chain position `from` to its neighbour `to`:
// the layer's result (non-zero on failure, with its last-error text set).
int chain_link(int from, int to, double ds50_utc, const double r[3], const double v[3],
               double r_out[3], double v_out[3]);

// Every link is linear in the state, so the whole walk at one instant is
//   r' = A r,   v' = A v + B r
// (B holds the Earth-rotation terms of the EFG link, zero otherwise).
// Built once per instant and applied to many states, it gives what the
// walk link by link gives (CartesianState::to_frame), to rounding (1e-15
// relative).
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

// The map of the walk from `from` to `to` at `ds50_utc`, read off each
// link's images of unit vectors and composed. Fails only where a link does
// (a non-finite instant), with the layer's text.
Result<FrameMap> frame_map(ReferenceFrame from, ReferenceFrame to, double ds50_utc);

}  // namespace qv
