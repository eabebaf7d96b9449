// Keyed collections (catalogs, constellations) in Python: their results as
// dicts, and the access methods they share.
#pragma once

#include <cstdint>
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
      {"satellite_id"}, "A copy of the entry under `satellite_id`, or None.");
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
      {"satellite_id"}, "Removes the entry under `satellite_id` if present.");
  def_method(cls, "keys", [](const C& c) { return c.keys(); }, {}, "The entries' keys.");
  def_method(cls, "clear", [](C& c) { c.clear(); }, {}, "Removes every entry.");
  def_method(
      cls, "get_by_norad_id",
      [](const C& c, std::int32_t norad_id) {
        const auto key = c.key_of_norad_id(norad_id);
        return key ? c.get(*key) : decltype(c.get(*key)){};
      },
      {"norad_id"},
      "A copy of the entry with catalogue number `norad_id`, or None when there is none. "
      "Of several entries with that number (element sets of one satellite at different "
      "epochs), the one with the latest epoch; of equal epochs, the one under the "
      "smallest key.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> catalog.get_by_norad_id(1021).norad_id, catalog.get_by_norad_id(4) is None\n"
      "    (1021, True)");
  // The mapping protocol over the keys; a snapshot of them is iterated, so
  // the collection may change meanwhile.
  def_method(cls, "__len__", [](const C& c) { return c.count(); });
  def_method(cls, "__iter__", [](const C& c) { return nb::iter(nb::cast(c.keys())); });
  def_method(cls, "__contains__", [](const C& c, nb::handle key) {
    return nb::isinstance<nb::str>(key) && c.find(nb::cast<std::string>(key)) != nullptr;
  }, {"key"});
}

}  // namespace qv::py
