// The Python face of a bound function: what help() and inspect.signature see.
//
// A binding's callable takes (*args, **kwargs) and parses them itself, so the
// object the binding layer builds shows nothing useful. A FunctionObject wraps
// it, forwards every call unchanged (same results, same argument errors) and
// carries the name, the docstring and a signature made from the parameter
// names and the C++ parameter types.
#pragma once

#include <nanobind/nanobind.h>
#include <nanobind/stl/string.h>

#include <string>
#include <vector>

namespace qv::py {

namespace nb = nanobind;

struct SignatureShape {
  // "self" for methods and constructors, empty otherwise.
  std::string self_name;
  std::vector<std::string> names;
  std::vector<bool> optional;
  // Built on first use, when every class of the module exists: a tuple of one
  // annotation per name, then the return annotation.
  nb::object (*annotations)() = nullptr;
  // Instead of the above: a parameter list such as "(a, *, b=False)", its
  // defaults read with the enumerations in scope.
  std::string text;
};

enum class Binding {
  // Module functions and static methods: attribute access never binds.
  Plain,
  // Methods: instance access binds the instance as the first argument.
  Method,
};

// Wraps `impl` under `name` / `qualname`, reporting `module` as __module__.
nb::object make_function(nb::object impl, const std::string& name, const std::string& qualname,
                         const std::string& module, const char* doc, SignatureShape shape,
                         Binding binding);

}  // namespace qv::py
