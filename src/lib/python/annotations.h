// Python annotations for C++ parameter and result types, as signatures show
// them: float, int, str, the bound classes and enumerations, `T | None`,
// `Sequence[T]` for sequence arguments and `list[T]` for returned lists.
#pragma once

#include <nanobind/nanobind.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lib/python/enum_casters.h"
#include "lib/saal_text.h"

namespace qv::py {

namespace nb = nanobind;

namespace annotation {
nb::object any();
nb::object builtin(PyTypeObject* type);
nb::object optional_of(nb::handle type);
nb::object sequence_of(nb::handle type);
nb::object list_of(nb::handle type);
nb::object dict_of(nb::handle key, nb::handle value);
nb::object tuple_of(nb::handle items);
}  // namespace annotation

// Declared ahead so that annotate can name Annotation before the primary template and its
// specialisations below.
template <class T>
struct Annotation;

// Input (argument) or output (result) position.
template <class T>
nb::object annotate(bool input) {
  // Const and reference qualifiers are stripped, so a `const std::vector<T>&` parameter resolves
  // to the vector specialisation; the position flag is passed down unchanged to nested types.
  return Annotation<std::remove_cvref_t<T>>::get(input);
}

template <class T>
struct Annotation {
  // The branch is chosen at compile time. bool is tested before the integral types because bool is
  // itself integral. Enumerations are shown through their EnumBox class, other classes not derived
  // from nb::handle through their bound class, and whatever remains is typing.Any. The position
  // flag plays no part at this level.
  static nb::object get(bool) {
    if constexpr (std::is_void_v<T>) {
      return nb::none();
    } else if constexpr (std::is_same_v<T, bool>) {
      return annotation::builtin(&PyBool_Type);
    } else if constexpr (std::is_integral_v<T>) {
      return annotation::builtin(&PyLong_Type);
    } else if constexpr (std::is_floating_point_v<T>) {
      return annotation::builtin(&PyFloat_Type);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, SaalText> ||
                         std::is_same_v<T, nb::str>) {
      return annotation::builtin(&PyUnicode_Type);
    } else if constexpr (std::is_same_v<T, nb::list>) {
      return annotation::builtin(&PyList_Type);
    } else if constexpr (std::is_same_v<T, nb::dict>) {
      return annotation::builtin(&PyDict_Type);
    } else if constexpr (std::is_same_v<T, nb::tuple>) {
      return annotation::builtin(&PyTuple_Type);
    } else if constexpr (std::is_enum_v<T>) {
      return class_or_any(nb::type<EnumBox<T>>());
    } else if constexpr (std::is_class_v<T> && !std::is_base_of_v<nb::handle, T>) {
      return class_or_any(nb::type<T>());
    } else {
      return annotation::any();
    }
  }

 private:
  static nb::object class_or_any(nb::handle type) {
    // A class nanobind has not bound gives an invalid handle and is then shown as Any instead of
    // failing.
    return type.is_valid() ? nb::borrow(type) : annotation::any();
  }
};

template <class T>
struct Annotation<std::optional<T>> {
  // For example, optional<int> reads `int | None`; an optional whose inner type reads Any stays
  // Any, since optional_of leaves Any unchanged.
  static nb::object get(bool input) { return annotation::optional_of(annotate<T>(input)); }
};

template <class T>
nb::object sequence_annotation(bool input) {
  nb::object item = annotate<T>(input);
  // Arguments accept any sequence and so read Sequence[T], while results are lists and read
  // list[T]. For example, vector<double> reads Sequence[float] as an argument and list[float] as a
  // result.
  return input ? annotation::sequence_of(item) : annotation::list_of(item);
}

template <class T, class A>
struct Annotation<std::vector<T, A>> {
  static nb::object get(bool input) { return sequence_annotation<T>(input); }
};

template <class T, std::size_t N>
struct Annotation<std::array<T, N>> {
  static nb::object get(bool input) { return sequence_annotation<T>(input); }
};

template <class... T>
struct Annotation<std::tuple<T...>> {
  static nb::object get(bool input) {
    // Each element is annotated in the same position, so tuple<int, std::string> reads tuple[int,
    // str].
    return annotation::tuple_of(nb::make_tuple(annotate<T>(input)...));
  }
};

template <class A, class B>
struct Annotation<std::pair<A, B>> {
  static nb::object get(bool input) {
    return annotation::tuple_of(nb::make_tuple(annotate<A>(input), annotate<B>(input)));
  }
};

template <class K, class V, class... Rest>
struct Annotation<std::map<K, V, Rest...>> {
  static nb::object get(bool input) {
    // Ordered and unordered maps both read dict[K, V] in either position.
    return annotation::dict_of(annotate<K>(input), annotate<V>(input));
  }
};

template <class K, class V, class... Rest>
struct Annotation<std::unordered_map<K, V, Rest...>> {
  static nb::object get(bool input) {
    return annotation::dict_of(annotate<K>(input), annotate<V>(input));
  }
};

}  // namespace qv::py
