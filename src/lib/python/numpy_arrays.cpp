#include "lib/python/numpy_arrays.h"

#include <nanobind/ndarray.h>

namespace qv::py {

nb::module_ numpy_module() { return nb::module_::import_("numpy"); }

NewArray<void> new_array(const std::vector<std::size_t>& shape, const char* dtype) {
  nb::tuple dims = nb::steal<nb::tuple>(PyTuple_New(static_cast<Py_ssize_t>(shape.size())));
  for (std::size_t i = 0; i < shape.size(); ++i) {
    PyTuple_SET_ITEM(dims.ptr(), static_cast<Py_ssize_t>(i), PyLong_FromSize_t(shape[i]));
  }
  nb::object array = numpy_module().attr("empty")(dims, dtype);
  void* data = nb::cast<nb::ndarray<>>(array).data();
  return {std::move(array), data};
}

}  // namespace qv::py
