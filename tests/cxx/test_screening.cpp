// The broad phase of the catalog screening drops only pairs the unfiltered
// search would drop too: both give the same records, in the same order, on
// the example catalog; and the screening leaves no key behind. The search's
// records themselves are held to a brute-force `sgp4` reference on designed
// encounters in tests/test_close_approach.py.
#include <string>
#include <variant>

#include "bodies/constellation.h"
#include "check.h"
#include "events/close_approach_search.h"
#include "saal/saal.h"

using namespace qv;

namespace {

Constellation example_catalog() {
  saal::SetAllKeyMode(1);
  auto loaded = TLECatalog::from_tle_file(QUORVANE_SOURCE_DIR "/examples/data/catalog_2000.tle");
  CHECK(std::holds_alternative<TLECatalog>(loaded));
  return Constellation::from_tle_catalog(std::get<TLECatalog>(loaded));
}

bool same_records(const CloseApproachReport& x, const CloseApproachReport& y) {
  if (x.close_approaches.size() != y.close_approaches.size()) return false;
  for (std::size_t i = 0; i < x.close_approaches.size(); ++i) {
    const CloseApproach& a = x.close_approaches[i];
    const CloseApproach& b = y.close_approaches[i];
    if (a.primary_id != b.primary_id || a.secondary_id != b.secondary_id ||
        a.epoch.days_since_1950 != b.epoch.days_since_1950 || a.distance != b.distance) {
      return false;
    }
  }
  return true;
}

}  // namespace

TEST(filtered_screening_gives_the_unfiltered_records) {
  Constellation constellation = example_catalog();
  const Epoch start{28103.0, TimeSystem::UTC};  // 2026-12-10T00:00 UTC
  const Epoch end{28103.125, TimeSystem::UTC};
  screening::Counts counts;
  auto filtered = ca_report_vs_many(constellation, start, end, 5.0, {}, &counts);
  screening::Options unfiltered_options;
  unfiltered_options.broad_phase = false;
  auto unfiltered = ca_report_vs_many(constellation, start, end, 5.0, unfiltered_options);
  CHECK(filtered.ok() && unfiltered.ok());
  CHECK(!filtered.value().close_approaches.empty());
  CHECK(same_records(filtered.value(), unfiltered.value()));
  CHECK(counts.visits < counts.shell_pairs * 180 / 10);
  CHECK(counts.approaches == filtered.value().close_approaches.size());
}

TEST(screening_leaves_the_tables_as_it_found_them) {
  Constellation constellation = example_catalog();
  const int tles = saal::TleGetCount();
  const int sgp4 = saal::Sgp4GetCount();
  auto report = ca_report_vs_many(constellation, Epoch{28103.0, TimeSystem::UTC},
                                  Epoch{28103.01, TimeSystem::UTC}, 5.0);
  CHECK(report.ok());
  CHECK(saal::TleGetCount() == tles && saal::Sgp4GetCount() == sgp4);
}
