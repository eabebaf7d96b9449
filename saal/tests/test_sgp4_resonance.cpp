#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "check.h"
#include "sgp4_sets.h"
#include "saal/saal.h"
#include "sgp4prop/deep_space.h"

using saal::Key;

namespace {

// The two resonant verification sets: 12-hour (08195) and 24-hour (26900).
const char* const* kResonantSets[] = {sgp4_test_sets::kSets[sgp4_test_sets::k12HourResonance],
                                      sgp4_test_sets::kSets[sgp4_test_sets::k24HourResonance]};

using sgp4_test_sets::Loaded;
using sgp4_test_sets::load;

void unload(Key key) {
  saal::Sgp4RemoveSat(key);
  saal::TleRemoveSat(key);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::vector<double> far_days(double epoch, double sign) {
  std::vector<double> days;
  for (int j = 0; j < 300; ++j) days.push_back(epoch + sign * (14.0 + 0.37 * j));
  for (const double far : {5000.0, 5000.5, 20000.0}) days.push_back(epoch + sign * far);
  return days;
}

// Both paths, the times in order (carried forward) and in reverse on a new
// thread (each integration starting again from the cached nodes, as every
// call did before): the same bits, on both sides of epoch, from the cache's
// end out to the span's bound.
TEST(sgp4_resonance_carried_forward_gives_the_bits_of_integrating_from_epoch) {
  saal::SetAllKeyMode(1);
  for (const auto& set : kResonantSets) {
    const Loaded sat = load(set[0], set[1]);
    for (const double sign : {1.0, -1.0}) {
      std::vector<double> days = far_days(sat.epoch, sign);
      const std::size_t n = days.size();
      auto batch = [&](const std::vector<double>& at) {
        // Far out some fail (drag); their codes and zero states count too.
        std::vector<double> states(7 * n);
        std::vector<int> codes(n, -1);
        (void)saal::Sgp4PropDs50UtcBatchStates(sat.key, static_cast<int>(n), at.data(),
                                               states.data(), codes.data());
        for (std::size_t i = 0; i < n; ++i) states[6 * n + i] = codes[i];
        return states;
      };
      auto per_call = [&](std::size_t i) {
        std::vector<double> state(7);
        state[6] = saal::Sgp4PropDs50UtcPosVel(sat.key, &state[0], &state[3], days[i]);
        return state;
      };
      const std::vector<double> in_order = batch(days);
      std::vector<std::vector<double>> calls_in_order;
      for (std::size_t i = 0; i < n; ++i) calls_in_order.push_back(per_call(i));
      std::vector<double> reversed_states;
      std::vector<std::vector<double>> calls_reversed(n);
      std::thread([&] {
        const std::vector<double> reversed(days.rbegin(), days.rend());
        reversed_states = batch(reversed);
        for (std::size_t i = n; i-- > 0;) calls_reversed[i] = per_call(i);
      }).join();
      bool same = true;
      for (std::size_t i = 0; i < n; ++i) {
        const double* back = &reversed_states[6 * (n - 1 - i)];
        for (int k = 0; k < 6; ++k) {
          same = same && same_bits(in_order[6 * i + k], back[k]) &&
                 same_bits(calls_in_order[i][k], calls_reversed[i][k]);
        }
        same = same && in_order[6 * n + i] == reversed_states[6 * n + (n - 1 - i)] &&
               calls_in_order[i][6] == calls_reversed[i][6];
      }
      CHECK(same);
    }
    unload(sat.key);
  }
}

// Beyond the bound the integration is not carried out: both paths fail at
// once, as not finite unless the drag terms failed first.
TEST(sgp4_resonance_beyond_its_span_fails_as_not_finite) {
  saal::SetAllKeyMode(1);
  const Loaded sat = load(kResonantSets[1][0], kResonantSets[1][1]);
  const double bound_days = saal::sgp4::kMaxResonanceMinutes / 1440.0;
  double just_beyond = sat.epoch + bound_days * 1.001;
  double state[6];
  int code = -1;
  CHECK(saal::Sgp4PropDs50UtcBatchStates(sat.key, 1, &just_beyond, state, &code) != 0);
  CHECK(code == 7);
  for (const double offset : {bound_days * 1.001, -bound_days * 1.001, 1e7, 1e15, -1e15}) {
    double pos[3], vel[3];
    CHECK(saal::Sgp4PropDs50UtcPosVel(sat.key, pos, vel, sat.epoch + offset) != 0);
    double day = sat.epoch + offset;
    CHECK(saal::Sgp4PropDs50UtcBatchStates(sat.key, 1, &day, state, &code) != 0);
    CHECK(code != 0 && state[0] == 0.0);
  }
  double pos[3], vel[3];
  CHECK(saal::Sgp4PropDs50UtcPosVel(sat.key, pos, vel, sat.epoch + bound_days * 0.999) == 0);
  CHECK(std::isfinite(pos[0]));
  unload(sat.key);
}
