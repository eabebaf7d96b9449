// The largest circle probability a conjunction can have when its covariance
// is not trusted (scaled) or not known (one object without covariance).
//
//   Scaled: max over k > 0 of P(k C), C the combined encounter-plane
//     covariance; k* is reported, and kDilutionRegion when k* < 1: the
//     nominal covariance is wider than the one that maximises P, so a
//     larger uncertainty would lower the probability, and a low P says
//     little.
//   Unknown: max over added covariances A = s^2 w w^T (any direction w in
//     the plane, any s >= 0) of P(C_known + A), C_known the covariance of
//     the object(s) that have one (zero if neither). A thin covariance
//     stretched in one direction dilutes least, so rank one suffices (the
//     tests compare with a scan over full 2x2 covariances).
// A miss inside the hard body gives 1 in the limit k -> 0 (or with nothing
// known), reported with k* = 0.
#pragma once

#include <cstdint>

#include "conjunction/conjunction_batch.h"
#include "lib/result.h"

namespace qv::conjunction {

struct MaxProbability {
  double probability = 0;
  double covariance_scale = 0;  // k*, for the scaled maximum (NaN otherwise)
  double added_sigma = 0;       // s* km, for the unknown maximum (NaN otherwise)
  std::uint32_t flags = 0;
};

// known1 / known2: whether each object's covariance is given (a covariance
// not given is ignored). Both known: the scaled maximum; otherwise the
// unknown one.
Status max_probabilities(const ConjunctionBatch& batch, bool known1, bool known2,
                         MaxProbability* out);

}  // namespace qv::conjunction
