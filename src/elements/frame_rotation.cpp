#include "elements/frame_rotation.h"

#include <algorithm>

#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {
namespace {

constexpr ReferenceFrame kChain[4] = {ReferenceFrame::J2000, ReferenceFrame::TEME,
                                      ReferenceFrame::EFG, ReferenceFrame::ECR};
constexpr int kSpectr = 0;
constexpr int kNutationTerms = 106;

}  // namespace

int chain_index(ReferenceFrame frame) {
  switch (frame) {
    case ReferenceFrame::J2000: return 0;
    case ReferenceFrame::TEME: return 1;
    case ReferenceFrame::EFG: return 2;
    case ReferenceFrame::ECR: return 3;
  }
  return 1;
}

ReferenceFrame chain_frame(int index) { return kChain[index]; }

int chain_link(int from, int to, double ds50_utc, const double r[3], const double v[3],
               double r_out[3], double v_out[3]) {
  if (from == 0) {
    return saal::RotJ2KToDate(kSpectr, kNutationTerms, r, v, r_out, v_out, saal::UTCToTAI(ds50_utc));
  }
  if (from == 1 && to == 0) {
    return saal::RotDateToJ2K(kSpectr, kNutationTerms, r, v, r_out, v_out, saal::UTCToTAI(ds50_utc));
  }
  if (from == 1) return saal::ECIToEFGTime(r, v, r_out, v_out, ds50_utc);
  if (from == 2 && to == 1) return saal::EFGToECITime(r, v, r_out, v_out, ds50_utc);
  if (from == 2) return saal::EFGToECRTime(r, v, r_out, v_out, ds50_utc);
  return saal::ECRToEFGTime(r, v, r_out, v_out, ds50_utc);
}

namespace {

// Both links other than TEME - EFG turn velocities by the position's matrix
// (no rate terms) and are rotations: one probe (e_x, e_y) gives the first
// two columns, their cross product the third (to rounding, 1e-16). The
// TEME - EFG link has the Earth-rotation term: three probes (e_j, 0) give
// columns j of A and B.
Result<FrameMap> link_map(int from, int to, double ds50_utc) {
  FrameMap map{};
  if (std::min(from, to) != 1 || std::max(from, to) != 2) {
    const double e_x[3] = {1, 0, 0}, e_y[3] = {0, 1, 0};
    double c0[3], c1[3];
    if (chain_link(from, to, ds50_utc, e_x, e_y, c0, c1) != 0) {
      return saal_failure(ErrorKind::InvalidValue);
    }
    const double c2[3] = {c0[1] * c1[2] - c0[2] * c1[1], c0[2] * c1[0] - c0[0] * c1[2],
                          c0[0] * c1[1] - c0[1] * c1[0]};
    for (int i = 0; i < 3; ++i) {
      map.a[i][0] = c0[i];
      map.a[i][1] = c1[i];
      map.a[i][2] = c2[i];
    }
    return map;
  }
  map.has_rate = true;
  for (int j = 0; j < 3; ++j) {
    double r[3] = {0, 0, 0}, v[3] = {0, 0, 0}, r_out[3], v_out[3];
    r[j] = 1.0;
    if (chain_link(from, to, ds50_utc, r, v, r_out, v_out) != 0) {
      return saal_failure(ErrorKind::InvalidValue);
    }
    for (int i = 0; i < 3; ++i) {
      map.a[i][j] = r_out[i];
      map.b[i][j] = v_out[i];
    }
  }
  return map;
}

// `second` after `first`: A = A2 A1, B = A2 B1 + B2 A1.
FrameMap compose(const FrameMap& second, const FrameMap& first) {
  FrameMap out{};
  out.has_rate = first.has_rate || second.has_rate;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) {
        out.a[i][j] += second.a[i][k] * first.a[k][j];
        out.b[i][j] += second.a[i][k] * first.b[k][j] + second.b[i][k] * first.a[k][j];
      }
    }
  }
  return out;
}

}  // namespace

Result<FrameMap> frame_map(ReferenceFrame from, ReferenceFrame to, double ds50_utc) {
  FrameMap map{};
  for (int i = 0; i < 3; ++i) map.a[i][i] = 1.0;
  int at = chain_index(from);
  const int goal = chain_index(to);
  while (at != goal) {
    const int next = at < goal ? at + 1 : at - 1;
    auto link = link_map(at, next, ds50_utc);
    if (!link) return link.error();
    map = compose(*link, map);
    at = next;
  }
  return map;
}

}  // namespace qv
