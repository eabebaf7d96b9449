/*
 * Makes the NumPy arrays and pandas frames that the bindings return. new_array sends float64 and
 * uint8 arrays of at least kCachedFromBytes through cached_array, which takes a huge-page-aligned
 * block from the process-wide BlockCache and ties it to the array with a capsule; when Python
 * frees the array, the capsule's deleter gives the block back for the next large array of the same
 * rounded size. Other arrays come from numpy.empty, their data pointer read from the array
 * interface. records_array packs column lists into a structured array, and data_frame and
 * utc_data_frame wrap that in a DataFrame.
 */
#include "lib/python/numpy_arrays.h"

#include "lib/python/errors.h"

#include <nanobind/ndarray.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace qv::py {
namespace {

// Large result arrays (a catalog's states) reuse the memory of arrays that
// Python has released: a repeated catalog call then writes into pages that
// are already mapped, where fresh ones would be faulted in and zeroed by the
// kernel (measured at a third of a 1000 x 1441 propagation on one thread).
// At most kHeldBlocks blocks and kHeldBytes bytes stay held between calls.
constexpr std::size_t kCachedFromBytes = std::size_t{16} << 20;
constexpr std::size_t kHeldBytes = std::size_t{256} << 20;
constexpr std::size_t kHeldBlocks = 2;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Block {
  void* data;
  std::size_t bytes;  // a multiple of kHugePage
};

class BlockCache {
 public:
  // Only a block of exactly `bytes` is reused. Sizes are rounded up to kHugePage before they get
  // here, so for example 17 MiB and 18 MiB requests both ask for 18 MiB and share blocks.
  void* take(std::size_t bytes) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = held_.begin(); it != held_.end(); ++it) {
        if (it->bytes == bytes) {
          void* data = it->data;
          held_bytes_ -= it->bytes;
          held_.erase(it);
          return data;
        }
      }
    }
    // aligned_alloc needs the size to be a multiple of the alignment, which the rounding in
    // cached_array guarantees.
    void* data = std::aligned_alloc(kHugePage, bytes);
    if (data == nullptr) throw std::bad_alloc();
    // Fewer, larger pages to fault in; only a hint.
    madvise(data, bytes, MADV_HUGEPAGE);
    return data;
  }

  // Evicts the oldest blocks until both limits hold. A single block larger than kHeldBytes is
  // therefore never kept, and giving it back frees every older block first.
  void give(Block block) {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_.push_back(block);
    held_bytes_ += block.bytes;
    while (held_.size() > kHeldBlocks || held_bytes_ > kHeldBytes) {
      std::free(held_.front().data);
      held_bytes_ -= held_.front().bytes;
      held_.pop_front();
    }
  }

 private:
  std::mutex mutex_;
  std::deque<Block> held_;  // oldest first
  std::size_t held_bytes_ = 0;
};

BlockCache& block_cache() {
  // Never deleted, so capsule deleters that run during interpreter shutdown still find the cache.
  static BlockCache* cache = new BlockCache;  // lives until exit, as arrays may
  return *cache;
}

// Zero means the dtype is not cached, and new_array falls back to numpy.empty.
std::size_t item_size(const std::string& dtype) {
  if (dtype == "float64") return sizeof(double);
  if (dtype == "uint8") return 1;
  return 0;
}

template <class T>
NewArray<void> cached_array(const std::vector<std::size_t>& shape, std::size_t bytes) {
  // For example, 16 MiB + 1 byte becomes 18 MiB.
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  auto* block = new Block{block_cache().take(rounded), rounded};
  // Runs when the last reference to the array goes away. It returns the block to the cache instead
  // of freeing it.
  nb::capsule owner(block, [](void* p) noexcept {
    auto* released = static_cast<Block*>(p);
    block_cache().give(*released);
    delete released;
  });
  nb::ndarray<nb::numpy, T> array(block->data, shape.size(), shape.data(), owner);
  return {nb::cast(array), block->data};
}

}  // namespace

nb::module_ numpy_module() { return nb::module_::import_("numpy"); }

NewArray<void> new_array(const std::vector<std::size_t>& shape, nb::handle dtype) {
  std::size_t count = 1;
  for (std::size_t n : shape) count *= n;
  if (nb::isinstance<nb::str>(dtype)) {
    const std::string name = nb::str(dtype).c_str();
    const std::size_t size = item_size(name);
    // For example, 2,097,152 float64 values make exactly 16 MiB and are cached, while one fewer is
    // not.
    if (size != 0 && count * size >= kCachedFromBytes) {
      // For uint8 the byte count equals the element count.
      return size == 1 ? cached_array<std::uint8_t>(shape, count)
                       : cached_array<double>(shape, count * size);
    }
  }
  nb::tuple dims = nb::steal<nb::tuple>(PyTuple_New(static_cast<Py_ssize_t>(shape.size())));
  for (std::size_t i = 0; i < shape.size(); ++i) {
    PyTuple_SET_ITEM(dims.ptr(), static_cast<Py_ssize_t>(i), PyLong_FromSize_t(shape[i]));
  }
  nb::object array = numpy_module().attr("empty")(dims, dtype);
  // The array interface serves every dtype, structured ones too.
  nb::object interface = array.attr("__array_interface__");
  // The "data" entry is a (pointer, read-only flag) pair.
  nb::tuple pointer_and_read_only = nb::borrow<nb::tuple>(interface["data"]);
  void* data = reinterpret_cast<void*>(nb::cast<std::uintptr_t>(pointer_and_read_only[0]));
  return {std::move(array), data};
}

nb::object float_record_dtype(const std::vector<const char*>& names) {
  nb::list fields;
  for (const char* name : names) fields.append(nb::make_tuple(name, "f8"));
  return numpy_module().attr("dtype")(fields);
}

nb::object records_array(const std::vector<Column>& columns) {
  nb::object np = numpy_module();
  nb::list fields;
  std::vector<nb::object> arrays;
  for (const Column& column : columns) {
    const std::string dtype = column.dtype;
    // The values are int nanoseconds, so they are built as int64 and then reinterpreted as
    // datetime64[ns] without conversion.
    if (dtype == "M8[ns]") {
      arrays.push_back(np.attr("array")(column.values, "i8").attr("view")(dtype.c_str()));
    } else {
      arrays.push_back(np.attr("array")(column.values, dtype.c_str()));
    }
    fields.append(nb::make_tuple(column.name, arrays.back().attr("dtype")));
  }
  // The row count comes from the first column.
  const std::size_t rows = columns.empty() ? 0 : nb::len(columns.front().values);
  nb::object records = np.attr("empty")(rows, np.attr("dtype")(fields));
  for (std::size_t i = 0; i < columns.size(); ++i) records[columns[i].name] = arrays[i];
  return records;
}

nb::object data_frame(nb::handle records) {
  nb::object pandas;
  try {
    pandas = nb::module_::import_("pandas");
  } catch (const nb::python_error&) {
    // Replaces pandas' own import failure with an ImportError that names the package to install.
    raise(PyExc_ImportError, "to_pandas needs pandas (pip install pandas)");
  }
  return pandas.attr("DataFrame")(records);
}

nb::object utc_data_frame(nb::handle records, const std::vector<const char*>& utc_columns) {
  nb::object frame = data_frame(records);
  for (const char* column : utc_columns) {
    // Marks the naive datetime64 values as UTC without shifting them.
    frame[column] = frame[column].attr("dt").attr("tz_localize")("UTC");
  }
  return frame;
}

}  // namespace qv::py
