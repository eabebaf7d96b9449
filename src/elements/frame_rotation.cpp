#include "elements/frame_rotation.h"

#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {
namespace {

// Position in the chain J2000 - TEME - EFG - ECR.
int chain_index(ReferenceFrame frame) {
  switch (frame) {
    case ReferenceFrame::J2000: return 0;
    case ReferenceFrame::TEME: return 1;
    case ReferenceFrame::EFG: return 2;
    case ReferenceFrame::ECR: return 3;
  }
  return 1;
}

constexpr int kSpectr = 0;
constexpr int kNutationTerms = 106;

// One link of the chain, from chain position `from` to its neighbour `to`.
int step(int from, int to, double ds50_utc, const double* r, const double* v, double* r_out,
         double* v_out) {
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

}  // namespace

Status rotate_along_chain(ReferenceFrame from, ReferenceFrame to, double ds50_utc, Vector3& r,
                          Vector3& v) {
  int at = chain_index(from);
  const int goal = chain_index(to);
  while (at != goal) {
    const int next = at < goal ? at + 1 : at - 1;
    Vector3 r_out{}, v_out{};
    if (step(at, next, ds50_utc, r.data(), v.data(), r_out.data(), v_out.data()) != 0) {
      return saal_failure();
    }
    r = r_out;
    v = v_out;
    at = next;
  }
  return ok_status();
}

Result<FrameMap> frame_map(ReferenceFrame from, ReferenceFrame to, double ds50_utc) {
  FrameMap map{};
  for (int j = 0; j < 3; ++j) {
    // The image of (e_j, 0) is (A e_j, B e_j): column j of both.
    Vector3 r{}, v{};
    r[static_cast<std::size_t>(j)] = 1.0;
    const Status done = rotate_along_chain(from, to, ds50_utc, r, v);
    if (!done) return done.error();
    for (int i = 0; i < 3; ++i) {
      map.a[i][j] = r[static_cast<std::size_t>(i)];
      map.b[i][j] = v[static_cast<std::size_t>(i)];
    }
  }
  return map;
}

}  // namespace qv
