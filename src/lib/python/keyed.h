// Keyed results of collection-wide work, handed to Python as dicts.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lib/python/binding.h"

namespace qv::py {

template <class T>
nb::dict to_dict(std::vector<std::pair<std::string, T>> entries) {
  nb::dict out;
  for (auto& [key, value] : entries) out[nb::str(key.c_str(), key.size())] = nb::cast(std::move(value));
  return out;
}

// KeyError "Invalid key: <key>" of the keyed collections.
[[noreturn]] inline void raise_invalid_key(const std::string& key) {
  raise(PyExc_KeyError, "Invalid key: " + key);
}

}  // namespace qv::py
