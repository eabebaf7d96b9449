// Lookup of a keyed collection's entries by catalogue number, which, unlike
// the keys, need not be unique: a file may hold several element sets of one
// satellite.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/seeded_map.h"

namespace qv {

// The key of the entry numbered `norad_id` (`number_of(entry)`), or none.
// Of several, the one whose `day_of(entry)` (an optional day count) is
// latest wins, an entry without a day losing to any with one; equal days go
// to the smallest key, so the answer never depends on the map's order.
template <class V, class NumberOf, class DayOf>
std::optional<std::string> key_of_number(const SeededMap<V>& map, std::int32_t norad_id,
                                         NumberOf number_of, DayOf day_of) {
  const std::string* best_key = nullptr;
  std::optional<double> best_day;
  for (const auto& [key, entry] : map) {
    if (number_of(entry) != norad_id) continue;
    const std::optional<double> day = day_of(entry);
    const bool later = day && (!best_day || *day > *best_day);
    const bool same = day == best_day;
    if (best_key == nullptr || later || (same && key < *best_key)) {
      best_key = &key;
      best_day = day;
    }
  }
  if (best_key == nullptr) return std::nullopt;
  return *best_key;
}

}  // namespace qv
