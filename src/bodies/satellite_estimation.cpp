// The satellite copies that orbit determination works with.
#include <stdexcept>

#include "bodies/satellite.h"

namespace qv {

// Fails with NoSolution without a propagator, and passes on any failure of the propagator's clone
// at `epoch`.
Result<Satellite> Satellite::clone_at_epoch(const Epoch& epoch) const {
  if (!propagator_) return fail(kNoPropagatorMessage, ErrorKind::NoSolution);
  auto moved = propagator_->clone_at_epoch(epoch);
  if (!moved) return moved.error();
  auto mean_state = propagator_->get_keplerian_state_at_epoch(epoch);
  // A clone that succeeded but has no mean elements at its own epoch is treated as exceptional and
  // thrown rather than returned as a Result.
  if (!mean_state) throw std::runtime_error("No mean elements at the clone's epoch");
  // The copy duplicates the current propagator, which is then replaced by the moved one, and its
  // orbit is set to the mean elements at `epoch`.
  Satellite copy(*this);
  copy.propagator_ = std::move(moved).value();
  copy.keplerian_state_ = *mean_state;
  return copy;
}

Result<Satellite> Satellite::new_with_delta_x(const std::vector<double>& delta_x,
                                              bool estimate_drag, bool estimate_srp) const {
  if (!propagator_) return fail(kNoPropagatorMessage, ErrorKind::NoSolution);
  auto corrected = propagator_->new_with_delta_x(delta_x, estimate_drag, estimate_srp);
  if (!corrected) return corrected.error();
  Satellite copy(*this);
  copy.propagator_ = std::move(corrected).value();
  // The orbit and force model are read back from the corrected element set, so the copy's fields
  // match its new propagator.
  copy.keplerian_state_ = copy.propagator_->tle().keplerian_state();
  copy.force_properties_ = copy.propagator_->tle().force_properties();
  return copy;
}

Result<std::vector<std::pair<Satellite, double>>> Satellite::build_perturbed_satellites(
    bool estimate_drag, bool estimate_srp) const {
  if (!propagator_) return fail(kNoPropagatorMessage, ErrorKind::NoSolution);
  auto sets = propagator_->tle().build_perturbed(estimate_drag, estimate_srp);
  if (!sets) return sets.error();
  std::vector<std::pair<Satellite, double>> out;
  out.reserve(sets->size());
  // Each perturbed element set becomes a fresh satellite through from_tle and is paired with its
  // step; the new satellites take their identity from the perturbed set.
  for (auto& [tle, step] : sets.value()) out.emplace_back(from_tle(std::move(tle)), step);
  return out;
}

}  // namespace qv
