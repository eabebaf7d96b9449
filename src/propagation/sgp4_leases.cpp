/*
 * Counts SGP4 table entries per element-set key across all Sgp4Leases objects. A process-wide map,
 * guarded by one mutex, records how many leases hold each key. acquire either adds a count or
 * enters the set into SGP4. The destructor drops each count its lease took and removes the set
 * from SGP4 when its count reaches zero.
 */
#include "propagation/sgp4_leases.h"

#include <mutex>
#include <unordered_map>

#include "saal/saal.h"

namespace qv {
namespace {

std::mutex g_mutex;
std::unordered_map<std::int64_t, int>& counts() {
  static std::unordered_map<std::int64_t, int> table;
  return table;
}

// Whether the SGP4 table holds `key`: a batch of no times looks the key up
// and does nothing else.
bool in_sgp4_table(std::int64_t key) {
  return saal::Sgp4PropDs50UtcBatch(key, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr) == 0;
}

}  // namespace

std::int64_t Sgp4Leases::acquire(std::int64_t tle_key) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  auto found = counts().find(tle_key);
  if (found != counts().end()) {
    ++found->second;
  } else if (saal::Sgp4InitSat(tle_key) == 0) {
    counts().emplace(tle_key, 1);
  } else {
    // Init refused: a key the table already holds is returned for use but gets no count and is not
    // added to held_, so this lease never removes it.
    return in_sgp4_table(tle_key) ? tle_key : 0;
  }
  held_.push_back(tle_key);
  return tle_key;
}

Sgp4Leases::~Sgp4Leases() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  for (const std::int64_t key : held_) {
    auto found = counts().find(key);
    // Every key in held_ was counted by acquire under this same mutex, so the entry is still
    // present here.
    if (--found->second == 0) {
      saal::Sgp4RemoveSat(key);
      counts().erase(found);
    }
  }
}

}  // namespace qv
