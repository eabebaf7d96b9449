// Element sets entered into the layer's SGP4 table for the length of one
// bulk call. Entries are counted per key, so calls that share sets (from
// several threads at once) enter each set once and the last one out removes
// it; a set already in the table by other means is used and left there.
#pragma once

#include <cstdint>
#include <vector>

namespace qv {

class Sgp4Leases {
 public:
  Sgp4Leases() = default;
  Sgp4Leases(const Sgp4Leases&) = delete;
  Sgp4Leases& operator=(const Sgp4Leases&) = delete;
  ~Sgp4Leases();

  // The SGP4 key of the element set under `tle_key` (the same key), or 0
  // when SGP4 refuses the set.
  std::int64_t acquire(std::int64_t tle_key);

 private:
  std::vector<std::int64_t> held_;
};

}  // namespace qv
