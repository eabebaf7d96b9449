// Catalog screening: loads an element-set file, screens it over a window at
// a threshold on a pool of the given size, and prints one JSON object with
// the stage counts (and the pairs whose mean-element shells meet, for
// comparison), the times (wall and CPU; unfiltered too when asked), the
// sampling rate and the peak resident set. With `vs-one`, one low orbit of
// the catalog is screened against all members instead.
//
//   screening_bench FILE DAYS THRESHOLD_KM THREADS [unfiltered | vs-one]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bodies/constellation.h"
#include "events/close_approach_search.h"
#include "events/screening/sample_grid.h"
#include "lib/worker_pool.h"

namespace {

// CPU seconds of the whole process (every thread), for runs on a busy machine.
double cpu_seconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// States per second of the sampling that the screening runs on.
double sampling_rate(qv::Constellation& constellation, double start_day, double days) {
  std::vector<saal::Key> keys;
  for (const auto& [key, satellite] : constellation.members()) {
    if (satellite->has_propagator()) keys.push_back(satellite->propagator()->tle().key());
  }
  const auto grid = qv::screening::SampleGrid::over(start_day, start_day + days, 60.0 / 86400.0);
  qv::screening::SampleBlock block(keys);
  const auto t0 = std::chrono::steady_clock::now();
  for (std::size_t first = 0; first < grid.intervals(); first += 60) {
    block.fill(grid, first, std::min(first + 60, grid.intervals()));
  }
  return static_cast<double>(keys.size() * grid.count) / seconds_since(t0);
}

// Pairs whose mean-element shells (periapsis to apoapsis) come within the
// threshold: what a shell test on mean elements would keep.
std::size_t mean_shell_pairs(qv::Constellation& constellation, double threshold_km) {
  std::vector<std::pair<double, double>> shells;
  for (const auto& [key, satellite] : constellation.members()) {
    if (satellite->periapsis()) shells.emplace_back(*satellite->periapsis(), *satellite->apoapsis());
  }
  std::sort(shells.begin(), shells.end());
  std::size_t pairs = 0;
  for (std::size_t i = 0; i < shells.size(); ++i) {
    const auto last = std::upper_bound(shells.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       shells.end(),
                                       std::make_pair(shells[i].second + threshold_km, HUGE_VAL));
    pairs += static_cast<std::size_t>(last - shells.begin()) - i - 1;
  }
  return pairs;
}

// The member in a low orbit (apoapsis below 7 300 km) with the smallest
// catalogue number: the same one every run, whatever the map order.
qv::Satellite* first_low_orbit(qv::Constellation& constellation) {
  qv::Satellite* found = nullptr;
  for (const auto& [key, satellite] : constellation.members()) {
    if (!satellite->periapsis() || !(*satellite->apoapsis() < 7300.0)) continue;
    const auto number = satellite->propagator()->tle().norad_id();
    if (found == nullptr || number < found->propagator()->tle().norad_id()) found = satellite;
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s FILE DAYS THRESHOLD_KM THREADS [unfiltered]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const double days = std::atof(argv[2]);
  const double threshold = std::atof(argv[3]);
  if (!qv::pool::create(static_cast<std::size_t>(std::atoi(argv[4])))) return 2;
  saal::SetAllKeyMode(1);  // as the extension runs: copies of a set may coexist
  const bool unfiltered = argc > 5 && std::string(argv[5]) == "unfiltered";
  const bool vs_one = argc > 5 && std::string(argv[5]) == "vs-one";

  auto loaded = qv::TLECatalog::from_tle_file(path);
  if (!loaded) {
    std::fprintf(stderr, "%s\n", loaded.message().c_str());
    return 1;
  }
  auto constellation = qv::Constellation::from_tle_catalog(*loaded);
  const qv::Epoch start{28103.0, qv::TimeSystem::UTC};  // 2026-12-10T00:00 UTC
  const qv::Epoch end{start.days_since_1950 + days, qv::TimeSystem::UTC};

  if (vs_one) {
    qv::Satellite* primary = first_low_orbit(constellation);
    if (primary == nullptr) return 1;
    qv::Satellite sat = *primary;
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = cpu_seconds();
    auto report = qv::ca_report_vs_one(constellation, sat, start, end, threshold);
    const double seconds = seconds_since(t0);
    const double cpu = cpu_seconds() - cpu0;
    if (!report) return 1;
    std::size_t mean_survivors = 0;
    for (const auto& [key, satellite] : constellation.members()) {
      if (!satellite->periapsis()) continue;
      mean_survivors += *satellite->periapsis() - threshold <= *sat.apoapsis() &&
                        *sat.periapsis() - threshold <= *satellite->apoapsis();
    }
    std::printf("{\"objects\": %zu, \"shell_pairs\": %zu, \"mean_shell_pairs\": %zu, "
                "\"records\": %zu, \"vs_one_s\": %.3f, \"vs_one_cpu_s\": %.3f}\n",
                constellation.members().size(), report->counts->shell_pairs, mean_survivors,
                report->close_approaches.size(), seconds, cpu);
    return 0;
  }
  // One run as a user makes it: the members' 10-minute ephemerides are
  // built and cached on the way.
  qv::screening::Counts counts;
  auto t0 = std::chrono::steady_clock::now();
  const double cpu0 = cpu_seconds();
  auto filtered = qv::ca_report_vs_many(constellation, start, end, threshold, {}, &counts);
  const double filtered_s = seconds_since(t0);
  const double filtered_cpu_s = cpu_seconds() - cpu0;
  double unfiltered_s = -1.0;
  bool same = true;
  if (unfiltered) {
    qv::screening::Options options;
    options.broad_phase = false;
    t0 = std::chrono::steady_clock::now();
    auto all = qv::ca_report_vs_many(constellation, start, end, threshold, options);
    unfiltered_s = seconds_since(t0);
    const auto& x = all.value().close_approaches;
    const auto& y = filtered.value().close_approaches;
    same = x.size() == y.size();
    for (std::size_t i = 0; same && i < x.size(); ++i) {
      same = x[i].primary_id == y[i].primary_id && x[i].secondary_id == y[i].secondary_id &&
             x[i].epoch.days_since_1950 == y[i].epoch.days_since_1950 &&
             x[i].distance == y[i].distance;
    }
  }
  const double rate = sampling_rate(constellation, start.days_since_1950, days);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "{\"objects\": %zu, \"shell_pairs\": %zu, \"mean_shell_pairs\": %zu, \"visits\": %zu, \"candidate_pairs\": %zu, "
      "\"candidate_intervals\": %zu, \"brackets\": %zu, \"approaches\": %zu, "
      "\"records\": %zu, \"filtered_s\": %.3f, \"filtered_cpu_s\": %.3f, \"unfiltered_s\": %.3f, "
      "\"same_records\": %s, \"sampling_states_per_s\": %.0f, \"peak_rss_mb\": %.1f}\n",
      counts.targets, counts.shell_pairs, mean_shell_pairs(constellation, threshold), counts.visits, counts.candidate_pairs, counts.candidate_intervals,
      counts.brackets, counts.approaches, filtered.value().close_approaches.size(),
      filtered_s, filtered_cpu_s, unfiltered_s, same ? "true" : "false", rate,
      static_cast<double>(usage.ru_maxrss) / 1024.0);
  return filtered ? 0 : 1;
}
