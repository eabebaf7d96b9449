// Catalog-scale SGP4: many satellites at many UTC times, written by the
// layer's batch kernel straight into caller-provided contiguous arrays, on
// the worker pool. States are position (km) and velocity (km/s), six values
// x y z vx vy vz per entry, in TEME or turned into J2000, EFG or ECR with one
// frame map per distinct instant (elements/frame_rotation.h). An entry that
// fails holds NaN and a non-zero code in the error array; it never stops the
// others. States agree with the per-call propagation to 1e-10 relative
// (the batch kernel's accuracy).
//
// Keys are keys of the layer's SGP4 table (an InertialPropagator's set, or
// a set entered with Sgp4InitSat); kNoKey marks a satellite without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "enums/reference_frame.h"
#include "lib/result.h"

namespace qv::bulk {

using Key = std::int64_t;

// A satellite that has no SGP4 key (no orbit, or a set SGP4 refuses).
inline constexpr Key kNoKey = 0;

// Values per state: x, y, z (km), vx, vy, vz (km/s).
inline constexpr std::size_t kStateSize = 6;

// Codes of the error array: 0 success, 1-7 the SGP4 failure kinds, 8 no
// propagation possible for that satellite.
enum class StateCode : std::uint8_t {
  kOk = 0,
  kMeanEccentricity = 1,       // mean eccentricity outside [-0.001, 1)
  kMeanMotion = 2,             // mean motion not positive
  kPerturbedEccentricity = 3,  // eccentricity after the lunar-solar terms outside [0, 1]
  kSemiLatusRectum = 4,        // negative semi-latus rectum
  kDecayed = 6,                // radius below one Earth radius
  kNotFinite = 7,              // the state overflowed or is not a number
  kNoPropagator = 8,           // no SGP4 key, or a key the SGP4 table no longer holds
};

// The most states a call allocates for its caller (3.2 GB of states): a
// larger request is refused, and is made with caller-owned output arrays
// or in chunks of satellites or epochs instead.
inline constexpr std::size_t kMaxAllocatedStates = std::size_t{1} << 26;

// Fails (InvalidValue, naming the way out) when `entries` states are more
// than kMaxAllocatedStates.
Status check_allocation(std::size_t entries);

// Fails ("epoch <i> is not a finite number") unless every time is finite.
// The functions below expect times that pass.
Status check_times(std::span<const double> ds50_utc);

// One satellite at many times, TEME, on the calling thread (for callers
// already running on a worker): states[6 * t + k], errors[t].
void propagate_satellite_teme(Key sgp4_key, std::span<const double> ds50_utc, double* states,
                              std::uint8_t* errors);

// Catalog ephemerides: every satellite at every time, TEME, on the pool.
// states[(s * n_times + t) * 6 + k] and errors[s * n_times + t] for
// satellite s = 0 .. keys.size() - 1 and time t = 0 .. n_times - 1.
void propagate_grid_teme(std::span<const Key> sgp4_keys, std::span<const double> ds50_utc,
                         double* states, std::uint8_t* errors);

// Satellite i at time i (both spans of one length), TEME, on the pool:
// states[6 * i + k], errors[i].
void propagate_zipped_teme(std::span<const Key> sgp4_keys, std::span<const double> ds50_utc,
                           double* states, std::uint8_t* errors);

// The grid (or, when `zipped`, the pairs) in `frame`. Fails, writing
// nothing, for a non-finite time or zipped spans of different lengths.
Status propagate(std::span<const Key> sgp4_keys, std::span<const double> ds50_utc, bool zipped,
                 ReferenceFrame frame, double* states, std::uint8_t* errors);

}  // namespace qv::bulk
