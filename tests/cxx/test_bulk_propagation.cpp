// Bulk propagation against the layer's per-call propagation and the frame
// conversion of single states: same numbers, failures confined to their own
// entries. Both references are held to outside packages elsewhere: per-call
// SGP4 to the `sgp4` package (saal/tests/test_sgp4.cpp), single-state frames
// to pyerfa, astropy and skyfield (tests/test_states.py).
#include <cmath>
#include <cstdint>
#include <vector>

#include "check.h"
#include "elements/cartesian_state.h"
#include "propagation/bulk_propagation.h"
#include "saal/saal.h"

using namespace qv;

namespace {

// A low orbit, a 12-hour resonant orbit and a set that decays within a day
// of its epoch (all three verification sets of the `sgp4` package).
const char* kSets[][2] = {
    {"1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
     "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667"},
    {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
     "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
    {"1 29141U 85108AA  06170.26783845  .99999999  00000-0  13519-0 0   718",
     "2 29141  82.4288 273.4882 0015848 277.2124  83.9133 15.93343074  6828"},
};

struct Catalog {
  Catalog() {
    saal::SetAllKeyMode(1);
    for (const auto& set : kSets) {
      double xa[64];
      char xs[saal::kTextBufferSize] = {};
      saal::TleLinesToArray(set[0], set[1], xa, xs);
      keys.push_back(saal::TleAddSatFrArray(xa, xs));
      saal::Sgp4InitSat(keys.back());
    }
  }
  ~Catalog() {
    for (auto key : keys) {
      saal::Sgp4RemoveSat(key);
      saal::TleRemoveSat(key);
    }
  }
  std::vector<bulk::Key> keys;
};

// 2006-06-19 to 2006-06-21: around the decay of the third set.
std::vector<double> days(std::size_t n) {
  std::vector<double> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(20624.0 + 2.0 * i / n);
  return out;
}

// Entry `state` / `code` against one call of the layer (states to the batch
// kernel's 1e-10 relative).
void check_entry(bulk::Key key, double day, const double* state, std::uint8_t code) {
  double pos[3], vel[3];
  const int result = saal::Sgp4PropDs50UtcPosVel(key, pos, vel, day);
  CHECK((result == 0) == (code == 0));
  if (result != 0) {
    CHECK(code >= 1 && code <= 7 && std::isnan(state[0]) && std::isnan(state[5]));
    return;
  }
  const double radius = std::hypot(pos[0], pos[1], pos[2]);
  const double speed = std::hypot(vel[0], vel[1], vel[2]);
  // The degenerate states of the decaying set past its decay (beyond 1e5 km
  // or faster than any orbit) amplify the kernel's ulps without bound.
  if (radius > 1e5 || speed > 20.0) {
    CHECK_NEAR(std::log10(std::hypot(state[0], state[1], state[2])), std::log10(radius), 1.0);
    return;
  }
  for (int k = 0; k < 3; ++k) {
    CHECK_NEAR(state[k], pos[k], 1e-10 * radius);
    CHECK_NEAR(state[3 + k], vel[k], 1e-10 * speed);
  }
}

}  // namespace

TEST(bulk_grid_matches_per_call_for_many_and_few_times) {
  Catalog catalog;
  // A stale key and a satellite without one fail alone, with code 8.
  std::vector<bulk::Key> keys = catalog.keys;
  keys.push_back(bulk::kNoKey);
  keys.push_back(catalog.keys[0] + 987654);
  keys.push_back(catalog.keys[1]);
  for (std::size_t n_times : {std::size_t{3}, std::size_t{2500}}) {
    const auto t = days(n_times);
    std::vector<double> states(keys.size() * n_times * 6, -1.0);
    std::vector<std::uint8_t> errors(keys.size() * n_times, 99);
    CHECK(bulk::propagate(keys, t, false, ReferenceFrame::TEME, states.data(), errors.data()).ok());
    bool decayed = false;
    for (std::size_t s = 0; s < keys.size(); ++s) {
      for (std::size_t i = 0; i < n_times; ++i) {
        const std::size_t e = s * n_times + i;
        if (s == 3 || s == 4) {
          CHECK(errors[e] == 8 && std::isnan(states[e * 6]) && std::isnan(states[e * 6 + 5]));
          continue;
        }
        check_entry(keys[s], t[i], &states[e * 6], errors[e]);
        decayed = decayed || errors[e] == 6;
      }
    }
    CHECK(decayed);
  }
}

TEST(bulk_zipped_pairs_each_satellite_with_its_time) {
  Catalog catalog;
  std::vector<bulk::Key> keys;
  for (int copy = 0; copy < 700; ++copy) keys.push_back(catalog.keys[copy % 3]);
  keys[10] = bulk::kNoKey;
  const auto t = days(keys.size());
  std::vector<double> states(keys.size() * 6);
  std::vector<std::uint8_t> errors(keys.size());
  bulk::propagate_zipped_teme(keys, t, states.data(), errors.data());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i == 10) {
      CHECK(errors[i] == 8 && std::isnan(states[i * 6]));
    } else {
      check_entry(keys[i], t[i], &states[i * 6], errors[i]);
    }
  }
  CHECK(!bulk::propagate(keys, days(3), true, ReferenceFrame::TEME, states.data(), errors.data())
             .ok());
}

