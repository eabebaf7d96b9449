/*
 * Builds the Python objects the annotation templates return, from typing names and builtin types:
 * generic subscripts such as Sequence[T], list[T], dict[K, V] and tuple[...], and `T | None`
 * through Python's | operator. Every builder that calls into Python turns a failed call into a
 * raised Python error through checked.
 */
#include "lib/python/annotations.h"

namespace qv::py::annotation {
namespace {
nb::object typing(const char* name) { return nb::module_::import_("typing").attr(name); }

nb::object subscript(nb::handle generic, nb::handle item) {
  // PyObject_GetItem returns a new reference, which is stolen here; on failure it is null, and
  // checked then raises the pending Python error.
  return nb::steal(PyObject_GetItem(generic.ptr(), item.ptr()));
}

nb::object checked(nb::object result) {
  if (!result.is_valid()) throw nb::python_error();
  return result;
}
}  // namespace

nb::object any() { return typing("Any"); }

nb::object builtin(PyTypeObject* type) { return nb::borrow(reinterpret_cast<PyObject*>(type)); }

nb::object optional_of(nb::handle type) {
  // Any already admits None.
  if (type.is(any())) return nb::borrow(type);
  return checked(nb::steal(PyNumber_Or(type.ptr(), Py_None)));
}

nb::object sequence_of(nb::handle type) { return checked(subscript(typing("Sequence"), type)); }

nb::object list_of(nb::handle type) {
  return checked(subscript(builtin(&PyList_Type), type));
}

nb::object dict_of(nb::handle key, nb::handle value) {
  return checked(subscript(builtin(&PyDict_Type), nb::make_tuple(key, value)));
}

nb::object tuple_of(nb::handle items) {
  return checked(subscript(builtin(&PyTuple_Type), items));
}

}  // namespace qv::py::annotation
