/*
 * Converts each record's time to UTC nanoseconds since 1970 and stable-sorts row indices by time,
 * catalogue numbers and ids. The first time with no UTC reading fails the whole conversion.
 * Records equal on every key keep their input order.
 */
#include "events/close_approach_rows.h"

#include <algorithm>
#include <tuple>

#include "time/unix_time.h"

namespace qv {

Result<std::vector<CloseApproachRow>> close_approach_rows(
    const std::vector<CloseApproach>& records) {
  std::vector<CloseApproachRow> rows;
  rows.reserve(records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    auto ns = unix_ticks(records[k].epoch, kNanosecondsPerDay);
    if (!ns) return ns.error();
    rows.push_back({k, *ns});
  }
  const auto key = [&](const CloseApproachRow& row) {
    const CloseApproach& c = records[row.record];
    return std::tie(row.tca_unix_ns, c.primary_norad_id, c.secondary_norad_id, c.primary_id,
                    c.secondary_id);
  };
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const CloseApproachRow& a, const CloseApproachRow& b) {
                     return key(a) < key(b);
                   });
  return rows;
}

}  // namespace qv
