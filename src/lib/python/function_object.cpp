/*
 * Defines a callable Python type that forwards every call to a wrapped implementation object
 * through vectorcall. It presents its own `__name__`, `__qualname__`, `__module__` and `__doc__`,
 * and a `__signature__` built lazily. `make_function` allocates an instance, takes ownership of
 * `impl` and of the SignatureShape, and picks one of two heap types. The method type binds to
 * instances the way a Python function does; the plain type returns itself on attribute access. On
 * first request the signature is parsed from `shape.text` when that is set, and built from
 * inspect.Parameter objects otherwise; it is then cached.
 */
#include "lib/python/function_object.h"

#include <structmember.h>

#include <cstddef>
#include <exception>
#include <memory>
#include <utility>

namespace qv::py {
namespace {

// Getters and descriptor hooks must return an owned reference, so this adds one to the same
// object.
PyObject* new_ref(PyObject* o) {
  Py_INCREF(o);
  return o;
}

// The field `vectorcall` must sit at the offset published through `__vectorcalloffset__`. The
// field `shape` is a plain C++ pointer owned by the object and deleted in dealloc.
struct FunctionObject {
  PyObject_HEAD
  vectorcallfunc vectorcall;
  PyObject* impl;
  PyObject* name;
  PyObject* qualname;
  PyObject* module;
  PyObject* doc;
  PyObject* signature;  // built on first request
  SignatureShape* shape;
};

FunctionObject* as_function(PyObject* self) { return reinterpret_cast<FunctionObject*>(self); }

PyObject* forward_call(PyObject* self, PyObject* const* args, std::size_t nargsf,
                       PyObject* kwnames) {
  // Passes `nargsf` through unchanged, so the PY_VECTORCALL_ARGUMENTS_OFFSET flag still reaches
  // `impl`.
  return PyObject_Vectorcall(as_function(self)->impl, args, nargsf, kwnames);
}

int traverse(PyObject* self, visitproc visit, void* arg) {
  FunctionObject* f = as_function(self);
  // Instances of a heap type hold a reference to their type. `name`, `qualname`, `module` and
  // `doc` are only str or None, so only `impl` and `signature` are visited and cleared.
  Py_VISIT(Py_TYPE(self));
  Py_VISIT(f->impl);
  Py_VISIT(f->signature);
  return 0;
}

int clear(PyObject* self) {
  FunctionObject* f = as_function(self);
  Py_CLEAR(f->impl);
  Py_CLEAR(f->signature);
  return 0;
}

void dealloc(PyObject* self) {
  FunctionObject* f = as_function(self);
  PyTypeObject* type = Py_TYPE(self);
  // Untracked before clearing, so the collector never visits a half-torn object.
  PyObject_GC_UnTrack(self);
  clear(self);
  Py_CLEAR(f->name);
  Py_CLEAR(f->qualname);
  Py_CLEAR(f->module);
  Py_CLEAR(f->doc);
  delete f->shape;
  type->tp_free(self);
  // Released after freeing, because the instance's reference kept the type alive until now.
  Py_DECREF(type);
}

// Methods bind like Python functions; plain functions stay unbound, as
// static methods and module functions do.
PyObject* bind_method(PyObject* self, PyObject* instance, PyObject*) {
  // Accessed on the class itself, the function comes back unbound.
  if (instance == nullptr) return new_ref(self);
  return PyMethod_New(self, instance);
}

// Returned unchanged on both class and instance, so no self is ever inserted.
PyObject* no_binding(PyObject* self, PyObject*, PyObject*) { return new_ref(self); }

PyObject* repr(PyObject* self) {
  return PyUnicode_FromFormat("<function %U>", as_function(self)->qualname);
}

nb::object signature_of_text(const std::string& text) {
  nb::dict scope;
  scope["__builtins__"] = nb::handle(PyEval_GetBuiltins());
  nb::object enums = nb::module_::import_("quorvane._quorvane.enums");
  for (nb::handle name : enums.attr("__all__")) scope[name] = enums.attr(name);
  // `text` is a parenthesised parameter list: "(a, b=None)" becomes "lambda a, b=None: None". The
  // scope holds builtins and every name in the enums module's `__all__`, so annotations and
  // defaults that name those enumerations resolve.
  const std::string source = "lambda " + text.substr(1, text.size() - 2) + ": None";
  nb::object function =
      nb::steal(PyRun_String(source.c_str(), Py_eval_input, scope.ptr(), scope.ptr()));
  // On a syntax error PyRun_String returns null with an error set; this turns it into a C++
  // exception.
  if (!function.is_valid()) throw nb::python_error();
  return nb::module_::import_("inspect").attr("signature")(function);
}

nb::object build_signature(const SignatureShape& shape) {
  if (!shape.text.empty()) return signature_of_text(shape.text);
  nb::module_ inspect = nb::module_::import_("inspect");
  nb::object parameter = inspect.attr("Parameter");
  nb::list parameters;
  if (!shape.self_name.empty()) {
    // Self is positional-only, as in Python's own methods.
    parameters.append(parameter(shape.self_name, parameter.attr("POSITIONAL_ONLY")));
  }
  // One annotation per name, then the return annotation at index `names.size()`, matching
  // `annotations_of` in binding.h.
  nb::object annotations = shape.annotations();
  const nb::object keyword = parameter.attr("POSITIONAL_OR_KEYWORD");
  for (std::size_t i = 0; i < shape.names.size(); ++i) {
    nb::dict extra;
    extra["annotation"] = annotations[i];
    if (shape.optional[i]) extra["default"] = nb::none();
    parameters.append(parameter(shape.names[i], keyword, **extra));
  }
  return inspect.attr("Signature")(parameters,
                                   nb::arg("return_annotation") = annotations[shape.names.size()]);
}

PyObject* get_signature(PyObject* self, void*) {
  FunctionObject* f = as_function(self);
  // Cached only on success; after a failure the slot stays null and the next access tries again.
  if (f->signature == nullptr) {
    try {
      f->signature = build_signature(*f->shape).release().ptr();
    } catch (nb::python_error& e) {
      // Restores the Python error as pending; returning null reports it to the caller.
      e.restore();
      return nullptr;
    } catch (const std::exception& e) {
      PyErr_SetString(PyExc_RuntimeError, e.what());
      return nullptr;
    }
  }
  return new_ref(f->signature);
}

PyObject* get_doc(PyObject* self, void*) { return new_ref(as_function(self)->doc); }
PyObject* get_name(PyObject* self, void*) { return new_ref(as_function(self)->name); }
PyObject* get_qualname(PyObject* self, void*) { return new_ref(as_function(self)->qualname); }
PyObject* get_module(PyObject* self, void*) { return new_ref(as_function(self)->module); }

// Getters without setters, so these attributes are read-only.
PyGetSetDef getset[] = {
    {"__signature__", get_signature, nullptr, nullptr, nullptr},
    {"__doc__", get_doc, nullptr, nullptr, nullptr},
    {"__name__", get_name, nullptr, nullptr, nullptr},
    {"__qualname__", get_qualname, nullptr, nullptr, nullptr},
    {"__module__", get_module, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMemberDef members[] = {
    {"__vectorcalloffset__", T_PYSSIZET,
     static_cast<Py_ssize_t>(offsetof(FunctionObject, vectorcall)), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyTypeObject* make_type(const char* name, descrgetfunc descr_get, unsigned long extra_flags) {
  PyType_Slot slots[] = {
      {Py_tp_dealloc, reinterpret_cast<void*>(dealloc)},
      {Py_tp_traverse, reinterpret_cast<void*>(traverse)},
      {Py_tp_clear, reinterpret_cast<void*>(clear)},
      {Py_tp_call, reinterpret_cast<void*>(PyVectorcall_Call)},
      {Py_tp_descr_get, reinterpret_cast<void*>(descr_get)},
      {Py_tp_repr, reinterpret_cast<void*>(repr)},
      {Py_tp_getset, getset},
      {Py_tp_members, members},
      {0, nullptr},
  };
  // The method variant adds Py_TPFLAGS_METHOD_DESCRIPTOR, so CPython may call it with self
  // prepended without building a bound method; this matches `bind_method`.
  const auto flags = static_cast<unsigned int>(Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC |
                                               Py_TPFLAGS_HAVE_VECTORCALL | extra_flags);
  PyType_Spec type_layout = {name, static_cast<int>(sizeof(FunctionObject)), 0, flags, slots};
  PyObject* type = PyType_FromSpec(&type_layout);
  if (type == nullptr) throw nb::python_error();
  return reinterpret_cast<PyTypeObject*>(type);
}

// Both types live as long as the process, like the classes that hold them.
PyTypeObject* function_type(Binding binding) {
  // Both statics are initialised on the first call, whichever binding it asks for.
  static PyTypeObject* plain = make_type("quorvane.function", no_binding, 0);
  static PyTypeObject* method =
      make_type("quorvane.method", bind_method, Py_TPFLAGS_METHOD_DESCRIPTOR);
  return binding == Binding::Method ? method : plain;
}

}  // namespace

nb::object make_function(nb::object impl, const std::string& name, const std::string& qualname,
                         const std::string& module, const char* doc, SignatureShape shape,
                         Binding binding) {
  PyTypeObject* type = function_type(binding);
  // The shape goes into a unique_ptr before allocation, so it is freed if allocation throws.
  auto owned_shape = std::make_unique<SignatureShape>(std::move(shape));
  // PyType_GenericAlloc zero-fills the instance, and for this GC type it also tracks it. Traverse,
  // clear and dealloc skip the still-null fields, since Py_VISIT, Py_CLEAR and delete ignore null.
  nb::object self = nb::steal(PyType_GenericAlloc(type, 0));
  if (!self.is_valid()) throw nb::python_error();
  FunctionObject* f = as_function(self.ptr());
  f->vectorcall = forward_call;
  // Each release moves an owned reference into the object; dealloc drops them.
  f->impl = impl.release().ptr();
  f->name = nb::str(name.c_str()).release().ptr();
  f->qualname = nb::str(qualname.c_str()).release().ptr();
  f->module = nb::str(module.c_str()).release().ptr();
  f->doc = doc != nullptr ? nb::str(doc).release().ptr() : new_ref(Py_None);
  f->signature = nullptr;
  f->shape = owned_shape.release();
  return self;
}

}  // namespace qv::py
