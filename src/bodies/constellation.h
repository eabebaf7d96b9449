// A named collection of satellites keyed by text, the unit of bulk work:
// states, re-epoching, ephemerides and plot series are computed for every
// member in parallel on the worker pool, each member handled by one worker.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bodies/satellite.h"
#include "catalogs/tle_catalog.h"
#include "lib/seeded_map.h"
#include "lib/worker_pool.h"

namespace qv {

class Constellation {
 public:
  template <class T>
  using Keyed = std::vector<std::pair<std::string, T>>;
  using Member = std::pair<const std::string*, Satellite*>;

  Constellation();
  Constellation(Constellation&&) noexcept = default;
  Constellation& operator=(Constellation&&) noexcept = default;
  Constellation(const Constellation&) = delete;
  Constellation& operator=(const Constellation&) = delete;
  // A satellite per catalog entry, under the entry's key; the catalog's name.
  static Constellation from_tle_catalog(const TLECatalog& catalog);

  const std::optional<std::string>& name() const { return name_; }
  void set_name(std::optional<std::string> name) { name_ = std::move(name); }
  std::size_t count() const { return satellites_.size(); }

  // Stores a copy of `satellite`, replacing (and releasing) any member there.
  void add(const std::string& satellite_id, const Satellite& satellite);
  void insert(std::string satellite_id, Satellite satellite);
  std::optional<Satellite> get(const std::string& satellite_id) const;
  const Satellite* find(const std::string& satellite_id) const;
  void remove(const std::string& satellite_id) { satellites_.erase(satellite_id); }
  void clear() { satellites_.clear(); }
  std::vector<std::string> keys() const;
  // The key of the member with this catalogue number; of several, the one
  // whose orbit has the latest epoch (members without an orbit last), then
  // the smallest key; none when no member has it.
  std::optional<std::string> key_of_norad_id(std::int32_t norad_id) const;
  // The members in map order, for work spread over the pool.
  std::vector<Member> members();

  Keyed<std::optional<CartesianState>> get_states_at_epoch(const Epoch& epoch);
  // Re-epochs every member in place; a new constellation holds copies of
  // those that succeeded.
  Constellation step_to_epoch(const Epoch& epoch);
  // Fails only when `start` cannot be read in `end`'s time system.
  // `progress` follows the members done, on the calling thread.
  Result<Keyed<std::optional<std::shared_ptr<EphemerisHandle>>>> get_ephemeris(
      const Epoch& start, const Epoch& end, const TimeSpan& step,
      const pool::Progress& progress = {});
  Keyed<OrbitPlotData> get_plot_data(const Epoch& start, const Epoch& end, const TimeSpan& step);

 private:
  std::optional<std::string> name_;
  SeededMap<Satellite> satellites_;
};

}  // namespace qv
