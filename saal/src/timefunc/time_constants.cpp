/*
 * Builds and serves the table of TAI-UTC, UT1-UTC and polar motion that the time operations read.
 * make_time_constants joins a fixed list of pre-1972 drift segments with the caller's leap steps,
 * then fills each Earth-orientation record's UT1-TAI from those segments, so segments must exist
 * before records are processed. One immutable table is published through a shared pointer with a
 * generation count, and each thread caches the pointer it last fetched in a thread-local slot. The
 * lookups binary-search segments or records, interpolate linearly inside the span and hold or
 * extrapolate the end values outside it.
 */
#include "time_constants.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "default_time_constants.h"
#include "saal/earth_models.h"

namespace saal::detail {
namespace {

// UTC from 1960 to 1972: TAI-UTC = offset + rate * (MJD - reference MJD),
// the published history of the UTC steps and frequency offsets.
struct DriftSegment {
  // start_mjd and reference_mjd are MJD values; make_time_constants turns them into day counts
  // since 1950.
  double start_mjd, offset_s, reference_mjd, rate_s_per_day;
};
// Each segment's offset holds from its start until the next one's start; the last runs on to the
// first leap step dated 1972 or later.
constexpr DriftSegment kUtcBefore1972[] = {
    {36934, 1.4178180, 37300, 0.001296},   // 1960-01-01
    {37300, 1.4228180, 37300, 0.001296},   // 1961-01-01
    {37512, 1.3728180, 37300, 0.001296},   // 1961-08-01
    {37665, 1.8458580, 37665, 0.0011232},  // 1962-01-01
    {38334, 1.9458580, 37665, 0.0011232},  // 1963-11-01
    {38395, 3.2401300, 38761, 0.001296},   // 1964-01-01
    {38486, 3.3401300, 38761, 0.001296},   // 1964-04-01
    {38639, 3.4401300, 38761, 0.001296},   // 1964-09-01
    {38761, 3.5401300, 38761, 0.001296},   // 1965-01-01
    {38820, 3.6401300, 38761, 0.001296},   // 1965-03-01
    {38942, 3.7401300, 38761, 0.001296},   // 1965-07-01
    {39004, 3.8401300, 38761, 0.001296},   // 1965-09-01
    {39126, 4.3131700, 39126, 0.002592},   // 1966-01-01
    {39887, 4.2131700, 39126, 0.002592},   // 1968-02-01
};
// 41317 - 33281 = 8036 days since 1950, where steps take over from the drift segments.
constexpr double kSiUtcStart = 41317.0 - kDs50ToMjd;  // 1972-01-01

// start_tai is the UTC start plus TAI-UTC at that instant in days: a step at day 8036 with 10 s
// and no rate gives 8036 + 10/86400.
TaiUtcSegment make_segment(double start, double offset_s, double reference, double rate) {
  TaiUtcSegment s{start, offset_s, reference, rate, 0.0};
  s.start_tai = start + (offset_s + rate * (start - reference)) / kSecondsPerDay;
  return s;
}

// With rate 0, as for every segment built from a step, this is just the offset.
double segment_offset_s(const TaiUtcSegment& s, double utc) {
  return s.offset_s + s.rate_s_per_day * (utc - s.reference);
}

// Index of the last record dated at or before `utc`; the caller has checked
// that `utc` lies strictly inside the records' span.
std::size_t record_before(const std::vector<EopRecord>& records, double utc) {
  // upper_bound finds the first record dated after `utc`; one back is the record at or before it,
  // which is why `utc` must lie past the first record.
  const auto it = std::upper_bound(records.begin(), records.end(), utc,
                                   [](double d, const EopRecord& r) { return d < r.day; });
  return static_cast<std::size_t>(it - records.begin()) - 1;
}

// The table in force, shared: a reader keeps the table it last fetched alive
// in a per-thread slot until its next fetch, so an installed table is freed
// once every thread that read it has moved on (or ended). A generation count
// lets readers skip the lock unless a newer table was installed.
std::mutex g_mutex;
// Guarded by g_mutex; the generation is bumped under the same lock on every install.
std::shared_ptr<const TimeConstants> g_current;  // null: the built-in table
std::atomic<std::uint64_t> g_generation{0};

// Starts at generation 0 with a null table, which matches the initial global state, so a thread's
// first read takes no lock until an install has happened.
struct ReaderSlot {
  std::uint64_t generation = 0;
  std::shared_ptr<const TimeConstants> table;
};
// Holding the shared pointer here is what keeps a returned reference valid; the slot's copy is
// released when the thread ends or fetches a newer table.
thread_local ReaderSlot t_slot;

// The old table is swapped out under the lock and released after it, so freeing its vectors never
// runs while the mutex is held.
void publish(std::shared_ptr<const TimeConstants> table) {
  std::shared_ptr<const TimeConstants> previous;
  {
    const std::lock_guard<std::mutex> lock(g_mutex);
    previous = std::exchange(g_current, std::move(table));
    // Release pairs with the acquire load in current_time_constants.
    g_generation.fetch_add(1, std::memory_order_release);
  }
  // `previous` is released here, outside the lock; readers may still hold it.
}

}  // namespace

// `records` must be in increasing day order and not empty, as the lookups require.
TimeConstants make_time_constants(const std::vector<TaiUtcStep>& steps,
                                  std::vector<EopRecord> records) {
  TimeConstants tc;
  for (const auto& d : kUtcBefore1972) {
    tc.tai_utc.push_back(make_segment(d.start_mjd - kDs50ToMjd, d.offset_s,
                                      d.reference_mjd - kDs50ToMjd, d.rate_s_per_day));
  }
  for (const auto& step : steps) {
    // Earlier steps are skipped because the drift segments already cover that period.
    if (step.day < kSiUtcStart) continue;
    const TaiUtcSegment& last = tc.tai_utc.back();
    // A step repeating the previous value adds no segment, but only after 1972: the first step is
    // always appended even if its offset matches a drift segment. Steps of 10, 10, 11 s give two
    // segments.
    if (last.start >= kSiUtcStart && last.offset_s == step.tai_minus_utc_s) continue;
    tc.tai_utc.push_back(make_segment(step.day, step.tai_minus_utc_s, step.day, 0.0));
  }
  // Needs the segments just built, so this must follow both loops; records are taken by value so
  // they can be edited and moved in.
  for (auto& r : records) r.ut1_minus_tai_s = r.ut1_minus_utc_s - tai_minus_utc_s(tc, r.day);
  tc.eop = std::move(records);
  return tc;
}

// Built once on first call, thread-safely, by the static initialiser.
const TimeConstants& default_time_constants() {
  static const TimeConstants table = [] {
    std::vector<TaiUtcStep> steps;
    for (std::size_t i = 0; i < kDefaultLeapStepCount; ++i) {
      steps.push_back({kDefaultLeapSteps[i].mjd - kDs50ToMjd,
                       static_cast<double>(kDefaultLeapSteps[i].tai_minus_utc_s)});
    }
    std::vector<EopRecord> records;
    records.reserve(kDefaultEopCount);
    for (std::size_t i = 0; i < kDefaultEopCount; ++i) {
      const DailyEop& e = kDefaultEop[i];
      // Scales the packed integers: 100 ns units times 1e-7 to seconds, microarcseconds times 1e-6
      // to arcseconds; the rate is 0, so UT1-UTC is held constant past the last record.
      records.push_back({kDefaultEopFirstMjd + static_cast<double>(i) - kDs50ToMjd,
                         e.ut1_minus_utc_100ns * 1e-7, 0.0, e.x_microarcsec * 1e-6,
                         e.y_microarcsec * 1e-6, 0.0});
    }
    return make_time_constants(steps, std::move(records));
  }();
  return table;
}

// The returned reference is backed by this thread's slot, not by g_current, so an install on
// another thread cannot free it before this thread calls again.
const TimeConstants& current_time_constants() {
  ReaderSlot& slot = t_slot;
  const std::uint64_t generation = g_generation.load(std::memory_order_acquire);
  if (slot.generation != generation) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    slot.table = g_current;
    // Reread under the lock, so the stored generation is the one the copied pointer belongs to,
    // even if an install happened between the first load and the lock.
    slot.generation = g_generation.load(std::memory_order_relaxed);
  }
  // A null slot means the built-in table is in force.
  return slot.table ? *slot.table : default_time_constants();
}

