/*
 * Keeps one satellite's ephemeris as a table of TEME states ordered by epoch, with a grid record
 * saying whether they are evenly spaced and by what step. Each state is checked finite and turned
 * to TEME before it enters. insert places a state by epoch, and update_grid revises the grid
 * record around the changed index. Writers take states_mutex_ then grid_mutex_; the shown readers
 * take a shared lock on states_mutex_.
 */
#include "elements/ephemeris.h"

#include <cmath>
#include <limits>

#include "elements/ephemeris_search.h"
#include "lib/finite.h"
#include "lib/uuid.h"

namespace qv {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Epochs within kEpochToleranceDays count as one; grid steps are compared with the same tolerance
// in seconds.
constexpr double kGridToleranceSeconds = kEpochToleranceDays * kSecondsPerDay;

bool is_finite(const CartesianState& s) {
  return all_finite({s.epoch.days_since_1950, s.position.x, s.position.y, s.position.z,
                     s.velocity.x, s.velocity.y, s.velocity.z});
}

// Finiteness is checked before the rotation, so a bad state fails with this message rather than
// inside the frame conversion.
Result<CartesianState> checked_teme(const CartesianState& state) {
  if (!is_finite(state)) {
    return fail("Ephemeris states need a finite epoch, position and velocity",
                ErrorKind::InvalidValue);
  }
  return state.to_frame(ReferenceFrame::TEME);
}

// Seconds from `earlier` to `later`, read in the later entry's system.
Result<double> seconds_between(const CartesianState& earlier, const CartesianState& later) {
  // Converting only the earlier epoch puts both days in one system before subtracting; a failed
  // conversion is passed on.
  auto earlier_day = day_in_system(earlier.epoch, later.epoch.time_system);
  if (!earlier_day) return earlier_day.error();
  return (later.epoch.days_since_1950 - *earlier_day) * kSecondsPerDay;
}

}  // namespace

Result<double> day_in_system(const Epoch& epoch, TimeSystem target) {
  if (epoch.time_system == target) return epoch.days_since_1950;
  auto converted = epoch.to_system(target);
  if (!converted) return converted.error();
  return converted->days_since_1950;
}

EphemerisHandle::EphemerisHandle(std::string id, std::string satellite_id, std::int32_t norad_id,
                                 CartesianState first)
    : id_(std::move(id)), satellite_id_(std::move(satellite_id)), norad_id_(norad_id) {
  grid_.start = first.epoch;
  states_.push_back(std::move(first));
}

// The handle gets a fresh random identifier, and a missing NORAD number becomes kNoNoradId.
Result<std::shared_ptr<EphemerisHandle>> EphemerisHandle::create(
    std::string satellite_id, std::optional<std::int32_t> norad_id, const CartesianState& state) {
  auto teme = checked_teme(state);
  if (!teme) return teme.error();
  return std::shared_ptr<EphemerisHandle>(new EphemerisHandle(
      new_uuid_v4(), std::move(satellite_id), norad_id.value_or(kNoNoradId), *teme));
}

namespace {

// Whether `states` are a series that create_series may take as they are.
bool plain_series(const std::vector<CartesianState>& states) {
  // A series qualifies only if every state is finite and in TEME, all share the first state's time
  // system, and each epoch exceeds the previous one by more than the tolerance.
  const TimeSystem system = states.front().epoch.time_system;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const CartesianState& s = states[i];
    if (s.frame != ReferenceFrame::TEME || s.epoch.time_system != system || !is_finite(s)) {
      return false;
    }
    if (i > 0 && !(s.epoch.days_since_1950 - states[i - 1].epoch.days_since_1950 >
                   kEpochToleranceDays)) {
      return false;
    }
  }
  return true;
}

// The grid that adding a plain series state by state leaves: the step of
// the first pair, uniform while every later pair matches it.
UniformGrid series_grid(const std::vector<CartesianState>& states) {
  // Example: epochs at days 0, 0.01 and 0.02 give a step of 864 s and a uniform grid; a later gap
  // of 900 s would mark it non-uniform. One state gives a start and no step.
  UniformGrid grid;
  grid.start = states.front().epoch;
  if (states.size() < 2) return grid;
  const auto seconds = [&](std::size_t i) {
    return (states[i + 1].epoch.days_since_1950 - states[i].epoch.days_since_1950) *
           kSecondsPerDay;
  };
  const double step = seconds(0);
  if (!(step > 0.0)) {
    grid.is_uniform = false;
    return grid;
  }
  grid.step_seconds = step;
  for (std::size_t i = 1; i + 1 < states.size(); ++i) {
    if (!(std::fabs(seconds(i) - step) <= kGridToleranceSeconds)) {
      grid.is_uniform = false;
      break;
    }
  }
  return grid;
}

}  // namespace

