/*
 * Holds satellites in a map keyed by text and spreads bulk work over the worker pool. members()
 * collects pointers to every stored key and satellite in map order. map_members gives each member
 * to one pool task, gathers the optional results by index, and keeps only the ones that are
 * present. The output therefore keeps map order and leaves out members whose work returned
 * nothing. The tasks work on pointers into the map, so the map must not change until a bulk call
 * returns.
 */
#include "bodies/constellation.h"

#include "lib/number_lookup.h"
#include "lib/worker_pool.h"

namespace qv {

namespace {

// Runs `work(satellite)` for every member on the pool; the per-member
// results keep the members' map order.
template <class T, class Work>
std::vector<std::pair<std::string, T>> map_members(std::vector<Constellation::Member> members,
                                                   const Work& work,
                                                   const pool::Progress& progress = {}) {
  // One slot per member, indexed like `members`, so each task writes only its own slot and needs
  // no lock; an empty slot marks a member whose work returned nothing.
  std::vector<std::optional<T>> results(members.size());
  pool::parallel_for(
      members.size(), [&](std::size_t i) { results[i] = work(*members[i].second); }, progress);
  std::vector<std::pair<std::string, T>> out;
  out.reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Empty slots are dropped here, so the result can be shorter than the constellation but stays
    // in map order: members a, b, c with b empty give [(a, …), (c, …)].
    if (results[i]) out.emplace_back(*members[i].first, std::move(*results[i]));
  }
  return out;
}

}  // namespace

// Every constellation, including those built by from_tle_catalog and step_to_epoch, starts from a
// map made by make_seeded_map.
Constellation::Constellation() : satellites_(make_seeded_map<Satellite>()) {}

Constellation Constellation::from_tle_catalog(const TLECatalog& catalog) {
  Constellation out;
  out.name_ = catalog.name();
  for (const std::string& key : catalog.keys()) {
    // The entry's element set is copied before it becomes a satellite, so the catalog is not
    // changed; find(key) is dereferenced unchecked, which relies on every listed key being found.
    out.insert(key, Satellite::from_tle(catalog.find(key)->copy()));
  }
  return out;
}

void Constellation::add(const std::string& satellite_id, const Satellite& satellite) {
  insert(satellite_id, Satellite(satellite));
}

void Constellation::insert(std::string satellite_id, Satellite satellite) {
  // A member already under the same key is replaced, not kept.
  satellites_.insert_or_assign(std::move(satellite_id), std::move(satellite));
}

std::optional<Satellite> Constellation::get(const std::string& satellite_id) const {
  const Satellite* satellite = find(satellite_id);
  if (satellite == nullptr) return std::nullopt;
  // Returns a copy, so later changes to the constellation do not reach the caller; find gives a
  // pointer without copying.
  return *satellite;
}

const Satellite* Constellation::find(const std::string& satellite_id) const {
  return find_in(satellites_, satellite_id);
}

std::vector<std::string> Constellation::keys() const { return keys_of(satellites_); }

std::optional<std::string> Constellation::key_of_norad_id(std::int32_t norad_id) const {
  // The first lambda gives the number to match; the second gives the tie-break value, the orbit
  // epoch in days since 1950, or none for a member without a Keplerian state.
  return key_of_number(
      satellites_, norad_id, [](const Satellite& s) { return s.norad_id(); },
      [](const Satellite& s) -> std::optional<double> {
        if (!s.keplerian_state()) return std::nullopt;
        return s.keplerian_state()->epoch.days_since_1950;
      });
}

std::vector<Constellation::Member> Constellation::members() {
  std::vector<Member> out;
  out.reserve(satellites_.size());
  // Takes the addresses of the stored key and satellite, not copies; they are usable only while
  // the map is not modified.
  for (auto& [key, satellite] : satellites_) out.emplace_back(&key, &satellite);
  return out;
}

Constellation::Keyed<std::optional<CartesianState>> Constellation::get_states_at_epoch(
    const Epoch& epoch) {
  return map_members<std::optional<CartesianState>>(
      members(), [&](const Satellite& s) -> std::optional<std::optional<CartesianState>> {
        // The inner optional is wrapped in an outer one that is always present, so a member with
        // no state at the epoch still appears, with an empty state, instead of being dropped by
        // map_members.
        return std::optional<std::optional<CartesianState>>(std::in_place, s.get_state_at_epoch(epoch));
      });
}

Constellation Constellation::step_to_epoch(const Epoch& epoch) {
  auto stepped = map_members<Satellite>(members(), [&](Satellite& s) -> std::optional<Satellite> {
    // A member that fails to step returns nothing and is left out of the new constellation; the
    // member here keeps whatever its step_to_epoch left in it.
    if (!s.step_to_epoch(epoch.days_since_1950)) return std::nullopt;
    // The copy is taken after stepping, so both constellations hold equal stepped satellites that
    // then change independently.
    return Satellite(s);
  });
  Constellation out;
  out.name_ = name_;
  for (auto& [key, satellite] : stepped) out.insert(std::move(key), std::move(satellite));
  return out;
}

Result<Constellation::Keyed<std::optional<std::shared_ptr<EphemerisHandle>>>>
Constellation::get_ephemeris(const Epoch& start, const Epoch& end, const TimeSpan& step,
                             const pool::Progress& progress) {
  using Handle = std::optional<std::shared_ptr<EphemerisHandle>>;
  // The one failure that is the caller's, not a member's: the same for all.
  auto start_in_end_system = day_in_system(start, end.time_system);
  // This conversion failure stops the whole call before any member is touched.
  if (!start_in_end_system) return start_in_end_system.error();
  // One window for all: its key and sample times are worked out once. A
  // window a member would refuse, or one without a key, leaves every
  // member without an ephemeris.
  auto samples = Satellite::ephemeris_samples(start, end, step);
  return map_members<Handle>(
      members(),
      [&](Satellite& s) -> std::optional<Handle> {
        // When either level of `samples` is empty, every member gets an empty handle; the outer
        // optional is still present, so every key appears with no ephemeris.
        return samples && *samples ? s.get_ephemeris(**samples) : Handle();
      },
      progress);
}

Constellation::Keyed<OrbitPlotData> Constellation::get_plot_data(const Epoch& start,
                                                                 const Epoch& end,
                                                                 const TimeSpan& step) {
  return map_members<OrbitPlotData>(
      members(), [&](const Satellite& s) { return s.get_plot_data(start, end, step); });
}

}  // namespace qv
