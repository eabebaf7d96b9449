// Keyed collections (catalogs, constellations) in Python: their results as
// dicts, and the access methods they share.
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

// get, item access (KeyError "Invalid key: <key>"), remove, keys and clear
// of a collection whose get(key) returns an optional copy of an entry.
template <class C>
void def_keyed_access(nb::class_<C>& cls) {
  def_method(
      cls, "get", [](const C& c, const std::string& satellite_id) { return c.get(satellite_id); },
      {"satellite_id"});
  def_method(
      cls, "__getitem__",
      [](const C& c, const std::string& satellite_id) {
        auto entry = c.get(satellite_id);
        if (!entry) raise(PyExc_KeyError, "Invalid key: " + satellite_id);
        return std::move(*entry);
      },
      {"satellite_id"});
  def_method(
      cls, "remove", [](C& c, const std::string& satellite_id) { c.remove(satellite_id); },
      {"satellite_id"});
  def_method(cls, "keys", [](const C& c) { return c.keys(); });
  def_method(cls, "clear", [](C& c) { c.clear(); });
}

}  // namespace qv::py
