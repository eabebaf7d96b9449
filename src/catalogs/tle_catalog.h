// A named, keyed collection of element sets, normally loaded from a file of
// two- or three-line records. Entries are keyed by each set's id when added;
// every entry owns its own key in the layer's element-set table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "elements/orbit_plot_data.h"
#include "elements/tle.h"
#include "lib/seeded_map.h"

namespace qv {

class TLECatalog {
 public:
  TLECatalog();
  // Entries own layer keys: a catalog moves, and copies entry by entry.
  TLECatalog(TLECatalog&&) noexcept = default;
  TLECatalog& operator=(TLECatalog&&) noexcept = default;
  TLECatalog(const TLECatalog&) = delete;
  TLECatalog& operator=(const TLECatalog&) = delete;

  // The file's records in order, under their new UUIDs; `name` is the path
  // as given. The first failure ends the load and nothing is kept: a file
  // that cannot be opened or read (FileAccess), too few lines, an unknown
  // layout or an incomplete record (InternalFault), a record the element-set
  // parser refuses or text that is not UTF-8 (InvalidValue).
  static Result<TLECatalog> from_tle_file(const std::string& path);

  const std::optional<std::string>& name() const { return name_; }
  void set_name(std::optional<std::string> name) { name_ = std::move(name); }
  std::size_t count() const { return tles_.size(); }

  // Stores a copy under `tle.id()`, replacing (and releasing) any entry there.
  void add(const TLE& tle);
  // Takes ownership of `tle`, keyed as by add.
  void insert(TLE tle);
  // A copy of the entry, or none.
  std::optional<TLE> get(const std::string& satellite_id) const;
  const TLE* find(const std::string& satellite_id) const;
  void remove(const std::string& satellite_id) { tles_.erase(satellite_id); }
  void clear() { tles_.clear(); }
  // Keys in map order.
  std::vector<std::string> keys() const;
  // The key of the entry with this catalogue number; of several, the latest
  // epoch's, then the smallest key's; none when no entry has it.
  std::optional<std::string> key_of_norad_id(std::int32_t norad_id) const;

  // One sample per entry, in map order, of the entry's mean elements at its
  // own epoch (nothing is propagated).
  OrbitPlotData get_plot_data() const;

 private:
  std::optional<std::string> name_;
  SeededMap<TLE> tles_;
};

}  // namespace qv
