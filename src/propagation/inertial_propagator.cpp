/*
 * Wraps one element set's entry in the SGP4 layer's table. from_tle enters the set's key before
 * the object exists, and retire removes the key when the propagator is destroyed or overwritten,
 * so the entry lasts as long as the propagator holds the set. State queries pass the key and a UTC
 * day count to the layer, singly or in a batch, and turn failures into empty results. Re-epoching
 * and cloning build a new TLE and enter it into the table before the old key is let go.
 */
#include "propagation/inertial_propagator.h"

#include <algorithm>
#include <array>
#include <string>

#include "lib/saal_error.h"
#include "saal/saal.h"

namespace qv {
namespace {

// Strips leading and trailing blanks, tabs and line ends, e.g. " ab \r\n" gives "ab"; text made
// only of blanks gives an empty string.
std::string trimmed(const char* text) {
  std::string s(text);
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

void init_for_sgp4(const TLE& tle) {
  // Any non-zero return is a refusal, and the layer's error text goes into the TleFault.
  if (saal::Sgp4InitSat(tle.key()) != 0) throw TleFault(saal_last_error());
}

}  // namespace

InertialPropagator InertialPropagator::from_tle(TLE tle) {
  // The key is entered before the object exists, so if the layer refuses, the exception leaves no
  // propagator to clean up.
  init_for_sgp4(tle);
  return InertialPropagator(std::move(tle));
}

InertialPropagator& InertialPropagator::operator=(InertialPropagator&& other) noexcept {
  if (this != &other) {
    // The set held so far is removed from the table before the other's set is taken.
    retire();
    tle_ = std::move(other.tle_);
    // Moving out of the optional leaves it engaged; resetting it keeps other's destructor from
    // removing the key that is now owned here.
    other.tle_.reset();
  }
  return *this;
}

InertialPropagator::~InertialPropagator() { retire(); }

void InertialPropagator::retire() {
  // A moved-from set has key 0; the set's own release removes the element set.
  if (tle_ && tle_->key() != 0) saal::Sgp4RemoveSat(tle_->key());
  tle_.reset();
}

InertialPropagator InertialPropagator::copy() const { return from_tle(tle_->copy()); }

std::optional<CartesianState> InertialPropagator::get_cartesian_state_at_epoch(
    const Epoch& epoch) const {
  std::array<double, 3> pos{}, vel{};
  // A failed call still reads the layer's error text, which is then dropped.
  if (saal::Sgp4PropDs50UtcPosVel(tle_->key(), pos.data(), vel.data(), epoch.days_since_1950) !=
      0) {
    saal_last_error();
    return std::nullopt;
  }
  return CartesianState{epoch, {pos[0], pos[1], pos[2]}, {vel[0], vel[1], vel[2]},
                        ReferenceFrame::TEME};
}

std::optional<KeplerianState> InertialPropagator::get_keplerian_state_at_epoch(
    const Epoch& epoch) const {
  auto state = mean_state_at(epoch);
  if (!state) return std::nullopt;
  return std::move(state).value();
}

Result<KeplerianState> InertialPropagator::mean_state_at(const Epoch& epoch) const {
  // Zero-filled buffer for the layer's output slots; only the mean-element slots are read.
  double out[64] = {};
  if (saal::Sgp4PropAll(tle_->key(), saal::SGP4_TIMETYPE_DS50UTC, out, epoch.days_since_1950) !=
      0) {
    return saal_failure(ErrorKind::LayerFailure);
  }
  KeplerianElements el;
  el.semi_major_axis = out[saal::XA_SGP4OUT_MN_A];
  el.eccentricity = out[saal::XA_SGP4OUT_MN_E];
  el.inclination = out[saal::XA_SGP4OUT_MN_INCLI];
  el.raan = out[saal::XA_SGP4OUT_MN_NODE];
  el.argument_of_perigee = out[saal::XA_SGP4OUT_MN_OMEGA];
  el.mean_anomaly = out[saal::XA_SGP4OUT_MN_MA];
  return KeplerianState{epoch, el, ReferenceFrame::TEME, tle_->type()};
}

std::vector<std::optional<CartesianState>> InertialPropagator::get_cartesian_states_at_epochs(
    const std::vector<Epoch>& epochs) const {
  const std::size_t n = epochs.size();
  std::vector<double> days(n), x(n), y(n), z(n), vx(n), vy(n), vz(n);
  std::vector<int> errors(n);
  for (std::size_t i = 0; i < n; ++i) days[i] = epochs[i].days_since_1950;
  std::vector<std::optional<CartesianState>> states(n);
  if (saal::Sgp4PropDs50UtcBatch(tle_->key(), static_cast<int>(n), days.data(), x.data(),
                                 y.data(), z.data(), vx.data(), vy.data(), vz.data(),
                                 errors.data()) != 0) {
    saal_last_error();
    // A call refused as a whole flags no entry and leaves zero states.
    if (std::all_of(errors.begin(), errors.end(), [](int e) { return e == 0; })) return states;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Flagged epochs stay nullopt; the others are built even when the batch call as a whole
    // returned an error.
    if (errors[i] != 0) continue;
    states[i] = CartesianState{epochs[i], {x[i], y[i], z[i]}, {vx[i], vy[i], vz[i]},
                               ReferenceFrame::TEME};
  }
  return states;
}

Status InertialPropagator::step_to_epoch(double days) {
  // Steps run in order: build the re-epoched set, enter it into the table, then remove the old
  // key. A failure before the swap leaves the propagator as it was.
  auto moved = reepoched(days);
  if (!moved) return moved.error();
  init_for_sgp4(*moved);
  retire();
  tle_ = std::move(moved).value();
  return ok_status();
}

Result<TLE> InertialPropagator::reepoched(double days) const {
  // The re-epoched set comes back as lines, which hold catalogue numbers up
  // to 339999: a larger number is carried through under a stand-in.
  if (tle_->norad_id() > kLargestLineSatelliteNumber) {
    // The number is zeroed and a temporary propagator re-epochs that copy, removing its own key
    // when it is destroyed; the original number is then written back into the result.
    TLE::Fields fields = tle_->fields();
    fields.norad_id = 0;
    auto stand_in = TLE::construct(std::move(fields));
    if (!stand_in) return stand_in.error();
    auto moved = from_tle(std::move(stand_in).value()).reepoched(days);
    if (!moved) return moved;
    TLE::Fields moved_fields = moved->fields();
    moved_fields.norad_id = tle_->norad_id();
    return TLE::construct(std::move(moved_fields));
  }
  char line1[saal::kTextBufferSize] = {}, line2[saal::kTextBufferSize] = {};
  // A refusal returns an InvalidValue failure, and this propagator's set is left unchanged.
  if (saal::Sgp4ReepochTLE(tle_->key(), line1, line2, days) != 0) {
    return saal_failure(ErrorKind::InvalidValue);
  }
  // Each returned line is trimmed and then parsed into a new TLE, which is not yet in the table.
  return TLE::parse(trimmed(line1), trimmed(line2));
}

Result<InertialPropagator> InertialPropagator::clone_at_epoch(const Epoch& epoch) const {
  auto mean = mean_state_at(epoch);
  if (!mean) return mean.error();
  TLE::Fields fields = tle_->fields();
  // Only the Keplerian state is replaced, by SGP4's mean elements at the epoch; the other fields
  // are taken from the current set.
  fields.keplerian_state = *mean;
  auto tle = TLE::construct(std::move(fields));
  if (!tle) return tle.error();
  return from_tle(std::move(tle).value());
}

Result<InertialPropagator> InertialPropagator::new_with_delta_x(const std::vector<double>& delta_x,
                                                                bool estimate_drag,
                                                                bool estimate_srp) const {
  auto tle = tle_->new_with_delta_x(delta_x, estimate_drag, estimate_srp);
  if (!tle) return tle.error();
  return from_tle(std::move(tle).value());
}

}  // namespace qv
