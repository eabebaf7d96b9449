/*
 * Turns Python call arguments into checked C++ values and gives bound functions Python-style
 * signatures and errors. bind_slots places positional and keyword arguments into one slot per
 * declared parameter. The *_argument converters then read each slot with type and range checks,
 * raising TypeError, ValueError or OverflowError that name the argument. The remaining helpers
 * register module members in __all__, replace a function with one that carries an explicit
 * signature text, and build properties that refuse deletion.
 */
#include "lib/python/binding.h"

#include <string>

namespace qv::py {

// `slots` needs one entry per parameter, each invalid on entry. It is filled in order: positional
// arguments, then keywords, then the check for required parameters. A slot left invalid means its
// optional parameter was not given.
void bind_slots(const char* function_name, const Params& params, nb::args args,
                nb::kwargs kwargs, nb::handle* slots) {
  const std::size_t n = params.size();
  const std::size_t given = args.size();
  if (given > n) {
    // For example, a function with three parameters called with four positional arguments reports
    // "f() takes 3 positional arguments but 4 were given".
    raise(PyExc_TypeError, std::string(function_name) + "() takes " + std::to_string(n) +
                               " positional argument" + (n == 1 ? "" : "s") + " but " +
                               std::to_string(given) + (given == 1 ? " was" : " were") +
                               " given");
  }
  for (std::size_t i = 0; i < given; ++i) slots[i] = args[i];
  for (auto [key, value] : kwargs) {
    const std::string keyword = nb::cast<std::string>(nb::str(key));
    std::size_t index = n;
    for (std::size_t i = 0; i < n; ++i) {
      // The loop has no break, so with duplicate parameter names the last one matches; an index
      // left at n means no parameter has this name.
      if (keyword == params[i].name) index = i;
    }
    if (index == n) {
      raise(PyExc_TypeError, std::string(function_name) + "() got an unexpected keyword argument '" +
                                 keyword + "'");
    }
    // This catches a keyword that names a parameter already filled, such as f(1, a=2) where a is
    // the first parameter.
    if (slots[index].is_valid()) {
      raise(PyExc_TypeError, std::string(function_name) + "() got multiple values for argument '" +
                                 keyword + "'");
    }
    slots[index] = value;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // The check runs only after both passes, so a required parameter may be given either by
    // position or by keyword.
    if (!slots[i].is_valid() && !params[i].optional) {
      raise(PyExc_TypeError, std::string(function_name) + "() missing required argument '" +
                                 params[i].name + "'");
    }
  }
}

void raise_argument_type_error(const char* name, const std::string& expected, nb::handle given) {
  // A str refused where a str is expected holds what UTF-8 cannot encode.
  if (expected == "str" && PyUnicode_Check(given.ptr())) {
    raise(PyExc_ValueError,
          std::string("argument '") + name + "': text cannot be encoded as UTF-8");
  }
  const std::string given_type = nb::type_name(given.type()).c_str();
  raise(PyExc_TypeError,
        std::string("argument '") + name + "': expected " + expected + ", got " + given_type);
}

void raise_argument_overflow(const char* name, const char* what) {
  raise(PyExc_OverflowError, std::string("argument '") + name + "': " + what);
}

void raise_sequence_length(std::size_t expected, std::size_t given) {
  raise(PyExc_ValueError, "expected a sequence of length " + std::to_string(expected) + " (got " +
                              std::to_string(given) + ")");
}

namespace {
nb::object as_index(nb::handle h, const char* name) {
  // Float subclasses are refused as int even if they define __index__, so 2.0 is a type error
  // rather than 2; any other object is accepted through __index__.
  if (PyFloat_Check(h.ptr()) || !PyIndex_Check(h.ptr())) {
    raise_argument_type_error(name, "int", h);
  }
  nb::object index = nb::steal(PyNumber_Index(h.ptr()));
  if (!index.is_valid()) throw nb::python_error();
  return index;
}
}  // namespace

long long int_argument(nb::handle h, const char* name, long long lo, long long hi) {
  nb::object index = as_index(h, name);
  int overflow = 0;
  // Beyond the range of long long, the overflow flag is set instead of raising. That case and a
  // value outside [lo, hi] raise the same OverflowError.
  const long long v = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (overflow != 0 || v < lo || v > hi) {
    raise_argument_overflow(name, "integer out of range");
  }
  return v;
}

double float_argument(nb::handle h, const char* name) {
  PyObject* o = h.ptr();
  if (PyFloat_CheckExact(o)) return PyFloat_AS_DOUBLE(o);
  // Accepted here are float subclasses, ints, objects with __index__, and any type whose number
  // slots define __float__; anything else is a type error before conversion.
  const bool real = PyFloat_Check(o) || PyLong_Check(o) || PyIndex_Check(o) ||
                    (Py_TYPE(o)->tp_as_number != nullptr && Py_TYPE(o)->tp_as_number->nb_float);
  if (!real) raise_argument_type_error(name, "float", h);
  const double value = PyFloat_AsDouble(o);
  // -1.0 is also a valid result, so only the pending error tells a failure apart. An int beyond
  // double range, such as 10**400, raises OverflowError; any other failure is reported as a type
  // error.
  if (value == -1.0 && PyErr_Occurred()) {
    if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
      PyErr_Clear();
      raise_argument_overflow(name, "int too large to convert to float");
    }
    PyErr_Clear();
    raise_argument_type_error(name, "float", h);
  }
  return value;
}