TEST(bulk_frames_match_the_conversion_of_single_states) {
  Catalog catalog;
  const std::vector<bulk::Key> keys(catalog.keys.begin(), catalog.keys.begin() + 2);
  // Repeated times share one map.
  std::vector<double> t = days(40);
  t[7] = t[3];
  std::vector<double> teme(keys.size() * t.size() * 6), turned(teme.size());
  std::vector<std::uint8_t> errors(keys.size() * t.size());
  bulk::propagate_grid_teme(keys, t, teme.data(), errors.data());
  for (ReferenceFrame frame : {ReferenceFrame::J2000, ReferenceFrame::EFG, ReferenceFrame::ECR}) {
    CHECK(bulk::propagate(keys, t, false, frame, turned.data(), errors.data()).ok());
    for (std::size_t e = 0; e < errors.size(); ++e) {
      const double* s = &teme[e * 6];
      const CartesianState state{Epoch{t[e % t.size()], TimeSystem::UTC},
                                 CartesianVector{s[0], s[1], s[2]},
                                 CartesianVector{s[3], s[4], s[5]}, ReferenceFrame::TEME};
      const auto expected = state.to_frame(frame);
      CHECK(expected.ok() && errors[e] == 0);
      const double* r = &turned[e * 6];
      // Rounding of the composed map against the link-by-link walk.
      CHECK_NEAR(r[0], expected->position.x, 1e-9);
      CHECK_NEAR(r[1], expected->position.y, 1e-9);
      CHECK_NEAR(r[2], expected->position.z, 1e-9);
      CHECK_NEAR(r[3], expected->velocity.x, 1e-12);
      CHECK_NEAR(r[4], expected->velocity.y, 1e-12);
      CHECK_NEAR(r[5], expected->velocity.z, 1e-12);
    }
  }
}

TEST(bulk_refuses_non_finite_times_writing_nothing) {
  Catalog catalog;
  std::vector<double> t = days(4);
  t[2] = NAN;
  std::vector<double> states(catalog.keys.size() * t.size() * 6, -1.0);
  std::vector<std::uint8_t> errors(catalog.keys.size() * t.size(), 99);
  const Status done =
      bulk::propagate(catalog.keys, t, false, ReferenceFrame::J2000, states.data(), errors.data());
  CHECK(!done.ok() && done.message() == "epoch 2 is not a finite number");
  CHECK(states[0] == -1.0 && errors[0] == 99);
}