void install_time_constants(TimeConstants table) {
  publish(std::make_shared<const TimeConstants>(std::move(table)));
}

void use_default_time_constants() { publish(nullptr); }

// Before the first segment the result is 0 s, so UTC is read as TAI; from a start date on, that
// segment's offset applies.
double tai_minus_utc_s(const TimeConstants& tc, double utc) {
  const auto it = std::upper_bound(tc.tai_utc.begin(), tc.tai_utc.end(), utc,
                                   [](double d, const TaiUtcSegment& s) { return d < s.start; });
  if (it == tc.tai_utc.begin()) return 0.0;
  return segment_offset_s(*(it - 1), utc);
}

// Segments are found by their TAI start, since the argument is on the TAI scale.
double utc_from_tai(const TimeConstants& tc, double tai) {
  const auto next = std::upper_bound(
      tc.tai_utc.begin(), tc.tai_utc.end(), tai,
      [](double d, const TaiUtcSegment& s) { return d < s.start_tai; });
  // Before the first segment UTC equals TAI, but never later than that segment's UTC start.
  if (next == tc.tai_utc.begin()) return std::min(tai, tc.tai_utc.front().start);
  const TaiUtcSegment& s = *(next - 1);
  double utc;
  if (s.rate_s_per_day == 0.0) {
    utc = tai - s.offset_s / kSecondsPerDay;
  } else {
    // Inverts tai = utc + (offset + rate (utc - reference)) / 86400 for utc.
    utc = s.reference + (tai - s.reference - s.offset_s / kSecondsPerDay) /
                            (1.0 + s.rate_s_per_day / kSecondsPerDay);
  }
  // During an inserted second the previous segment gives a UTC past the next start: with a new
  // offset of 11 s, TAI = start + 10.5 s yields start + 0.5 s, clamped to start.
  if (next != tc.tai_utc.end() && utc >= next->start) utc = next->start;
  return utc;
}

