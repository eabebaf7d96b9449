// Insertion, grid upkeep, lookup and cache keys of the ephemeris table.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "elements/ephemeris.h"

using namespace qv;

namespace {

// Every test epoch is counted from this base day.
constexpr double kDay0 = 27000.0;
constexpr double kMinute = 1.0 / 1440.0;

// Straight-line motion at 7.5 km/s along y: Hermite reproduces it exactly.
CartesianState linear_state(double day, TimeSystem system = TimeSystem::UTC) {
  // Seconds since kDay0; y grows 7.5 km per second, so minute 1.5 (90 s) sits at y = 675 km.
  const double t = (day - kDay0) * 86400.0;
  return CartesianState{Epoch{day, system}, {7000.0, 7.5 * t, 0.0}, {0.0, 7.5, 0.0},
                        ReferenceFrame::TEME};
}

// Creates the table from the first listed minute and adds the rest in the order given, which lets
// tests feed out-of-order lists. The list must not be empty, since its first element is read
// unchecked.
std::shared_ptr<EphemerisHandle> table_at_minutes(std::initializer_list<double> minutes) {
  auto it = minutes.begin();
  auto handle = EphemerisHandle::create("sat", std::nullopt, linear_state(kDay0 + *it * kMinute));
  CHECK(handle.ok());
  for (++it; it != minutes.end(); ++it) {
    CHECK(handle.value()->add_state(linear_state(kDay0 + *it * kMinute)).ok());
  }
  return handle.value();
}

// Reports whether the table currently treats its states as one evenly spaced grid.
bool uniform(const EphemerisHandle& h) { return h.read().grid().is_uniform; }

}  // namespace

TEST(ephemeris_insertion_keeps_time_order_and_replaces_close_epochs) {
  // Inserted as 2, 0, 3, 1, yet the states read back as minutes 0, 1, 2, 3.
  auto h = table_at_minutes({2, 0, 3, 1});
  CHECK(h->number_of_states() == 4);
  const auto reader = h->read();
  for (std::size_t i = 0; i < 4; ++i) {
    CHECK_NEAR(reader.states()[i].epoch.days_since_1950, kDay0 + i * kMinute, 1e-12);
  }
}

TEST(ephemeris_state_within_tolerance_replaces_the_stored_one) {
  auto h = table_at_minutes({0, 1, 2});
  // 5e-11 day is about 4.3 microseconds. The new state replaces the stored one and keeps its own
  // epoch, the count stays 3 and the grid stays uniform.
  CartesianState moved = linear_state(kDay0 + kMinute + 5e-11);
  moved.position.x = 1.0;
  CHECK(h->add_state(moved).ok());
  CHECK(h->number_of_states() == 3);
  auto got = h->get_state_at_epoch(Epoch{kDay0 + kMinute, TimeSystem::UTC});
  CHECK(got && got->position.x == 1.0 && got->epoch.days_since_1950 == kDay0 + kMinute + 5e-11);
  CHECK(uniform(*h));
}

TEST(ephemeris_grid_turns_non_uniform_for_good) {
  auto h = table_at_minutes({0, 1, 2, 3});
  CHECK(uniform(*h));
  CHECK_NEAR(*h->read().grid().step_seconds, 60.0, 1e-6);
  // Seven half-minute samples from 0 to 3 minutes, taken while the fast grid path is still in use.
  const auto before = [&] {
    std::vector<CartesianState> out;
    for (int k = 0; k <= 6; ++k) {
      out.push_back(*h->get_state_at_epoch(Epoch{kDay0 + k * 0.5 * kMinute, TimeSystem::UTC}));
    }
    return out;
  }();
  // A state at 0.5 minute breaks the 60 s spacing. The later state at minute 4 would extend a 60 s
  // grid, yet it does not restore uniformity.
  CHECK(h->add_state(linear_state(kDay0 + 0.5 * kMinute)).ok());
  CHECK(!uniform(*h));
  CHECK(h->add_state(linear_state(kDay0 + 4 * kMinute)).ok());
  CHECK(!uniform(*h));
  // The search path gives the stored entries and the same interpolation.
  for (int k = 0; k <= 6; ++k) {
    auto got = h->get_state_at_epoch(Epoch{kDay0 + k * 0.5 * kMinute, TimeSystem::UTC});
    CHECK(got);
    CHECK_NEAR(got->position.y, before[k].position.y, 1e-6);
    CHECK(got->epoch.days_since_1950 == before[k].epoch.days_since_1950);
  }
}

