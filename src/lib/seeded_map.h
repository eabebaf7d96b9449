// Hash maps keyed by text whose iteration order differs from one map to the
// next: each map draws its own random seed, so no caller can come to rely
// on an order that was never promised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

// A fresh random 64-bit seed (per-thread generator seeded from the system).
std::uint64_t random_seed();

struct SeededStringHash {
  std::uint64_t seed = 0;
  std::size_t operator()(const std::string& text) const {
    // splitmix64 finaliser over the standard hash mixed with the seed, so
    // the seed changes the bucket order, not just the hash values.
    std::uint64_t z = std::hash<std::string_view>{}(text) ^ seed;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::size_t>(z ^ (z >> 31));
  }
};

template <class V>
using SeededMap = std::unordered_map<std::string, V, SeededStringHash>;

template <class V>
SeededMap<V> make_seeded_map() {
  return SeededMap<V>(0, SeededStringHash{random_seed()});
}

// The entry under `key`, or null.
template <class V>
const V* find_in(const SeededMap<V>& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// The keys in map order.
template <class V>
std::vector<std::string> keys_of(const SeededMap<V>& map) {
  std::vector<std::string> out;
  out.reserve(map.size());
  for (const auto& entry : map) out.push_back(entry.first);
  return out;
}

}  // namespace qv