unsigned long long uint_argument(nb::handle h, const char* name, unsigned long long hi) {
  nb::object index = as_index(h, name);
  int overflow = 0;
  const long long v = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  // A negative overflow means below the long long minimum, so the value is negative whether or not
  // it overflowed.
  if (overflow < 0 || (overflow == 0 && v < 0)) {
    raise_argument_overflow(name, "can't convert negative int to unsigned");
  }
  unsigned long long u = 0;
  // A positive overflow may still fit in unsigned long long, as 2**63 does, so the value is read
  // again as unsigned; above 2**64 - 1 that read fails and reports out of range.
  if (overflow > 0) {
    u = PyLong_AsUnsignedLongLong(index.ptr());
    if (PyErr_Occurred()) {
      PyErr_Clear();
      raise_argument_overflow(name, "integer out of range");
    }
  } else {
    u = static_cast<unsigned long long>(v);
  }
  if (u > hi) raise_argument_overflow(name, "integer out of range");
  return u;
}

std::vector<nb::handle> sequence_items(nb::handle h, const char* name, nb::list& keep_alive) {
  // str and bytes are Python sequences but are refused, so "abc" is not taken as three items.
  if (PyUnicode_Check(h.ptr()) || PyBytes_Check(h.ptr()) || !PySequence_Check(h.ptr())) {
    raise_argument_type_error(name, "a sequence", h);
  }
  nb::object fast = nb::steal(PySequence_Fast(h.ptr(), "expected a sequence"));
  if (!fast.is_valid()) throw nb::python_error();
  // The returned handles are borrowed from the list or tuple made here, so they stay valid only
  // while the caller keeps `keep_alive`.
  keep_alive.append(fast);
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(fast.ptr());
  PyObject** items = PySequence_Fast_ITEMS(fast.ptr());
  return std::vector<nb::handle>(items, items + n);
}

namespace detail {
void check_param_count(const char* name, std::size_t declared, std::size_t expected) {
  if (declared != expected) {
    throw InternalFault(std::string("binding of ") + name + " names " + std::to_string(declared) +
                        " parameters for a callable taking " + std::to_string(expected));
  }
}
// Parameter names and optional flags are kept in declaration order, with "self" ahead of them for
// methods; the annotations function is stored, not called.
SignatureShape signature_shape(const Params& params, bool has_self, nb::object (*annotations)()) {
  SignatureShape shape;
  if (has_self) shape.self_name = "self";
  for (const Param& p : params) {
    shape.names.emplace_back(p.name);
    shape.optional.push_back(p.optional);
  }
  shape.annotations = annotations;
  return shape;
}

std::string module_name(nb::handle m) { return nb::cast<std::string>(m.attr("__name__")); }

std::string class_name(nb::handle cls) { return nb::cast<std::string>(cls.attr("__qualname__")); }

}  // namespace detail

void add_to_all(nb::module_& m, const char* name) {
  // `__all__` is created as an empty list the first time a member is added.
  if (!nb::hasattr(m, "__all__")) m.attr("__all__") = nb::list();
  nb::list all = nb::borrow<nb::list>(m.attr("__all__"));
  all.append(nb::str(name));
}

void add_member(nb::module_& m, const char* name, nb::handle value) {
  m.attr(name) = value;
  add_to_all(m, name);
}

void present_with_signature(nb::module_& m, const char* name, const char* text) {
  nb::object impl = m.attr(name);
  SignatureShape shape;
  shape.text = text;
  // The bound function's text starts with its full signature (with the
  // result type), which help() keeps above the description.
  const std::string doc = nb::cast<std::string>(impl.attr("__doc__"));
  // The module attribute is replaced by a plain function wrapping the existing one, with `text` as
  // its signature and the original docstring kept.
  m.attr(name) = make_function(impl, name, name, detail::module_name(m), doc.c_str(),
                               std::move(shape), Binding::Plain);
}

void raise_no_constructor(const char* name) {
  raise(PyExc_TypeError, std::string("No constructor defined for ") + name);
}

nb::object make_property(nb::handle getter, nb::handle setter, const char* doc) {
  // Lives as long as the process: the classes holding it are never freed.
  static nb::handle refuse_delete = nb::cpp_function([](nb::handle) {
                                      raise(PyExc_AttributeError, "can't delete attribute");
                                    }).release();
  nb::object property = nb::module_::import_("builtins").attr("property");
  nb::object text = nb::none();
  if (doc != nullptr) text = nb::str(doc);
  return property(getter, setter, refuse_delete, text);
}

std::string zero_terminated(const std::string& text) {
  // Text holding a zero character is refused, so the text as a whole reads the same as it does up
  // to its first zero.
  if (text.find('\0') != std::string::npos) {
    throw MalformedInputFault("text argument contains a zero character");
  }
  return text;
}

}  // namespace qv::py
