/*
 * Stores element sets in a seeded map keyed by each set's id, copies them in and out, and turns
 * them into plot samples. add and get work on copies and insert takes ownership, so a caller's
 * object and the stored entry stay separate objects.
 */
#include "catalogs/tle_catalog.h"

#include <utility>

#include "lib/number_lookup.h"

namespace qv {

TLECatalog::TLECatalog() : tles_(make_seeded_map<TLE>()) {}

void TLECatalog::add(const TLE& tle) { insert(tle.copy()); }

void TLECatalog::insert(TLE tle) {
  std::string key = tle.id();
  // insert_or_assign replaces an entry with the same id, so of several sets sharing an id only the
  // last one inserted is kept.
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

std::optional<std::string> TLECatalog::key_of_norad_id(std::int32_t norad_id) const {
  return key_of_number(
      tles_, norad_id, [](const TLE& t) { return t.norad_id(); },
      [](const TLE& t) -> std::optional<double> { return t.epoch().days_since_1950; });
}

OrbitPlotData TLECatalog::get_plot_data() const {
  OrbitPlotData data;
  // A catalog that was never named is labeled TLE Catalog in the plot data.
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