TEST(ephemeris_grid_notices_a_gap_at_the_end_and_inside) {
  // A 120 s gap after 60 s at the end, then 120 s before 60 s inside; added in reverse order, 0 to
  // 3 stays uniform.
  CHECK(!uniform(*table_at_minutes({0, 1, 3})));
  CHECK(!uniform(*table_at_minutes({0, 2, 3})));
  CHECK(uniform(*table_at_minutes({3, 2, 1, 0})));
  // The step is fixed by the first two states: 1 and 3 give 120 s, and 2
  // then leaves a 60 s pair.
  CHECK(!uniform(*table_at_minutes({3, 1, 2, 0})));
}

TEST(ephemeris_lookup_edges) {
  auto one = table_at_minutes({5});
  // With one state, any query returns that state as stored, keeping its UTC system even when asked
  // in TAI a hundred days later.
  auto got = one->get_state_at_epoch(Epoch{kDay0 + 100.0, TimeSystem::TAI});
  CHECK(got && got->epoch.days_since_1950 == kDay0 + 5 * kMinute &&
        got->epoch.time_system == TimeSystem::UTC);

  auto h = table_at_minutes({0, 1, 2});
  // Queries before the first or after the last entry return that end entry.
  auto before = h->get_state_at_epoch(Epoch{kDay0 - 1.0, TimeSystem::UTC});
  CHECK(before && before->epoch.days_since_1950 == kDay0);
  auto after = h->get_state_at_epoch(Epoch{kDay0 + 1.0, TimeSystem::UTC});
  CHECK(after && after->epoch.days_since_1950 == kDay0 + 2 * kMinute);
  // An epoch within 4e-11 day of a stored one returns the stored entry, not an interpolation.
  auto near = h->get_state_at_epoch(Epoch{kDay0 + kMinute + 4e-11, TimeSystem::UTC});
  CHECK(near && near->epoch.days_since_1950 == kDay0 + kMinute);

  // Midpoint of equal velocities v and positions p, p + vT: p + vT/2, v.
  auto mid = h->get_state_at_epoch(Epoch{kDay0 + 1.5 * kMinute, TimeSystem::TAI});
  CHECK(mid && mid->epoch.time_system == TimeSystem::TAI && mid->frame == ReferenceFrame::TEME);
  CHECK(mid->epoch.days_since_1950 == kDay0 + 1.5 * kMinute);
  CHECK_NEAR(mid->position.y, 7.5 * 90.0, 1e-5);
  CHECK_NEAR(mid->velocity.y, 7.5, 1e-7);
  CHECK_NEAR(mid->position.x, 7000.0, 1e-9);
}

TEST(ephemeris_hermite_of_coincident_entries_copies_the_first) {
  const CartesianState a = linear_state(kDay0);
  CartesianState b = a;
  b.position.x = 1.0;
  // a and b share one epoch, so the interval is zero and the result is a copy of a, whatever the
  // requested day.
  const CartesianState got = hermite_interpolate(a, b, TimeSystem::TAI, kDay0 + 1.0);
  CHECK(got.position.x == a.position.x && got.epoch.days_since_1950 == kDay0);
}

TEST(ephemeris_refuses_non_finite_states) {
  CartesianState bad = linear_state(kDay0);
  bad.velocity.z = NAN;
  // A NaN velocity component fails creation.
  CHECK(!EphemerisHandle::create("sat", 5, bad).ok());
  auto h = table_at_minutes({0});
  CartesianState no_epoch = linear_state(kDay0);
  no_epoch.epoch.days_since_1950 = NAN;
  // A NaN epoch is refused and the table keeps its single state.
  CHECK(!h->add_state(no_epoch).ok());
  CHECK(h->number_of_states() == 1);
}

TEST(ephemeris_states_of_another_time_system_are_compared_after_conversion) {
  auto h = EphemerisHandle::create("sat", 7, linear_state(kDay0)).value();
  // The same instant one minute later, tagged TAI (37 s ahead of UTC).
  const double tai_day = kDay0 + kMinute + 37.0 / 86400.0;
  CHECK(h->add_state(linear_state(tai_day, TimeSystem::TAI)).ok());
  CHECK_NEAR(*h->read().grid().step_seconds, 60.0, 1e-3);
  CHECK(h->norad_id() == 7);
}

