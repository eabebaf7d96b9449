// Sampling a satellite's orbit: ephemerides (cached) and plot series.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bodies/satellite.h"
#include "lib/number_text.h"
#include "propagation/bulk_propagation.h"

namespace qv {

namespace {

std::string minutes_text(double days) { return number_text(days * 1440.0) + " minutes"; }

Status positive_finite_step(const TimeSpan& step) {
  if (!(step.days > 0.0) || !std::isfinite(step.days)) {
    return fail("sampling step must be a positive finite span (got " + minutes_text(step.days) +
                ")", ErrorKind::InvalidValue);
  }
  return ok_status();
}

// Checked before anything is allocated: the states a window takes on the
// effective step h (counted as the sampling loop below takes them), and that
// h moves every day count of the window. End not after start takes the first
// state alone, whatever h.
Status checked_window(const Epoch& start, const Epoch& end, double h) {
  if (!(h > 0.0)) return ok_status();
  const double a = start.days_since_1950;
  const double b = end.days_since_1950;
  if (!(b > a)) return ok_status();
  const double states = (b - a + kEpochToleranceDays) / h + 1.0;
  if (!(states <= static_cast<double>(kMaxSampledStates))) {
    return fail("sampling from day " + number_text(a) + " to day " + number_text(b) +
                " on a step of " + minutes_text(h) + " would take more than " +
                std::to_string(kMaxSampledStates) + " states (the limit per call)",
                ErrorKind::InvalidValue);
  }
  // The spacing of day counts grows with their size, so the ends of the
  // window are where a step is most likely to be lost to rounding.
  for (double day : {a, b}) {
    if (day + h == day) {
      return fail("a sampling step of " + minutes_text(h) + " cannot advance day count " +
                  number_text(day), ErrorKind::InvalidValue);
    }
  }
  return ok_status();
}

// The sample epochs: `start`, then start + h and repeated addition of h while
// `end` is ahead or within tolerance; in `start`'s time system. `start` alone
// when h gives no forward step; checked_window has bounded the count.
//
// The additions are compensated (Kahan): plain sums of a step near 1e-3 day
// on day counts near 27000 drift by ~3e-12 day each, so after a few hundred
// steps the sample that should fall on `end` lands beyond the 1e-10 day
// tolerance and the last interval of the window is lost.
std::vector<Epoch> sample_epochs(const Epoch& start, const Epoch& end, double h) {
  std::vector<Epoch> out{start};
  if (!(h > 0.0)) return out;
  const double end_day = end.days_since_1950;
  if (end_day > start.days_since_1950) {
    out.reserve(static_cast<std::size_t>((end_day - start.days_since_1950) / h) + 2);
  }
  double t = start.days_since_1950;
  double carry = 0.0;
  auto advance = [&] {
    const double addend = h - carry;
    const double next = t + addend;
    carry = (next - t) - addend;
    t = next;
  };
  // A step too small to move the day count ends sampling rather than
  // repeating the previous epoch (only near `end` when `end` is not after
  // `start`: checked_window refuses such steps otherwise).
  double previous = t;
  advance();
  while (t != previous && (end_day > t || std::fabs(t - end_day) < kEpochToleranceDays)) {
    out.push_back(Epoch{t, start.time_system});
    previous = t;
    advance();
  }
  return out;
}

// The effective step of an ephemeris: at most a quarter of the span, read in
// `end`'s time system. Fails when `start` cannot be read in that system.
Result<double> ephemeris_step(const Epoch& start, const Epoch& end, const TimeSpan& step) {
  auto start_in_end_system = day_in_system(start, end.time_system);
  if (!start_in_end_system) return start_in_end_system.error();
  const double span = end.days_since_1950 - *start_in_end_system;
  const double quarter_span = span * 1440.0 * 0.25 * kDaysPerMinute;
  return std::min(step.days, quarter_span);
}

}  // namespace

Status Satellite::check_ephemeris_window(const Epoch& start, const Epoch& end,
                                         const TimeSpan& step) {
  if (auto valid = positive_finite_step(step); !valid) return valid;
  auto h = ephemeris_step(start, end, step);
  // A window whose systems do not convert is get_ephemeris's own failure.
  if (!h) return ok_status();
  return checked_window(start, end, *h);
}

Status Satellite::check_plot_window(const Epoch& start, const Epoch& end, const TimeSpan& step) {
  if (auto valid = positive_finite_step(step); !valid) return valid;
  return checked_window(start, end, step.days);
}

Result<std::optional<std::shared_ptr<EphemerisHandle>>> Satellite::get_ephemeris(
    const Epoch& start, const Epoch& end, const TimeSpan& step) {
  using Answer = std::optional<std::shared_ptr<EphemerisHandle>>;
  if (auto valid = check_ephemeris_window(start, end, step); !valid) return valid.error();
  auto key = construct_ephemeris_id(start.days_since_1950, end.days_since_1950, step.days);
  if (!key) return Answer();
  if (ephemeris_cache_ && ephemeris_cache_key_ == *key) return Answer(ephemeris_cache_);
  if (!propagator_) return Answer();

  // Epochs in systems without a conversion between them are the caller's
  // choice, not a broken invariant.
  auto samples = ephemeris_samples(start, end, step);
  if (!samples) return samples.error();
  return get_ephemeris(**samples);
}

Result<std::optional<Satellite::EphemerisSamples>> Satellite::ephemeris_samples(
    const Epoch& start, const Epoch& end, const TimeSpan& step) {
  if (auto valid = check_ephemeris_window(start, end, step); !valid) return valid.error();
  auto key = construct_ephemeris_id(start.days_since_1950, end.days_since_1950, step.days);
  if (!key) return std::optional<EphemerisSamples>();
  auto h = ephemeris_step(start, end, step);
  if (!h) return h.error();
  EphemerisSamples samples{std::move(key).value(), sample_epochs(start, end, *h), {}};
  samples.days.resize(samples.epochs.size());
  for (std::size_t i = 0; i < samples.epochs.size(); ++i) {
    samples.days[i] = samples.epochs[i].days_since_1950;
  }
  return std::optional(std::move(samples));
}

std::optional<std::shared_ptr<EphemerisHandle>> Satellite::get_ephemeris(
    const EphemerisSamples& samples) {
  using Answer = std::optional<std::shared_ptr<EphemerisHandle>>;
  if (ephemeris_cache_ && ephemeris_cache_key_ == samples.key) return Answer(ephemeris_cache_);
  if (!propagator_) return Answer();
  const std::vector<Epoch>& epochs = samples.epochs;
  // Straight from the batch kernel into one buffer (kept by the thread:
  // members of a constellation are built one after another), then into the
  // table.
  thread_local std::vector<double> values;
  thread_local std::vector<std::uint8_t> errors;
  values.resize(epochs.size() * bulk::kStateSize);
  errors.resize(epochs.size());
  bulk::propagate_satellite_teme(propagator_->tle().key(), samples.days, values.data(),
                                 errors.data());
  if (std::any_of(errors.begin(), errors.end(), [](std::uint8_t e) { return e != 0; })) {
    return Answer();
  }
  std::vector<CartesianState> states;
  states.reserve(epochs.size());
  for (std::size_t i = 0; i < epochs.size(); ++i) {
    const double* v = &values[i * bulk::kStateSize];
    states.push_back(CartesianState{epochs[i], {v[0], v[1], v[2]}, {v[3], v[4], v[5]},
                                    ReferenceFrame::TEME});
  }
  auto ephemeris = EphemerisHandle::create_series(id_, norad_id_, std::move(states));
  if (!ephemeris) throw std::runtime_error(ephemeris.message());
  ephemeris_cache_ = ephemeris.value();
  ephemeris_cache_key_ = samples.key;
  return Answer(ephemeris_cache_);
}

std::optional<OrbitPlotData> Satellite::get_plot_data(const Epoch& start, const Epoch& end,
                                                      const TimeSpan& step) const {
  if (!propagator_ || !check_plot_window(start, end, step)) return std::nullopt;
  const std::vector<Epoch> epochs = sample_epochs(start, end, step.days);
  const auto states = propagator_->get_cartesian_states_at_epochs(epochs);
  OrbitPlotData data;
  data.satellite_id = id_;
  for (const auto& state : states) {
    if (!state) return std::nullopt;
    const auto sample = plot_state_from_cartesian(*state);
    if (!sample || !data.add_state(*sample)) return std::nullopt;
  }
  return data;
}

}  // namespace qv
