/*
 * Exposes the element-set catalog to Python as a class with an empty constructor, a file loader, a
 * read-write name, a read-only count, keyed access, add and plot data. Each binding forwards to
 * the catalog method with the same purpose. The loader passes its Result through unwrap, so a
 * failed load reaches Python as an exception rather than as a returned value.
 */
#include "catalogs/tle_catalog_binding.h"

#include <optional>
#include <string>

#include "catalogs/tle_catalog.h"
#include "lib/python/binding.h"
#include "lib/python/keyed.h"

namespace qv::py {

void bind_tle_catalog(nb::module_& m) {
  using C = TLECatalog;
  auto cls = add_constructible_class<C>(m, "TLECatalog",
      "A named collection of element sets keyed by each set's id, normally loaded from a "
      "file of two- or three-line records.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> catalog = TLECatalog.from_tle_file(\"catalog.tle\")\n"
      "    >>> len(catalog), catalog.get_by_norad_id(1021).name\n"
      "    (300, 'QSHELL-A 0089')\n"
      "    >>> first = next(iter(catalog))   # a key\n"
      "    >>> first in catalog, catalog[first].id == first\n"
      "    (True, True)");
  def_init(cls, [] { return C(); }, {},
      "An empty catalog.");
  def_static(
      cls, "from_tle_file",
      [](const std::string& file_path) { return unwrap(C::from_tle_file(file_path)); },
      {"file_path"},
      "Loads every record of a file of two- or three-line element sets, keyed by new "
      "ids, the catalog named after the path. OSError when the file cannot be read; "
      "ValueError for a record the parser refuses.\n"
      "\n"
      "Example::\n"
      "\n"
      "    >>> catalog = TLECatalog.from_tle_file(\"catalog.tle\")\n"
      "    >>> catalog.name, len(catalog)\n"
      "    ('catalog.tle', 300)");
  def_property(
      cls, "name", [](const C& c) { return c.name(); },
      [](C& c, std::string name) { c.set_name(std::move(name)); },
      "The catalog's name (the file path when loaded from a file).");
  def_readonly(cls, "count", [](const C& c) { return c.count(); },
      "Number of element sets.");
  def_keyed_access(cls);
  def_method(
      cls, "add", [](C& c, const TLE& tle) { c.add(tle); }, {"tle"},
      "Stores a copy of `tle` under its id, replacing any entry there.");
  def_method(cls, "get_plot_data", [](const C& c) { return c.get_plot_data(); }, {},
      "One plot sample per entry of its mean elements at its own epoch (nothing is "
      "propagated).");
}

}  // namespace qv::py
