// NumPy arrays made and read by the bindings.
#pragma once

#include <nanobind/nanobind.h>

#include <cstddef>
#include <vector>

namespace qv::py {

namespace nb = nanobind;

// The numpy module, imported on first use.
nb::module_ numpy_module();

// A new C-ordered array of `shape` and `dtype` (a NumPy dtype name) with
// contents unset: the caller fills every entry.
template <class T>
struct NewArray {
  nb::object array;
  T* data;
};

// NumPy's own allocator (which asks for huge pages on large arrays, so
// filling a catalog's states costs few page faults).
NewArray<void> new_array(const std::vector<std::size_t>& shape, const char* dtype);

template <class T>
NewArray<T> new_array(const std::vector<std::size_t>& shape, const char* dtype) {
  NewArray<void> made = new_array(shape, dtype);
  return {std::move(made.array), static_cast<T*>(made.data)};
}

}  // namespace qv::py
