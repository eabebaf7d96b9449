#include "catalogs/tle_catalog.h"

#include <utility>

namespace qv {

TLECatalog::TLECatalog() : tles_(make_seeded_map<TLE>()) {}

void TLECatalog::add(const TLE& tle) { insert(tle.copy()); }

void TLECatalog::insert(TLE tle) {
  std::string key = tle.id();
  tles_.insert_or_assign(std::move(key), std::move(tle));
}

std::optional<TLE> TLECatalog::get(const std::string& satellite_id) const {
  const TLE* tle = find(satellite_id);
  if (tle == nullptr) return std::nullopt;
  return tle->copy();
}

const TLE* TLECatalog::find(const std::string& satellite_id) const {
  return find_in(tles_, satellite_id);
}

std::vector<std::string> TLECatalog::keys() const { return keys_of(tles_); }

OrbitPlotData TLECatalog::get_plot_data() const {
  OrbitPlotData data;
  data.satellite_id = name_.value_or("TLE Catalog");
  for (const auto& [key, tle] : tles_) {
    const auto kep = tle.keplerian_state().elements.to_saal_array();
    const auto sample = plot_state_from_keplerian(kep.data(), tle.epoch());
    // A sample without a calendar reading or a position is left out.
    if (sample) (void)data.add_state(*sample);
  }
  return data;
}

}  // namespace qv
