/*
 * Builds satellites, copies them, and keeps the SGP4 propagator in step with the stored orbit and
 * force model. Whenever the orbit or force model changes, an element set is assembled from the id,
 * NORAD number, name, orbit and force model, and the propagator is rebuilt from it. The new value
 * is stored even when the rebuild fails, and the old propagator is then kept. Stepping the
 * propagator copies its new mean state back into the orbit. Copies duplicate the propagator
 * through its copy method but share the cached ephemeris pointer.
 */
#include "bodies/satellite.h"

#include "lib/uuid.h"

namespace qv {

Satellite::Satellite()
    : id_(new_uuid_v4()), force_properties_(ForceProperties::satellite_default()) {}

// The fields are read from `tle` before the last step moves it into the propagator; reordering
// these lines would read a moved-from element set.
Satellite Satellite::from_tle(TLE tle) {
  Satellite s;
  s.id_ = tle.id();
  s.norad_id_ = tle.norad_id();
  s.name_ = tle.name();
  s.force_properties_ = tle.force_properties();
  s.keplerian_state_ = tle.keplerian_state();
  s.propagator_ = InertialPropagator::from_tle(std::move(tle));
  return s;
}

// propagator_ is absent from the initialiser list, so it starts empty and is filled only when the
// source has one; the ephemeris_cache_ shared pointer is copied, so both satellites point at one
// cached ephemeris.
Satellite::Satellite(const Satellite& other)
    : id_(other.id_),
      name_(other.name_),
      ephemeris_cache_key_(other.ephemeris_cache_key_),
      keplerian_state_(other.keplerian_state_),
      force_properties_(other.force_properties_),
      ephemeris_cache_(other.ephemeris_cache_),
      norad_id_(other.norad_id_) {
  if (other.propagator_) propagator_ = other.propagator_->copy();
}

Satellite& Satellite::operator=(const Satellite& other) {
  // Builds a full copy first and then move-assigns it, so a copy that throws leaves *this
  // untouched.
  if (this != &other) *this = Satellite(other);
  return *this;
}

// Requires keplerian_state_ to hold a value. set_keplerian_state has just stored one, and
// set_force_properties and to_tle check for one before calling. The set is always marked
// Unclassified.
Result<TLE> Satellite::build_tle() const {
  TLE::Fields fields;
  fields.id = id_;
  fields.norad_id = norad_id_;
  fields.name = name_;
  fields.classification = Classification::Unclassified;
  fields.keplerian_state = *keplerian_state_;
  fields.force_properties = force_properties_;
  return TLE::construct(std::move(fields));
}

Status Satellite::rebuild_propagator() {
  // Values the element set refuses (a non-elliptic orbit, a non-finite
  // number) are the caller's input, not a broken invariant.
  auto tle = build_tle();
  if (!tle) return tle.error();
  // Assigning retires the previous propagator's key from both tables.
  propagator_ = InertialPropagator::from_tle(std::move(tle).value());
  return ok_status();
}

Status Satellite::set_keplerian_state(const KeplerianState& state) {
  // Stored before the osculating check, so a refused osculating state still replaces the orbit
  // while the propagator stays as it was.
  keplerian_state_ = state;
  if (state.keplerian_type == KeplerianType::Osculating) {
    return fail("Osculating elements not implemented", ErrorKind::InvalidValue);
  }
  return rebuild_propagator();
}

Status Satellite::set_force_properties(const ForceProperties& force_properties) {
  force_properties_ = force_properties;
  // Without an orbit there is nothing to build an element set from, and osculating elements cannot
  // be built, so the model is only stored.
  if (!keplerian_state_ || keplerian_state_->keplerian_type == KeplerianType::Osculating) {
    return ok_status();
  }
  return rebuild_propagator();
}

std::optional<double> Satellite::periapsis() const {
  if (!keplerian_state_) return std::nullopt;
  const KeplerianElements& e = keplerian_state_->elements;
  // a(1 − e): for a = 7000 km and e = 0.01 this gives 6930 km.
  return e.semi_major_axis * (1.0 - e.eccentricity);
}

std::optional<double> Satellite::apoapsis() const {
  if (!keplerian_state_) return std::nullopt;
  const KeplerianElements& e = keplerian_state_->elements;
  // a(1 + e): the same orbit gives 7070 km.
  return (e.eccentricity + 1.0) * e.semi_major_axis;
}

Result<std::optional<TLE>> Satellite::to_tle() const {
  // An empty optional is a success (no orbit), distinct from the error that build_tle can return.
  if (!keplerian_state_) return std::optional<TLE>();
  auto tle = build_tle();
  if (!tle) return tle.error();
  return std::optional<TLE>(std::move(tle).value());
}

Status Satellite::step_to_epoch(double days) {
  if (!propagator_) return fail(kNoPropagatorMessage, ErrorKind::InvalidValue);
  auto stepped = propagator_->step_to_epoch(days);
  // On failure the stored orbit is left as it was; only a successful step copies the propagator's
  // new elements into keplerian_state_.
  if (!stepped) return stepped;
  keplerian_state_ = propagator_->tle().keplerian_state();
  return ok_status();
}

std::optional<CartesianState> Satellite::get_state_at_epoch(const Epoch& epoch) const {
  if (!propagator_) return std::nullopt;
  return propagator_->get_cartesian_state_at_epoch(epoch);
}

}  // namespace qv
