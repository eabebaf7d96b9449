// Whether the short-encounter assumptions hold for a conjunction: straight
// relative motion, a covariance that stays put, an encounter brief against
// both.
//
//   duration: the time the relative motion takes to cross the region where
//     the objects can touch, 2 (5 sigma_along + R) / |v_rel|, with sigma_along
//     the combined position sigma along the relative velocity.
//   linear span: the time around closest approach during which the relative
//     path leaves its straight line by less than 1% of the smaller sigma of
//     the encounter plane, under the gravity gradient at object 1
//     (deviation G (rho t^2 / 2 + v t^3 / 6), G = mu / r^3 (3 r r^T - I)).
//   flags: kLowRelativeSpeed below kLowRelativeSpeedKmS; kLongEncounter when
//     the duration exceeds the linear span; kCovarianceChanges when the
//     encounter-plane covariance at either end of the duration differs from
//     the one at closest approach by more than 10% (Frobenius norm; needs
//     6x6 covariances).
#pragma once

#include <cstdint>

#include "conjunction/conjunction_batch.h"
#include "lib/result.h"

namespace qv::conjunction {

inline constexpr double kLowRelativeSpeedKmS = 0.01;

struct EncounterCheck {
  std::uint32_t flags = 0;
  double duration_s = 0;
  double linear_span_s = 0;
  double relative_speed_km_s = 0;
};

// Requires a checked conjunction (check_batch).
EncounterCheck check_encounter(const Conjunction& c);

Status check_encounters(const ConjunctionBatch& batch, EncounterCheck* out);

}  // namespace qv::conjunction
