/*
 * Turns a report's accesses into table rows, each holding its access's index and the rise,
 * culmination and set times as UTC nanoseconds since 1970, and sorts them into a fixed reading
 * order.
 */
#include "events/horizon_access_rows.h"

#include <algorithm>
#include <tuple>

#include "time/unix_time.h"

namespace qv {

Result<std::vector<HorizonAccessRow>> horizon_access_rows(
    const std::vector<HorizonAccess>& accesses) {
  std::vector<HorizonAccessRow> rows;
  rows.reserve(accesses.size());
  for (std::size_t k = 0; k < accesses.size(); ++k) {
    const HorizonAccess& a = accesses[k];
    HorizonAccessRow row{k};
    for (auto [view, ns] : {std::pair{&a.start, &row.rise_unix_ns},
                            std::pair{&a.culmination, &row.culmination_unix_ns},
                            std::pair{&a.end, &row.set_unix_ns}}) {
      // A single time without a UTC reading aborts the whole conversion, returning that error and
      // no rows.
      auto ticks = unix_ticks(view->epoch, kNanosecondsPerDay);
      if (!ticks) return ticks.error();
      *ns = *ticks;
    }
    rows.push_back(row);
  }
  // The key reaches the access through row.record, so each row's record must stay a valid index
  // into accesses.
  const auto key = [&](const HorizonAccessRow& row) {
    const HorizonAccess& a = accesses[row.record];
    return std::tie(row.rise_unix_ns, a.satellite_norad_id, a.satellite_id, a.observatory_id);
  };
  // Stable, so accesses with equal keys keep their input order.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const HorizonAccessRow& x, const HorizonAccessRow& y) {
                     return key(x) < key(y);
                   });
  return rows;
}

}  // namespace qv