TEST(ephemeris_ids_are_uuids_and_norad_defaults_to_99999) {
  auto a = table_at_minutes({0});
  auto b = table_at_minutes({0});
  // The 36-character UUID text form; '4' at index 14 is the version digit of a version-4 UUID.
  // With no NORAD id given, it defaults to 99999.
  CHECK(a->id() != b->id() && a->id().size() == 36 && a->id()[14] == '4');
  CHECK(a->norad_id() == 99999 && a->satellite_id() == "sat");
}

TEST(ephemeris_cache_keys) {
  const double start = 27029.0;  // 2024-01-01 00:00 UTC
  // The key joins start, end and the step in seconds: one minute shows as 0060, five minutes as
  // 0300.
  CHECK(construct_ephemeris_id(start, start + 1.0, kMinute).value() ==
        "2024-01-01T00:00:00.000_2024-01-02T00:00:00.000_0060");
  CHECK(construct_ephemeris_id(start, start + 0.25, 300.0 / 86400.0).value() ==
        "2024-01-01T00:00:00.000_2024-01-01T06:00:00.000_0300");
  // A one-day step appears in full as 86400, and half a second as 00.5.
  const std::string day_step = construct_ephemeris_id(start, start + 1.0, 1.0).value();
  CHECK(day_step.substr(day_step.size() - 6) == "_86400");
  const std::string half = construct_ephemeris_id(start, start + 1.0, 0.5 / 86400.0).value();
  CHECK(half.substr(half.size() - 5) == "_00.5");
  // A NaN start day fails.
  CHECK(!construct_ephemeris_id(NAN, start, kMinute).ok());
}

TEST(ephemeris_adding_a_series_equals_adding_its_states_in_turn) {
  // In order, out of order, within tolerance of a stored epoch, and a gap
  // that ends the uniform grid.
  const std::vector<std::vector<double>> series = {
      {1, 2, 3, 4}, {3, 1, 2}, {1, 2, 2 + 1e-8, 3}, {1, 2, 4, 5}, {1, 2, 3, 5, 6}};
  // Builds each series three ways: state by state, by one add_states call, and by create_series.
  // All three must agree on their states and on every grid field.
  for (const auto& minutes : series) {
    auto one_by_one = EphemerisHandle::create("sat", std::nullopt, linear_state(kDay0));
    auto at_once = EphemerisHandle::create("sat", std::nullopt, linear_state(kDay0));
    CHECK(one_by_one.ok() && at_once.ok());
    std::vector<CartesianState> states;
    for (double m : minutes) {
      states.push_back(linear_state(kDay0 + m * kMinute));
      CHECK(one_by_one.value()->add_state(states.back()).ok());
    }
    CHECK(at_once.value()->add_states(states).ok());
    // The other two tables were created with a state at kDay0, so the series gets the same first
    // state.
    states.insert(states.begin(), linear_state(kDay0));
    auto series = EphemerisHandle::create_series("sat", std::nullopt, states);
    CHECK(series.ok());
    const auto a = one_by_one.value()->read();
    for (const auto& other : {at_once.value(), series.value()}) {
      const auto b = other->read();
      CHECK(a.states().size() == b.states().size());
      for (std::size_t i = 0; i < a.states().size() && i < b.states().size(); ++i) {
        CHECK(a.states()[i].epoch.days_since_1950 == b.states()[i].epoch.days_since_1950);
        CHECK(a.states()[i].position.y == b.states()[i].position.y);
      }
      CHECK(a.grid().is_uniform == b.grid().is_uniform);
      CHECK(a.grid().step_seconds == b.grid().step_seconds);
      CHECK(a.grid().start.days_since_1950 == b.grid().start.days_since_1950);
    }
  }
  // An empty series is refused.
  CHECK(!EphemerisHandle::create_series("sat", std::nullopt, {}).ok());
  auto refused = EphemerisHandle::create("sat", std::nullopt, linear_state(kDay0));
  CartesianState bad = linear_state(kDay0 + kMinute);
  bad.position.x = NAN;
  // One bad state rejects the whole batch: the valid state before it is not kept and the count
  // stays 1.
  CHECK(!refused.value()->add_states({linear_state(kDay0 + 2 * kMinute), bad}).ok());
  CHECK(refused.value()->number_of_states() == 1);
}
