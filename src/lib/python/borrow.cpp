#include "lib/python/borrow.h"

#include <algorithm>
#include <vector>

#include <Python.h>

#include "lib/python/errors.h"

namespace qv::py::borrow {
namespace {

struct Hold {
  const void* object;
  bool exclusive;
};

// Every hold of every call in progress; a handful at a time. Leaked on
// purpose: calls may still release holds while the interpreter shuts down.
std::vector<Hold>& holds() {
  static auto* all = new std::vector<Hold>();
  return *all;
}

// The strongest hold on `object`: 0 none, 1 shared, 2 exclusive.
int held_as(const void* object) {
  int strongest = 0;
  for (const Hold& h : holds()) {
    if (h.object == object) strongest = std::max(strongest, h.exclusive ? 2 : 1);
  }
  return strongest;
}

}  // namespace

void check_read(const void* object) {
  if (!holds().empty() && held_as(object) == 2) raise(PyExc_RuntimeError, "Already mutably borrowed");
}

void check_write(const void* object) {
  if (!holds().empty() && held_as(object) != 0) raise(PyExc_RuntimeError, "Already borrowed");
}

void Held::shared(const void* object) {
  check_read(object);
  hold(object, false);
}

void Held::exclusive(const void* object) {
  check_write(object);
  hold(object, true);
}

void Held::hold(const void* object, bool exclusive) {
  holds().push_back({object, exclusive});
  if (count_ < kInPlace) {
    in_place_[count_++] = {object, exclusive};
  } else {
    more_.emplace_back(object, exclusive);
  }
}

Held::~Held() {
  std::vector<Hold>& all = holds();
  // The last matching hold is ours or one just like it; releasing in
  // reverse finds it at the end unless another call held since.
  auto release = [&](const std::pair<const void*, bool>& mine) {
    for (std::size_t j = all.size(); j-- > 0;) {
      if (all[j].object == mine.first && all[j].exclusive == mine.second) {
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(j));
        return;
      }
    }
  };
  for (auto it = more_.rbegin(); it != more_.rend(); ++it) release(*it);
  for (std::size_t i = count_; i-- > 0;) release(in_place_[i]);
}

}  // namespace qv::py::borrow
