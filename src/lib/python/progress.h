// Progress callbacks of collection-wide work: a Python callable taking
// (done, total), called on the calling thread, which holds the interpreter
// lock throughout; an exception it raises ends the work and propagates.
#pragma once

#include <cstddef>
#include <functional>

#include "lib/python/binding.h"

namespace qv::py {

inline std::function<void(std::size_t, std::size_t)> progress_callback(nb::object callable) {
  if (!callable.is_valid() || callable.is_none()) return {};
  if (!PyCallable_Check(callable.ptr())) {
    raise(PyExc_TypeError, "argument 'progress': expected a callable or None");
  }
  return [callable](std::size_t done, std::size_t total) { callable(done, total); };
}

}  // namespace qv::py
