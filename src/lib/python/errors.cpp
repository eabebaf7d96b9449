/*
 * Maps error kinds and C++ exceptions to Python exception classes and sets them as the pending
 * Python error. `raise` and `raise_error` set the error indicator and then throw
 * `nb::python_error`, so nanobind carries the error out of the binding. The translator installed
 * by `register_exception_translators` handles C++ exceptions that escape a binding. The two fault
 * classes are created on the first call to their accessors. SAALError exists only once
 * `create_saal_error_type` has run.
 */
#include "lib/python/errors.h"

#include <nanobind/nanobind.h>
#include <nanobind/stl/string.h>

#include <new>

namespace nb = nanobind;

namespace qv::py {
namespace {
// Stays null until `create_saal_error_type`; later calls to it return the same class.
PyObject* g_saal_error = nullptr;

// The "replace" handler turns invalid UTF-8 bytes into U+FFFD, so invalid bytes in a message do
// not make decoding fail.
nb::object decode_replacing(std::string_view text) {
  return nb::steal(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()),
                                        "replace"));
}

// OSError(errno, text, filename) picks the matching subclass
// (FileNotFoundError, PermissionError, ...).
[[noreturn]] void raise_os_error(const Error& error) {
  nb::object exception = nb::borrow(PyExc_OSError)(error.os_error, error.message, error.path);
  // The type set is that of the constructed instance, so `except` clauses see the chosen subclass
  // rather than OSError.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
  throw nb::python_error();
}

}  // namespace

PyObject* internal_fault_type() {
  static PyObject* type = PyErr_NewExceptionWithDoc(
      "quorvane.InternalFault", "An internal invariant of quorvane was violated.",
      PyExc_BaseException, nullptr);
  return type;
}

PyObject* malformed_input_fault_type() {
  static PyObject* type = [] {
    // Two bases make the class both an InternalFault and a ValueError; this creates InternalFault
    // first if it does not exist yet.
    nb::object bases = nb::make_tuple(nb::handle(internal_fault_type()),
                                      nb::handle(PyExc_ValueError));
    return PyErr_NewExceptionWithDoc(
        "quorvane.MalformedInputFault",
        "Malformed input (text, a file, an epoch in the wrong system) reported as an "
        "InternalFault; also a ValueError, so `except ValueError` catches it.",
        bases.ptr(), nullptr);
  }();
  return type;
}

PyObject* create_saal_error_type() {
  if (g_saal_error == nullptr) {
    g_saal_error = PyErr_NewException("quorvane.exceptions.SAALError", PyExc_Exception, nullptr);
  }
  return g_saal_error;
}

// Until the exceptions submodule registers SAALError, LayerData errors raise RuntimeError instead.
PyObject* saal_error_type() { return g_saal_error != nullptr ? g_saal_error : PyExc_RuntimeError; }

void raise(PyObject* type, std::string_view message) {
  nb::object text = decode_replacing(message);
  PyErr_SetObject(type, text.ptr());
  throw nb::python_error();
}

PyObject* exception_class(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::InvalidValue: return PyExc_ValueError;
    case ErrorKind::Unsupported: return PyExc_RuntimeError;
    case ErrorKind::LayerFailure: return PyExc_RuntimeError;
    case ErrorKind::LayerData: return saal_error_type();
    case ErrorKind::NoSolution: return PyExc_RuntimeError;
    case ErrorKind::Unclassified: return PyExc_Exception;
    case ErrorKind::FileAccess: return PyExc_OSError;
    case ErrorKind::InternalFault: return internal_fault_type();
    case ErrorKind::MalformedInput: return malformed_input_fault_type();
    case ErrorKind::Unspecified: return nullptr;
  }
  return nullptr;
}

void raise_error(const Error& error) {
  PyObject* type = exception_class(error.kind);
  // The thrown C++ InternalFault reaches the registered translator, which raises the Python
  // InternalFault.
  if (type == nullptr) throw InternalFault("error without a kind: " + error.message);
  // Only a FileAccess error with a nonzero errno goes through the OSError constructor; with errno
  // 0 it is a plain OSError carrying the message alone.
  if (error.kind == ErrorKind::FileAccess && error.os_error != 0) raise_os_error(error);
  raise(type, error.message);
}

void register_exception_translators() {
  nb::register_exception_translator([](const std::exception_ptr& p, void*) {
    try {
      // Catch order matters: MalformedInputFault derives from InternalFault and must come first,
      // or it would be raised as InternalFault.
      std::rethrow_exception(p);
    } catch (const MalformedInputFault& fault) {
      nb::object text = decode_replacing(fault.what());
      PyErr_SetObject(malformed_input_fault_type(), text.ptr());
    } catch (const InternalFault& fault) {
      nb::object text = decode_replacing(fault.what());
      PyErr_SetObject(internal_fault_type(), text.ptr());
    } catch (const nb::builtin_exception&) {
      // Rethrowing passes these on to nanobind's own translation, which already knows their Python
      // form.
      throw;
    } catch (const nb::python_error&) {
      throw;
    } catch (const std::bad_alloc&) {
      // Sets MemoryError.
      PyErr_NoMemory();
    } catch (const std::exception& e) {
      nb::object text = decode_replacing(e.what());
      PyErr_SetObject(internal_fault_type(), text.ptr());
    }
  });
}

}  // namespace qv::py
