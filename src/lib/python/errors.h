// Raising Python exceptions at the binding boundary.
#pragma once

#include <Python.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "lib/result.h"

namespace qv::py {

// A violated internal invariant; the boundary raises it as InternalFault, a
// BaseException subclass that `except Exception` does not swallow.
struct InternalFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Malformed input reported as a fault; the boundary raises it as
// MalformedInputFault, which is also a ValueError.
struct MalformedInputFault : InternalFault {
  using InternalFault::InternalFault;
};

// The InternalFault and MalformedInputFault classes, created on first use.
PyObject* internal_fault_type();
PyObject* malformed_input_fault_type();

// quorvane.exceptions.SAALError, created when the exceptions submodule is
// registered.
PyObject* saal_error_type();
PyObject* create_saal_error_type();

// Raises `type` with `message` (invalid UTF-8 in it is replaced).
[[noreturn]] void raise(PyObject* type, std::string_view message);

// The exception class of an error kind: the one table from kinds to classes.
// Unspecified has none (nullptr).
PyObject* exception_class(ErrorKind kind);

// Raises `error` with the class of its kind. Bindings never name a class for
// a core error: the core gives each failure its kind where it arises (and
// restates it where one operation's failure means another kind for its
// caller). An error without a kind is a violated invariant (InternalFault).
[[noreturn]] void raise_error(const Error& error);

template <class T>
T unwrap(Result<T> result) {
  if (!result.ok()) raise_error(result.error());
  return std::move(result).value();
}

inline void unwrap(const Status& status) {
  if (!status.ok()) raise_error(status.error());
}

// Installs the translator that turns C++ exceptions escaping a binding into
// Python exceptions: InternalFault for faults and unexpected exceptions.
void register_exception_translators();

}  // namespace qv::py
