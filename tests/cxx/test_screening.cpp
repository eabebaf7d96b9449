// The broad phase of the catalog screening drops only pairs the unfiltered
// search would drop too: both give the same records, in the same order, on
// the example catalog; its single-precision chord test passes every pair
// the double-precision bound passes; and the screening leaves no key behind.
// The search's records themselves are held to a brute-force `sgp4`
// reference on designed encounters in tests/test_close_approach.py.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bodies/constellation.h"
#include "check.h"
#include "events/close_approach_search.h"
#include "events/screening/near_chords.h"
#include "events/screening/pair_search.h"
#include "saal/saal.h"
#include "sgp4_sets.h"

using namespace qv;

namespace {

Constellation example_catalog() {
  saal::SetAllKeyMode(1);
  auto loaded = TLECatalog::from_tle_file(QUORVANE_SOURCE_DIR "/examples/data/catalog_2000.tle");
  CHECK(loaded.ok());
  return Constellation::from_tle_catalog(*loaded);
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

// Whether the single-precision test marks the pair of chords a and b, each
// {start, end} with its reach from `grow_km`.
bool marked(const std::array<double, 6>& a, const std::array<double, 6>& b, double grow_a,
            double grow_b) {
  constexpr std::size_t kColumns = 2 + screening::kNearChordsBlock;
  std::array<std::array<float, kColumns>, 7> column{};
  for (int i = 0; i < 6; ++i) {
    column[i][0] = static_cast<float>(a[i]);
    column[i][1] = static_cast<float>(b[i]);
  }
  auto magnitude = [](const std::array<double, 6>& c) {
    double m = 0.0;
    for (double x : c) m = std::max(m, std::fabs(x));
    return m;
  };
  column[6][0] = screening::near_chord_reach(grow_a, magnitude(a));
  column[6][1] = screening::near_chord_reach(grow_b, magnitude(b));
  const screening::ChordColumns c{column[0].data(), column[1].data(), column[2].data(),
                                  column[3].data(), column[4].data(), column[5].data(),
                                  column[6].data()};
  std::array<std::uint8_t, kColumns> mark{};
  screening::mark_near_chords(c, 0, 2, mark.data());
  return mark[0] == 1;
}

}  // namespace

TEST(single_precision_chord_test_passes_every_pair_the_bound_passes) {
  // Chords of a minute in low, geostationary and lunar-distance orbits, the
  // second placed so that the double-precision bound lands just under or
  // over the threshold.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (const double radius : {6600.0, 7000.0, 42164.0, 400000.0}) {
    const double speed = std::sqrt(398600.8 / radius);
    for (int trial = 0; trial < 20000; ++trial) {
      std::array<double, 6> a{}, b{};
      double velocity_a[3], velocity_b[3], offset[3];
      for (int i = 0; i < 3; ++i) {
        a[i] = radius * unit(random) / std::sqrt(3.0);
        velocity_a[i] = speed * unit(random);
        velocity_b[i] = speed * unit(random);
        offset[i] = 50.0 * unit(random);
      }
      for (int i = 0; i < 3; ++i) {
        a[3 + i] = a[i] + 60.0 * velocity_a[i];
        b[i] = a[i] + offset[i];
        b[3 + i] = b[i] + 60.0 * velocity_b[i];
      }
      const double error_a = 4.5 * std::fabs(unit(random)), error_b = 4.5 * std::fabs(unit(random));
      const double bound =
          screening::chord_distance_lower_bound(a.data(), a.data() + 3, error_a, b.data(),
                                                b.data() + 3, error_b);
      // A threshold a hair above the bound: the bound passes the pair.
      const double threshold = std::max(bound, 0.0) * (1.0 + 1e-15) + 1e-12;
      if (bound < threshold) {
        CHECK(marked(a, b, error_a + 0.5 * threshold, error_b + 0.5 * threshold));
      }
      // A threshold well below the bound: the single-precision test drops it.
      const double slack = 1e-5 * radius + 0.01;
      if (bound > 2.0 * slack) {
        const double low = bound - 2.0 * slack;
        CHECK(!marked(a, b, error_a + 0.5 * low, error_b + 0.5 * low));
      }
    }
  }
}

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
  {
    // A report keeps copies of its approaches' element sets while it lives.
    auto report = ca_report_vs_many(constellation, Epoch{28103.0, TimeSystem::UTC},
                                    Epoch{28103.01, TimeSystem::UTC}, 5.0);
    CHECK(report.ok());
  }
  CHECK(saal::TleGetCount() == tles && saal::Sgp4GetCount() == sgp4);
}

namespace {

// The smallest and largest radius (km) of a satellite's usable states at
// `step_s` over a window, by the batch path; false when none is usable.
bool sampled_radius(saal::Key key, double start, double end, double step_s, double& lo,
                    double& hi) {
  std::vector<double> days;
  for (double t = start; t <= end; t += step_s / 86400.0) days.push_back(t);
  const std::size_t n = days.size();
  std::vector<double> states(6 * n);
  std::vector<int> errors(n);
  (void)saal::Sgp4PropDs50UtcBatchStates(key, static_cast<int>(n), days.data(), states.data(),
                                         errors.data());
  lo = HUGE_VAL, hi = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (errors[i] != 0) continue;
    const double r = std::hypot(states[6 * i], states[6 * i + 1], states[6 * i + 2]);
    lo = std::min(lo, r), hi = std::max(hi, r);
  }
  return hi > 0.0;
}

}  // namespace

TEST(radius_range_holds_every_sampled_state) {
  // The example catalog over one and over seven days, and sets chosen to
  // break it: high eccentricity, both resonances, low-inclination deep
  // space, a set decaying within a day, and a GEO set a month old.
  const auto& designed = sgp4_test_sets::kSets;
  struct Window {
    saal::Key key;
    double start, end;
  };
  std::vector<Window> windows;
  Constellation constellation = example_catalog();
  for (const auto& [id, satellite] : constellation.members()) {
    const saal::Key key = satellite->propagator()->tle().key();
    windows.push_back({key, 28103.0, 28104.0});
    if (windows.size() % 10 == 0) windows.push_back({key, 28103.0, 28110.0});
  }
  for (const auto& lines : designed) {
    double xa[64];
    char xs[saal::kTextBufferSize] = {};
    saal::TleLinesToArray(lines[0], lines[1], xa, xs);
    const saal::Key key = saal::TleAddSatFrArray(xa, xs);
    CHECK(saal::Sgp4InitSat(key) == 0 || lines[0][2] == '2');
    const double epoch = xa[saal::XA_TLE_EPOCH];
    windows.push_back({key, epoch - 1.0, epoch + 1.0});
    windows.push_back({key, epoch + 30.0, epoch + 33.0});
  }
  int bounded = 0;
  for (const Window& w : windows) {
    double range[2], lo, hi;
    CHECK(saal::Sgp4RadiusRange(w.key, w.start, w.end, range) == 0);
    if (!sampled_radius(w.key, w.start, w.end, 10.0, lo, hi)) continue;
    CHECK(range[0] <= lo && hi <= range[1]);
    bounded += std::isfinite(range[1]) ? 1 : 0;
  }
  // Bounds that hold by being infinite would be no use.
  CHECK(bounded + 4 >= static_cast<int>(windows.size()));
}