Result<std::shared_ptr<EphemerisHandle>> EphemerisHandle::create_series(
    std::string satellite_id, std::optional<std::int32_t> norad_id,
    std::vector<CartesianState> states) {
  if (states.empty()) {
    return fail("an ephemeris needs at least one state", ErrorKind::InvalidValue);
  }
  // Mixed frames or time systems, non-finite states, and out-of-order or near-duplicate epochs
  // take the general path. The first state creates the handle and add_states converts and places
  // the rest. Any error returns no handle.
  if (!plain_series(states)) {
    auto handle = create(std::move(satellite_id), norad_id, states.front());
    if (!handle) return handle;
    states.erase(states.begin());
    auto added = handle.value()->add_states(std::move(states));
    if (!added) return added.error();
    return handle;
  }
  // Not yet shared: no lock is needed.
  std::shared_ptr<EphemerisHandle> handle(new EphemerisHandle(
      new_uuid_v4(), std::move(satellite_id), norad_id.value_or(kNoNoradId), states.front()));
  handle->grid_ = series_grid(states);
  handle->states_ = std::move(states);
  return handle;
}

std::size_t EphemerisHandle::insert(const CartesianState& teme) {
  const double day = teme.epoch.days_since_1950;
  // Builders add in time order: a state clearly after the last one is
  // where the search would put it, at the end.
  if (day - states_.back().epoch.days_since_1950 > kEpochToleranceDays) {
    states_.push_back(teme);
    return states_.size() - 1;
  }
  // The table is never empty: it is created with its first state.
  const std::size_t base = search_base(states_, day);
  const double base_day = states_[base].epoch.days_since_1950;
  // An epoch within tolerance of the base state replaces it instead of adding a second entry.
  if (std::fabs(base_day - day) <= kEpochToleranceDays) {
    states_[base] = teme;
    return base;
  }
  // Example: with the base at day 1.0, a new state at day 1.5 goes to base + 1, just after it.
  const std::size_t index = base + (day > base_day ? 1 : 0);
  states_.insert(states_.begin() + static_cast<std::ptrdiff_t>(index), teme);
  return index;
}

Status EphemerisHandle::add_state(const CartesianState& state) {
  auto teme = checked_teme(state);
  if (!teme) return teme.error();
  // Conversion happens before any lock is taken; the states lock comes before the grid lock, the
  // same order add_states uses.
  std::unique_lock states_lock(states_mutex_);
  const std::size_t index = insert(*teme);
  std::unique_lock grid_lock(grid_mutex_);
  return update_grid(index);
}

Status EphemerisHandle::add_states(std::vector<CartesianState> states) {
  // Every state is validated and converted first, so a bad one fails before the table changes; a
  // grid error later leaves the states inserted up to that point.
  for (CartesianState& state : states) {
    auto turned = checked_teme(state);
    if (!turned) return turned.error();
    state = std::move(turned).value();
  }
  std::unique_lock states_lock(states_mutex_);
  std::unique_lock grid_lock(grid_mutex_);
  states_.reserve(states_.size() + states.size());
  for (const CartesianState& state : states) {
    const Status updated = update_grid(insert(state));
    if (!updated) return updated;
  }
  return ok_status();
}

// A non-uniform grid stays non-uniform, so the function returns at once. Otherwise it refreshes
// the start and takes the step from the first pair if none is stored. It then compares only the
// one or two gaps that touch index h with that step.
Status EphemerisHandle::update_grid(std::size_t h) {
  const std::size_t n = states_.size();
  if (!grid_.is_uniform) return ok_status();
  grid_.start = states_.front().epoch;
  if (n == 1) {
    grid_.step_seconds.reset();
    return ok_status();
  }
  if (grid_.step_seconds && !(*grid_.step_seconds > 0.0)) {
    grid_.is_uniform = false;
    return ok_status();
  }
  if (!grid_.step_seconds) {
    auto step = seconds_between(states_[0], states_[1]);
    if (!step) return step.error();
    if (!(*step > 0.0)) {
      grid_.is_uniform = false;
      return ok_status();
    }
    grid_.step_seconds = *step;
  }
  auto pair_matches = [&](std::size_t earlier) -> Result<bool> {
    auto seconds = seconds_between(states_[earlier], states_[earlier + 1]);
    if (!seconds) return seconds.error();
    return std::fabs(*seconds - *grid_.step_seconds) <= kGridToleranceSeconds;
  };
  bool earlier_pair_matches = true;
  // Example: with a 60 s step and states at 0, 60 and 120 s, adding 180 s checks only the 120–180
  // gap and stays uniform. Adding 90 s checks 60–90 and 90–120 and marks the grid non-uniform.
  if (h > 0) {
    auto matches = pair_matches(h - 1);
    if (!matches) return matches.error();
    if (h == n - 1) {
      if (!*matches) grid_.is_uniform = false;
      return ok_status();
    }
    earlier_pair_matches = *matches;
  }
  if (h + 1 < n) {
    auto matches = pair_matches(h);
    if (!matches) return matches.error();
    if (!*matches || !earlier_pair_matches) grid_.is_uniform = false;
  }
  return ok_status();
}

std::int32_t EphemerisHandle::number_of_states() const {
  std::shared_lock lock(states_mutex_);
  // Counts beyond the int32 range are reported as its maximum.
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(states_.size() < kMax ? states_.size() : kMax);
}

std::pair<Epoch, Epoch> EphemerisHandle::get_epoch_range() const {
  std::shared_lock lock(states_mutex_);
  // front and back are valid because the table is created with a state and insert only adds or
  // replaces.
  return {states_.front().epoch, states_.back().epoch};
}

std::optional<CartesianState> EphemerisHandle::get_state_at_epoch(const Epoch& epoch) const {
  return read().state_at(epoch.days_since_1950, epoch.time_system);
}

}  // namespace qv
