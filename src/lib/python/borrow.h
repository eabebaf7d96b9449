// Borrowing of bound objects for the length of a call. A call holds
// pointers into the objects it was given while Python code may run: a
// progress callback, a logging handler, a finaliser, another thread while
// the interpreter lock is released. Such code finds them borrowed: reading
// an object held for modification raises RuntimeError "Already mutably
// borrowed", modifying one held at all raises "Already borrowed".
//
// Every binding helper of binding.h holds its reference arguments (self
// included) for the call, shared when const, exclusive otherwise, and checks
// copies and property access; code that binds directly with nanobind holds
// what it uses with a Held.
//
// The record is process-wide and touched only by threads holding the
// interpreter lock; with no call in progress a check is one comparison.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace qv::py::borrow {

// Raise unless the object may be read (copied, queried) now.
void check_read(const void* object);
// Raise unless the object may be modified now.
void check_write(const void* object);

// Objects held by one call, released (in any order relative to other
// calls' holds) when it ends.
class Held {
 public:
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held();

  // Check as check_read / check_write, then hold the object.
  void shared(const void* object);
  void exclusive(const void* object);

 private:
  void hold(const void* object, bool exclusive);

  // A call's arguments fit in place; collections go on in `more_`.
  static constexpr std::size_t kInPlace = 8;
  std::array<std::pair<const void*, bool>, kInPlace> in_place_{};
  std::size_t count_ = 0;
  std::vector<std::pair<const void*, bool>> more_;
};

}  // namespace qv::py::borrow
