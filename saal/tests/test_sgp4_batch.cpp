/*
 * Checks the batch SGP4 entry points against the per-call Sgp4PropDs50UtcPosVel. The paths covered
 * are one satellite at many times, many satellites at one time, satellites each at its own time,
 * prepared batch sets, and the block kernel built for each instruction set. Batch results land in
 * Soa buffers, and check_matches_per_call holds each entry to the per-call state and return code.
 * The tests also fix failure handling: codes and messages match the per-call path, early refusals
 * zero the outputs, and a prepared set keeps working after its keys are removed. Tests that load
 * sets remove them from both the SGP4 and TLE tables.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "check.h"
#include "sgp4_sets.h"
#include "saal/saal.h"
#include "sgp4prop/deep_space.h"
#include "sgp4prop/sgp4_batch_kernel.h"
#include "sgp4prop/sgp4_model.h"

using saal::Key;

namespace {

using sgp4_test_sets::kSets;
using sgp4_test_sets::load;
using sgp4_test_sets::Loaded;


// Holds one batch call's outputs as one array per component; errors start at -1, so an entry the
// call never writes differs from success, which is 0.
struct Soa {
  explicit Soa(std::size_t n) : x(n), y(n), z(n), vx(n), vy(n), vz(n), errors(n, -1) {}
  std::vector<double> x, y, z, vx, vy, vz;
  std::vector<int> errors;
};

// The batch kernel uses its own vectorisable sine, cosine and arctangent,
// within a few ulp of the C library's: states agree to 1e-10 relative (under
// a millimetre). The degenerate states of decaying sets far from epoch
// (beyond 1e5 km, speeds of thousands of km/s) amplify those ulps without
// bound; there both must at least be of the same size.
void check_matches_per_call(Key key, double day, const Soa& s, std::size_t i) {
  double pos[3], vel[3];
  // The batch code and the per-call return must agree on whether this entry failed.
  const int r = saal::Sgp4PropDs50UtcPosVel(key, pos, vel, day);
  CHECK((r == 0) == (s.errors[i] == 0));
  // A failed batch entry must hold zeros, checked here on its first and last components.
  if (r != 0) {
    CHECK(s.x[i] == 0.0 && s.vz[i] == 0.0);
    return;
  }
  const double radius = std::hypot(pos[0], pos[1], pos[2]);
  const double speed = std::hypot(vel[0], vel[1], vel[2]);
  // Beyond 1e5 km only orders of magnitude are compared: the log10 of the two radii must agree
  // within 1, a factor of ten.
  if (radius > 1e5) {
    CHECK_NEAR(std::log10(std::hypot(s.x[i], s.y[i], s.z[i])), std::log10(radius), 1.0);
    return;
  }
  // The tolerance scales with size: at a radius of 7000 km, 1e-10 relative is 7e-7 km, or 0.7 mm.
  CHECK_NEAR(s.x[i], pos[0], 1e-10 * radius);
  CHECK_NEAR(s.y[i], pos[1], 1e-10 * radius);
  CHECK_NEAR(s.z[i], pos[2], 1e-10 * radius);
  CHECK_NEAR(s.vx[i], vel[0], 1e-10 * speed);
  CHECK_NEAR(s.vy[i], vel[1], 1e-10 * speed);
  CHECK_NEAR(s.vz[i], vel[2], 1e-10 * speed);
}

}  // namespace

TEST(sgp4_batch_times_match_per_call) {
  saal::SetAllKeyMode(1);
  for (const auto& set : kSets) {
    const Loaded sat = load(set[0], set[1]);
    // Both directions, several resonance steps, a count that is not a
    // multiple of the block width.
    std::vector<double> days;
    // Steps of 7/203 day from epoch - 3 reach epoch - 3 + 202 * 7/203, about epoch + 3.97, giving
    // 203 times before the extra one.
    for (int j = 0; j < 203; ++j) days.push_back(sat.epoch - 3.0 + j * (7.0 / 203.0));
    // A degenerate state of 29141 (large short-period corrections).
    days.push_back(sat.epoch - 1578.0 / 1440.0);
    Soa s(days.size());
    const int r = saal::Sgp4PropDs50UtcBatch(sat.key, static_cast<int>(days.size()), days.data(),
                                             s.x.data(), s.y.data(), s.z.data(), s.vx.data(),
                                             s.vy.data(), s.vz.data(), s.errors.data());
    bool any_failure = false;
    for (std::size_t i = 0; i < days.size(); ++i) {
      check_matches_per_call(sat.key, days[i], s, i);
      any_failure = any_failure || s.errors[i] != 0;
    }
    // The call's return is non-zero exactly when some entry failed.
    CHECK((r != 0) == any_failure);
    // The interleaved variant holds the very same numbers.
    std::vector<double> states(6 * days.size(), -1.0);
    std::vector<int> codes(days.size(), -1);
    // Six doubles per time, in x, y, z, vx, vy, vz order; codes and values are compared with ==,
    // bit for bit, and the return must equal that of the separate-array call.
    CHECK(saal::Sgp4PropDs50UtcBatchStates(sat.key, static_cast<int>(days.size()), days.data(),
                                           states.data(), codes.data()) == r);
    for (std::size_t i = 0; i < days.size(); ++i) {
      const double* state = &states[6 * i];
      CHECK(codes[i] == s.errors[i] && state[0] == s.x[i] && state[1] == s.y[i] &&
            state[2] == s.z[i] && state[3] == s.vx[i] && state[4] == s.vy[i] &&
            state[5] == s.vz[i]);
    }
    // The set was added to both tables, so both removals are needed.
    saal::Sgp4RemoveSat(sat.key);
    saal::TleRemoveSat(sat.key);
  }
}

// Sets at the failure limits: nearly parabolic (near Earth and deep space),
// perigee inside the Earth (both), and B* 0.5, whose orbit swells without
// bound before its epoch. Every path gives the per-call failure codes.
TEST(sgp4_batch_failure_codes_are_those_of_the_per_call_path) {
  saal::SetAllKeyMode(1);
  const char* sets[][2] = {
      {"1 90011U          24001.50000000  .00000000  00000-0  00000+0 0    09",
       "2 90011  51.6000 247.0000 9999999 130.0000 325.0000 15.50000000    07"},
      {"1 90012U          24001.50000000  .00000000  00000-0  00000+0 0    09",
       "2 90012  51.6000 247.0000 9999999 130.0000 325.0000  2.00000000    07"},
      {"1 90013U          24001.50000000  .00000000  00000-0  00000+0 0    09",
       "2 90013  51.6000 247.0000 1000000 130.0000 325.0000 15.50000000    07"},
      {"1 90014U          24001.50000000  .00000000  00000-0  00000+0 0    09",
       "2 90014  51.6000 247.0000 8600000 130.0000 325.0000  2.00000000    07"},
      {"1 90015U          24001.50000000  .00000000  00000-0  50000-0 0    09",
       "2 90015  51.6000 247.0000 0005000 130.0000 325.0000 15.50000000    07"},
  };
  std::vector<Key> keys, pair_keys;
  std::vector<double> pair_days;
  std::vector<int> pair_codes;
  for (const auto& set : sets) {
    const Loaded sat = load(set[0], set[1]);
    keys.push_back(sat.key);
    std::vector<double> days;
    // 4001 times from epoch - 400 in steps of 0.1037 day reach epoch - 400 + 4000 * 0.1037 = epoch
    // + 14.8, so each set is sampled long before and after epoch.
    for (int j = 0; j < 4001; ++j) days.push_back(sat.epoch - 400.0 + j * 0.1037);
    Soa s(days.size());
    saal::Sgp4PropDs50UtcBatch(sat.key, static_cast<int>(days.size()), days.data(), s.x.data(),
                               s.y.data(), s.z.data(), s.vx.data(), s.vy.data(), s.vz.data(),
                               s.errors.data());
    for (std::size_t i = 0; i < days.size(); ++i) {
      double pos[3], vel[3];
      // The per-call failure message must contain failure_text of the batch's code. On success,
      // expected is empty, and every message contains the empty string, so only failures are
      // checked on text.
      const bool failed = saal::Sgp4PropDs50UtcPosVel(sat.key, pos, vel, days[i]) != 0;
      char text[saal::kTextBufferSize] = {};
      saal::GetLastErrMsg(text);
      const std::string expected =
          failed ? saal::sgp4::failure_text(static_cast<saal::sgp4::Failure>(s.errors[i])) : "";
      CHECK(failed == (s.errors[i] != 0) &&
            std::string(text).find(expected) != std::string::npos);
      check_matches_per_call(sat.key, days[i], s, i);
      // Every seventh entry, across all five sets, goes into one mixed call of keys at their own
      // times.
      if (i % 7 == 0) {
        pair_keys.push_back(sat.key);
        pair_days.push_back(days[i]);
        pair_codes.push_back(s.errors[i]);
      }
    }
  }
  Soa pairs(pair_keys.size());
  saal::Sgp4PropSatsTimesDs50UtcBatch(
      static_cast<int>(pair_keys.size()), pair_keys.data(), pair_days.data(), pairs.x.data(),
      pairs.y.data(), pairs.z.data(), pairs.vx.data(), pairs.vy.data(), pairs.vz.data(),
      pairs.errors.data());
  // Only the mixed call's codes are compared, and they must equal those of the single-satellite
  // calls.
  CHECK(pairs.errors == pair_codes);
  for (const Key key : keys) {
    saal::Sgp4RemoveSat(key);
    saal::TleRemoveSat(key);
  }
}

TEST(sgp4_batch_satellites_match_per_call) {
  saal::SetAllKeyMode(1);
  std::vector<Key> keys;
  for (int copy = 0; copy < 4; ++copy) {
    // Four copies of every set, so each set occupies several lanes of one call.
    for (const auto& set : kSets) keys.push_back(load(set[0], set[1]).key);
  }
  // Three day counts shared by all satellites.
  for (double day : {20000.3, 20251.1, 20620.5}) {
    Soa s(keys.size());
    saal::Sgp4PropSatsDs50UtcBatch(static_cast<int>(keys.size()), keys.data(), s.x.data(),
                                   s.y.data(), s.z.data(), s.vx.data(), s.vy.data(), s.vz.data(),
                                   s.errors.data(), day);
    for (std::size_t i = 0; i < keys.size(); ++i) check_matches_per_call(keys[i], day, s, i);
  }
  for (Key key : keys) {
    saal::Sgp4RemoveSat(key);
    saal::TleRemoveSat(key);
  }
}

TEST(sgp4_batch_satellites_at_their_own_times_match_per_call) {
  saal::SetAllKeyMode(1);
  std::vector<Key> keys;
  std::vector<double> days;
  // Each set at times around its epoch, 29141 past its decay for the later
  // copies; more entries than one block.
  for (int copy = 0; copy < 8; ++copy) {
    for (const auto& set : kSets) {
      const Loaded sat = load(set[0], set[1]);
      keys.push_back(sat.key);
      // Copy c starts one day before epoch and moves 0.37 day per copy: copy 0 is at epoch - 1 and
      // copy 7 at epoch + 1.59.
      days.push_back(sat.epoch - 1.0 + copy * 0.37);
    }
  }
  Soa s(keys.size());
  const int r = saal::Sgp4PropSatsTimesDs50UtcBatch(
      static_cast<int>(keys.size()), keys.data(), days.data(), s.x.data(), s.y.data(), s.z.data(),
      s.vx.data(), s.vy.data(), s.vz.data(), s.errors.data());
  bool any_failure = false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    check_matches_per_call(keys[i], days[i], s, i);
    any_failure = any_failure || s.errors[i] != 0;
  }
  // At least one entry must fail, and the call must then return non-zero.
  CHECK(any_failure && r != 0);
  // A NaN time in entry 3 fails the whole call; entry 0, which held a state from the previous
  // call, must come back zeroed with code 0, so nothing of the earlier call survives.
  days[3] = NAN;
  CHECK(saal::Sgp4PropSatsTimesDs50UtcBatch(
            static_cast<int>(keys.size()), keys.data(), days.data(), s.x.data(), s.y.data(),
            s.z.data(), s.vx.data(), s.vy.data(), s.vz.data(), s.errors.data()) != 0);
  CHECK(s.x[0] == 0.0 && s.errors[0] == 0);
  for (Key key : keys) {
    saal::Sgp4RemoveSat(key);
    saal::TleRemoveSat(key);
  }
}

TEST(sgp4_batch_reports_failures_and_bad_keys) {
  saal::SetAllKeyMode(1);
  // kSets[4] is the decaying set 29141, as the message check below confirms.
  const Loaded decaying = load(kSets[4][0], kSets[4][1]);
  double days[2] = {decaying.epoch, decaying.epoch + 1.0};
  Soa s(2);
  CHECK(saal::Sgp4PropDs50UtcBatch(decaying.key, 2, days, s.x.data(), s.y.data(), s.z.data(),
                                   s.vx.data(), s.vy.data(), s.vz.data(), s.errors.data()) != 0);
  // The state at epoch succeeds, and one day later it fails with code 6.
  CHECK(s.errors[0] == 0 && s.errors[1] == 6);
  char text[saal::kTextBufferSize] = {};
  saal::GetLastErrMsg(text);
  CHECK(std::string(text).find("satellite 29141") != std::string::npos);

  // One unknown key fails the whole call with the SGP4 table's message, and entry 0, whose key is
  // valid, is still zeroed with code 0.
  const Key keys[2] = {decaying.key, decaying.key + 999};
  CHECK(saal::Sgp4PropSatsDs50UtcBatch(2, keys, s.x.data(), s.y.data(), s.z.data(), s.vx.data(),
                                       s.vy.data(), s.vz.data(), s.errors.data(),
                                       decaying.epoch) != 0);
  saal::GetLastErrMsg(text);
  CHECK(std::string(text).find("not initialised for SGP4") != std::string::npos);
  // Early failures leave no stale states behind.
  CHECK(s.x[0] == 0.0 && s.vz[0] == 0.0 && s.errors[0] == 0);
  // A negative count is refused.
  CHECK(saal::Sgp4PropDs50UtcBatch(decaying.key, -1, days, s.x.data(), s.y.data(), s.z.data(),
                                   s.vx.data(), s.vy.data(), s.vz.data(), s.errors.data()) != 0);
  days[1] = NAN;
  // Seeds entry 0 with 1.0 so the zeroing after the NaN refusal is visible.
  s.x[0] = 1.0;
  CHECK(saal::Sgp4PropDs50UtcBatch(decaying.key, 2, days, s.x.data(), s.y.data(), s.z.data(),
                                   s.vx.data(), s.vy.data(), s.vz.data(), s.errors.data()) != 0);
  CHECK(s.x[0] == 0.0);
  // The interleaved variant refuses the same input: states[0], seeded with 1.0, must come back 0.
  double states[12] = {1.0};
  CHECK(saal::Sgp4PropDs50UtcBatchStates(decaying.key, 2, days, states, s.errors.data()) != 0);
  CHECK(states[0] == 0.0 && s.errors[0] == 0);
  // A null states buffer is refused.
  CHECK(saal::Sgp4PropDs50UtcBatchStates(decaying.key, 2, days, nullptr, s.errors.data()) != 0);
  saal::Sgp4RemoveSat(decaying.key);
  saal::TleRemoveSat(decaying.key);
}

TEST(sgp4_prepared_set_matches_per_call_and_outlives_its_keys) {
  saal::SetAllKeyMode(1);
  std::vector<Key> keys;
  for (int copy = 0; copy < 5; ++copy) {
    for (const auto& set : kSets) keys.push_back(load(set[0], set[1]).key);
  }
  // The prepared set holds five copies of each set; a positive key means it was created.
  const Key set = saal::Sgp4BatchSetCreate(static_cast<int>(keys.size()), keys.data());
  CHECK(set > 0);
  Soa s(keys.size());
  for (double day : {20000.3, 20251.1}) {
    saal::Sgp4BatchSetPropDs50Utc(set, s.x.data(), s.y.data(), s.z.data(), s.vx.data(),
                                  s.vy.data(), s.vz.data(), s.errors.data(), day);
    for (std::size_t i = 0; i < keys.size(); ++i) check_matches_per_call(keys[i], day, s, i);
  }
  Soa before(keys.size());
  saal::Sgp4BatchSetPropDs50Utc(set, before.x.data(), before.y.data(), before.z.data(),
                                before.vx.data(), before.vy.data(), before.vz.data(),
                                before.errors.data(), 20001.0);
  // Removes every satellite from both tables; the set must still give the same return, states and
  // codes, so it does not depend on its keys staying loaded.
  for (Key key : keys) {
    saal::Sgp4RemoveSat(key);
    saal::TleRemoveSat(key);
  }
  CHECK(saal::Sgp4BatchSetPropDs50Utc(set, s.x.data(), s.y.data(), s.z.data(), s.vx.data(),
                                      s.vy.data(), s.vz.data(), s.errors.data(), 20001.0) ==
        saal::Sgp4BatchSetPropDs50Utc(set, before.x.data(), before.y.data(), before.z.data(),
                                      before.vx.data(), before.vy.data(), before.vz.data(),
                                      before.errors.data(), 20001.0));
  CHECK(s.x == before.x && s.errors == before.errors);
  // A second removal of the set fails, and a removed set cannot be propagated.
  CHECK(saal::Sgp4BatchSetRemove(set) == 0);
  CHECK(saal::Sgp4BatchSetRemove(set) != 0);
  CHECK(saal::Sgp4BatchSetPropDs50Utc(set, s.x.data(), s.y.data(), s.z.data(), s.vx.data(),
                                      s.vy.data(), s.vz.data(), s.errors.data(), 20001.0) != 0);
  // The set's own key is not a satellite key, so a set cannot be built from it.
  const Key unknown[1] = {set};
  CHECK(saal::Sgp4BatchSetCreate(1, unknown) <= 0);
}

TEST(sgp4_batch_kernels_for_both_instruction_sets_agree) {
  using namespace saal::sgp4::batch;
  saal::SetAllKeyMode(1);
  // One block mixing all five sets, so every stage runs.
  Lanes lanes;
  LaneTimes times{};
  BlockKind kind{false, false, false, false};
  std::vector<Key> keys;
  for (int j = 0; j < kBlock; ++j) {
    const auto& set = kSets[j % 5];
    double xa[64];
    char xs[saal::kTextBufferSize] = {};
    saal::TleLinesToArray(set[0], set[1], xa, xs);
    // Mean elements come from the TLE array: slot 25 is divided by 1440 / (2 pi), which equals
    // multiplying by 2 pi / 1440, about 0.004363, and slots 20, 21, 23 and 24 are turned from
    // degrees to radians.
    saal::sgp4::MeanElements el{xa[1], xa[25] / (1440.0 / (2.0 * std::numbers::pi)), xa[22],
                                xa[20] * std::numbers::pi / 180.0, xa[21] * std::numbers::pi / 180.0,
                                xa[23] * std::numbers::pi / 180.0, xa[24] * std::numbers::pi / 180.0, xa[4], true};
    saal::sgp4::Model m;
    saal::sgp4::initialise(el, m);
    set_lane_model(lanes, j, m);
    // Lane times step by 37 from -200: lane 0 is at -200, lane 5 at -15 and lane 6 at 22, so both
    // signs occur.
    times.t[j] = 37.0 * j - 200.0;
    // Resonant deep-space lanes also get their resonance node at the lane's time before the block
    // runs.
    if (m.deep_space && m.ds.resonance != 0) {
      set_lane_node(times, j, saal::sgp4::resonance_node(m, times.t[j]));
    }
    // kind is the union over the lanes (any deep-space, near-Earth, full-drag or resonant model),
    // and it selects the stages propagate_block runs for the whole block.
    kind = {kind.deep || m.deep_space, kind.near || !m.deep_space,
            kind.full_drag || !m.simple_drag,
            kind.resonant || (m.deep_space && m.ds.resonance != 0)};
  }
  Outputs b;
  // The generic kernel's outputs b are the reference for both vector variants.
  generic::propagate_block(lanes, times, kind, b);
  auto agree = [&](const Outputs& a) {
    for (int j = 0; j < kBlock; ++j) {
      CHECK(a.error[j] == b.error[j]);
      const double radius = std::hypot(b.x[j], b.y[j], b.z[j]);
      // As in check_matches_per_call, lanes beyond 1e5 km skip the value comparison; their error
      // codes were already compared.
      if (radius > 1e5) continue;
      CHECK_NEAR(a.x[j], b.x[j], 1e-10 * radius);
      CHECK_NEAR(a.y[j], b.y[j], 1e-10 * radius);
      CHECK_NEAR(a.z[j], b.z[j], 1e-10 * radius);
      // Of the velocity, only vz is checked, against the lane's full speed.
      CHECK_NEAR(a.vz[j], b.vz[j], 1e-10 * std::hypot(b.vx[j], b.vy[j], b.vz[j]));
    }
  };
  // Each vector kernel runs only where the CPU reports every feature it needs; elsewhere the test
  // compares nothing.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    Outputs a;
    avx2::propagate_block(lanes, times, kind, a);
    agree(a);
  }
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")) {
    Outputs a;
    avx512::propagate_block(lanes, times, kind, a);
    agree(a);
  }
}

namespace {

// The bits of one entry's state and code.
bool same_bits(const Soa& a, std::size_t i, const Soa& b, std::size_t j) {
  // Exact comparison of the code and all six components; a NaN component never compares equal.
  return a.errors[i] == b.errors[j] && a.x[i] == b.x[j] && a.y[i] == b.y[j] && a.z[i] == b.z[j] &&
         a.vx[i] == b.vx[j] && a.vy[i] == b.vy[j] && a.vz[i] == b.vz[j];
}

// Builds a prepared set for these keys, propagates it once to day and removes it; the satellites
// stay loaded.
Soa propagate_set(const std::vector<Key>& keys, double day) {
  Soa s(keys.size());
  const Key set = saal::Sgp4BatchSetCreate(static_cast<int>(keys.size()), keys.data());
  CHECK(set > 0);
  saal::Sgp4BatchSetPropDs50Utc(set, s.x.data(), s.y.data(), s.z.data(), s.vx.data(),
                                s.vy.data(), s.vz.data(), s.errors.data(), day);
  saal::Sgp4BatchSetRemove(set);
  return s;
}

}  // namespace

TEST(sgp4_batch_state_does_not_depend_on_lane_or_neighbours) {
  // Each satellite alone, among all the others in several orders and
  // counts (so in other lanes, next to satellites that need other stages,
  // more Kepler steps or the full short-period sines), and by the
  // many-times path: the same bits every way.
  saal::SetAllKeyMode(1);
  std::vector<Key> keys;
  double last_epoch = 0.0;
  for (const auto& set : kSets) {
    const Loaded sat = load(set[0], set[1]);
    keys.push_back(sat.key);
    last_epoch = sat.epoch;
  }
  // 1578 minutes before the last set's epoch; dividing by 1440 turns the minutes into days.
  const double degenerate = last_epoch - 1578.0 / 1440.0;  // 29141's large corrections
  for (double day : {20000.3, 20251.1, 20620.5, last_epoch + 0.1, degenerate}) {
    std::vector<Soa> alone;
    // The reference for each satellite is a set holding that satellite alone.
    for (Key key : keys) alone.push_back(propagate_set({key}, day));
    for (int count : {5, 37, 70}) {
      std::vector<Key> mixed;
      std::vector<std::size_t> which;
      for (int j = 0; j < count; ++j) {
        // With five loaded sets, count 5 picks indices 0, 2, 4, 1, 3; counts 37 and 70 repeat
        // satellites at other positions.
        const std::size_t pick = (static_cast<std::size_t>(j) * 7 + count) % keys.size();
        mixed.push_back(keys[pick]);
        which.push_back(pick);
      }
      const Soa together = propagate_set(mixed, day);
      for (std::size_t j = 0; j < mixed.size(); ++j) {
        // Entry j must match its satellite alone, bit for bit.
        CHECK(same_bits(together, j, alone[which[j]], 0));
      }
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
      Soa times(3);
      // The middle of the three times is day itself, so entry 1 must equal the single-satellite
      // result.
      const double days[3] = {day - 0.3, day, day + 0.2};
      saal::Sgp4PropDs50UtcBatch(keys[i], 3, days, times.x.data(), times.y.data(),
                                 times.z.data(), times.vx.data(), times.vy.data(),
                                 times.vz.data(), times.errors.data());
      CHECK(same_bits(times, 1, alone[i], 0));
    }
  }
  for (Key key : keys) {
    saal::Sgp4RemoveSat(key);
    saal::TleRemoveSat(key);
  }
}
