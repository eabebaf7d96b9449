// The order in which a close-approach report is read as a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "events/close_approach.h"
#include "lib/result.h"

namespace qv {

struct CloseApproachRow {
  std::size_t record = 0;     // index into the report's records
  std::int64_t tca_unix_ns = 0;  // UTC nanoseconds since 1970-01-01
};

// One row per record, by time of closest approach, then the primary's and
// the secondary's catalogue numbers, then their ids: an order that does not
// depend on the map order the screening ran in. Fails when a time has no
// UTC reading (a UT1 or TT window).
Result<std::vector<CloseApproachRow>> close_approach_rows(
    const std::vector<CloseApproach>& records);

}  // namespace qv
