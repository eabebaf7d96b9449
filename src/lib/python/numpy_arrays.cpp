#include "lib/python/numpy_arrays.h"

#include <cstdint>

namespace qv::py {

nb::module_ numpy_module() { return nb::module_::import_("numpy"); }

NewArray<void> new_array(const std::vector<std::size_t>& shape, nb::handle dtype) {
  nb::tuple dims = nb::steal<nb::tuple>(PyTuple_New(static_cast<Py_ssize_t>(shape.size())));
  for (std::size_t i = 0; i < shape.size(); ++i) {
    PyTuple_SET_ITEM(dims.ptr(), static_cast<Py_ssize_t>(i), PyLong_FromSize_t(shape[i]));
  }
  nb::object array = numpy_module().attr("empty")(dims, dtype);
  // The array interface serves every dtype, structured ones too.
  nb::object interface = array.attr("__array_interface__");
  nb::tuple pointer_and_read_only = nb::borrow<nb::tuple>(interface["data"]);
  void* data = reinterpret_cast<void*>(nb::cast<std::uintptr_t>(pointer_and_read_only[0]));
  return {std::move(array), data};
}

nb::object float_record_dtype(const std::vector<const char*>& names) {
  nb::list fields;
  for (const char* name : names) fields.append(nb::make_tuple(name, "f8"));
  return numpy_module().attr("dtype")(fields);
}

}  // namespace qv::py
