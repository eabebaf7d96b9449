// NumPy arrays made and read by the bindings.
#pragma once

#include <nanobind/nanobind.h>
#include <nanobind/ndarray.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace qv::py {

namespace nb = nanobind;

// A new C-ordered array of `shape` whose memory the array owns (contents
// unset: the caller fills every entry).
template <class T>
nb::ndarray<nb::numpy, T> new_array(const std::vector<std::size_t>& shape) {
  std::size_t count = 1;
  for (std::size_t n : shape) count *= n;
  auto data = std::make_unique_for_overwrite<T[]>(count);
  nb::capsule owner(data.get(), [](void* p) noexcept { delete[] static_cast<T*>(p); });
  return nb::ndarray<nb::numpy, T>(data.release(), shape.size(), shape.data(), owner);
}

// The numpy module, imported on first use.
nb::module_ numpy_module();

}  // namespace qv::py
