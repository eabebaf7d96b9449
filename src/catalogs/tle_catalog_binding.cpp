#include "catalogs/tle_catalog_binding.h"

#include <optional>
#include <string>
#include <variant>

#include "catalogs/tle_catalog.h"
#include "lib/python/binding.h"
#include "lib/python/keyed.h"

namespace qv::py {

namespace {

[[noreturn]] void raise_load_error(const CatalogLoadError& error, const std::string& path) {
  switch (error.failure) {
    case CatalogLoadFailure::Unreadable: {
      // OSError(errno, text, filename) picks the matching subclass
      // (FileNotFoundError, PermissionError, ...).
      nb::object exception = nb::borrow(PyExc_OSError)(error.os_error, error.message, path);
      PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
      throw nb::python_error();
    }
    case CatalogLoadFailure::Layout:
      throw InternalFault(error.message);
    case CatalogLoadFailure::Record:
      raise(PyExc_ValueError, error.message);
  }
  throw InternalFault(error.message);
}

}  // namespace

void bind_tle_catalog(nb::module_& m) {
  using C = TLECatalog;
  auto cls = add_constructible_class<C>(m, "TLECatalog");
  def_init(cls, [] { return C(); });
  def_static(
      cls, "from_tle_file",
      [](const std::string& file_path) {
        auto loaded = C::from_tle_file(file_path);
        if (auto* error = std::get_if<CatalogLoadError>(&loaded)) raise_load_error(*error, file_path);
        return std::move(std::get<C>(loaded));
      },
      {"file_path"});
  def_property(
      cls, "name", [](const C& c) { return c.name(); },
      [](C& c, std::string name) { c.set_name(std::move(name)); });
  def_readonly(cls, "count", [](const C& c) { return c.count(); });
  def_keyed_access(cls);
  def_method(
      cls, "add", [](C& c, const TLE& tle) { c.add(tle); }, {"tle"});
  def_method(cls, "get_plot_data", [](const C& c) { return c.get_plot_data(); });
}

}  // namespace qv::py
