// Binds an enumeration as a Python class with one class attribute per
// member, `value`, int(), repr and equality within the class; members are
// unhashable and unordered.
#pragma once

#include <string>

#include "lib/python/binding.h"

namespace qv::py {

// "A closed set of values: UTC, TAI, ...", built once per enumeration.
template <class E>
const char* enum_doc() {
  // A function-local static, built on the first call for each E; the string lives until program
  // exit, so the returned c_str pointer stays valid for the class docstring.
  static const std::string doc = [] {
    std::string text = "A closed set of values: ";
    // Empty before the first member and ", " afterwards, so the list reads "A, B, C" with no
    // leading or trailing separator.
    const char* separator = "";
    for (const auto& member : EnumInfo<E>::members) {
      text += separator;
      text += member.name;
      separator = ", ";
    }
    return text +
           ". Members are class attributes compared by equality; int() gives the integer "
           "code and .value the code or text.";
  }();
  return doc.c_str();
}

template <class E>
void bind_enum(nb::module_& m) {
  using Box = EnumBox<E>;
  using Info = EnumInfo<E>;
  auto cls = add_class<Box>(m, Info::class_name, enum_doc<E>());

  def_readonly(cls, "value", [](const Box& self) -> nb::object {
    const EnumMember<E>* member = find_member(self.code);
    // Members that carry text report it, such as "UTC"; the others report their integer code.
    if (member->text != nullptr) return nb::str(member->text);
    return nb::int_(static_cast<int>(self.code));
  }, "The member's text (\"UTC\", \"TEME\", ...) or its integer code.");
  cls.def("__int__", [](const Box& self) { return static_cast<int>(self.code); });
  cls.def("__repr__", [](const Box& self) {
    return std::string(Info::class_name) + "." + find_member(self.code)->name;
  });
  cls.def("__str__", [](const Box& self) {
    return std::string(Info::class_name) + "." + find_member(self.code)->name;
  });
  cls.def("__eq__", [](const Box& self, nb::handle other) -> nb::object {
    // NotImplemented for an operand of another type lets Python try the reflected method and then
    // fall back to identity, so comparing a member with an int or a string gives False instead of
    // raising.
    if (!nb::isinstance<Box>(other)) return nb::borrow(Py_NotImplemented);
    return nb::bool_(nb::inst_ptr<Box>(other)->code == self.code);
  });
  cls.def("__ne__", [](const Box& self, nb::handle other) -> nb::object {
    if (!nb::isinstance<Box>(other)) return nb::borrow(Py_NotImplemented);
    return nb::bool_(nb::inst_ptr<Box>(other)->code != self.code);
  });
  // Every ordering operator returns NotImplemented, so <, <=, > and >= between members raise
  // TypeError.
  for (const char* op : {"__lt__", "__le__", "__gt__", "__ge__"}) {
    cls.def(op, [](const Box&, nb::handle) { return nb::borrow(Py_NotImplemented); });
  }
  // Setting __hash__ to None makes members unhashable, so they cannot be set elements or dict
  // keys.
  cls.attr("__hash__") = nb::none();
  for (const auto& member : Info::members) {
    // Each member becomes a class attribute named after it, holding its own Box with that member's
    // code.
    cls.attr(member.name) = nb::cast(Box{member.code}, nb::rv_policy::move);
  }
}

}  // namespace qv::py
