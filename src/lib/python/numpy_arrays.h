// NumPy arrays made and read by the bindings.
#pragma once

#include <nanobind/nanobind.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qv::py {

namespace nb = nanobind;

// The numpy module, imported on first use.
nb::module_ numpy_module();

template <class T>
struct NewArray {
  nb::object array;
  T* data;
};

// A new C-ordered array of `shape` and `dtype` (anything numpy.dtype()
// takes) with contents unset: the caller fills every entry. Large float64
// and uint8 arrays take memory released by earlier ones (see the .cpp).
NewArray<void> new_array(const std::vector<std::size_t>& shape, nb::handle dtype);

template <class T>
NewArray<T> new_array(const std::vector<std::size_t>& shape, nb::handle dtype) {
  NewArray<void> made = new_array(shape, dtype);
  return {std::move(made.array), static_cast<T*>(made.data)};
}

template <class T>
NewArray<T> new_array(const std::vector<std::size_t>& shape, const char* dtype) {
  return new_array<T>(shape, nb::str(dtype));
}

// A structured dtype of float64 fields named `names`, packed in that order.
nb::object float_record_dtype(const std::vector<const char*>& names);

// One column of a table of records: `dtype` as numpy.dtype() takes it
// ("i4", "f8"), "str" for text as wide as its longest value, or "M8[ns]" for
// values given as int nanoseconds since 1970-01-01.
struct Column {
  const char* name;
  const char* dtype;
  nb::list values;
};

// A value of a text column.
inline nb::str column_text(const std::string& s) { return nb::str(s.data(), s.size()); }

// A structured array of the columns in order, one record per row.
nb::object records_array(const std::vector<Column>& columns);

// pandas.DataFrame(records); ImportError naming the package when pandas is
// not installed.
nb::object data_frame(nb::handle records);

// data_frame(records) with the datetime64 `utc_columns` marked as UTC.
nb::object utc_data_frame(nb::handle records, const std::vector<const char*>& utc_columns);

}  // namespace qv::py
