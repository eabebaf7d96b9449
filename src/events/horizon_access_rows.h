// The order in which a horizon access report is read as a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "events/horizon_access.h"
#include "lib/result.h"

namespace qv {

struct HorizonAccessRow {
  std::size_t record = 0;  // index into the report's accesses
  // UTC nanoseconds since 1970-01-01 of the window's three views.
  std::int64_t rise_unix_ns = 0;
  std::int64_t culmination_unix_ns = 0;
  std::int64_t set_unix_ns = 0;
};

// One row per access, by rise, then the satellite's catalogue number, then
// the satellite's and the site's ids: an order that does not depend on the
// map order the search ran in. Fails when a time has no UTC reading (a UT1
// or TT window).
Result<std::vector<HorizonAccessRow>> horizon_access_rows(
    const std::vector<HorizonAccess>& accesses);

}  // namespace qv