// At or before the first record, and for NaN, the first record's UT1-UTC is held; at or after the
// last, UT1-UTC runs on at the record's rate, in ms/day scaled by 1e-3 to s/day.
double ut1_minus_tai_s(const TimeConstants& tc, double utc) {
  const EopRecord& first = tc.eop.front();
  const EopRecord& last = tc.eop.back();
  if (!(utc > first.day)) return first.ut1_minus_utc_s - tai_minus_utc_s(tc, utc);
  if (utc >= last.day) {
    const double ut1_utc = last.ut1_minus_utc_s + last.ut1_rate_ms_per_day * 1e-3 * (utc - last.day);
    return ut1_utc - tai_minus_utc_s(tc, utc);
  }
  const std::size_t i = record_before(tc.eop, utc);
  const EopRecord& a = tc.eop[i];
  const EopRecord& b = tc.eop[i + 1];
  // f runs from 0 at record a to 1 at b; a quarter-day past a gives f = 0.25 for daily records.
  const double f = (utc - a.day) / (b.day - a.day);
  return a.ut1_minus_tai_s + f * (b.ut1_minus_tai_s - a.ut1_minus_tai_s);
}

// Interpolating UT1-TAI and adding back TAI-UTC keeps the leap-second jump exactly at the step.
double ut1_minus_utc_s(const TimeConstants& tc, double utc) {
  return ut1_minus_tai_s(tc, utc) + tai_minus_utc_s(tc, utc);
}

// Outside the records, including NaN, the nearer end record's values are held; inside, both axes
// are interpolated linearly like UT1-TAI.
void polar_motion_arcsec(const TimeConstants& tc, double utc, double& x, double& y) {
  const EopRecord& first = tc.eop.front();
  const EopRecord& last = tc.eop.back();
  if (!(utc > first.day) || utc >= last.day) {
    const EopRecord& end = utc >= last.day ? last : first;
    x = end.x_arcsec;
    y = end.y_arcsec;
    return;
  }
  const std::size_t i = record_before(tc.eop, utc);
  const EopRecord& a = tc.eop[i];
  const EopRecord& b = tc.eop[i + 1];
  const double f = (utc - a.day) / (b.day - a.day);
  x = a.x_arcsec + f * (b.x_arcsec - a.x_arcsec);
  y = a.y_arcsec + f * (b.y_arcsec - a.y_arcsec);
}

}  // namespace saal::detail
