/*
 * Fits an orbit by iterated weighted least squares, starting from an a priori satellite and using
 * a list of observations. solve moves the estimate to the latest observation epoch, then repeats
 * run_iteration until the weighted RMS changes by less than 0.001 or max_iterations_ runs out.
 * Each iteration predicts every measurement, builds a finite-difference Jacobian from perturbed
 * satellites in parallel, Cholesky-solves the normal equations and applies the correction.
 * Measurements, weights, buffers, the Jacobian and the inverse normal matrix live in optional
 * caches that clear_caches drops. Each setter calls reset, which rebuilds the estimate from the a
 * priori.
 */
#include "estimation/batch_least_squares.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "estimation/state_partials.h"
#include "lib/uuid.h"
#include "lib/worker_pool.h"
#include "saal/saal.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

// A Cholesky pivot this small against its diagonal means the column is a
// combination of the earlier ones to rounding: the fit cannot separate them.
constexpr double kPivotRatio = 1e-12;
constexpr std::size_t kObservationBlock = 64;

// Folds an angle difference once, by a single 360, e.g. 359 becomes -1 and -350 becomes 10; 180
// and -180 are kept as they are.
double wrap_degrees(double d) {
  if (d > 180.0) return d - 360.0;
  if (d < -180.0) return d + 360.0;
  return d;
}

// "12.346ms": three decimals in the largest unit that keeps a non-zero
// integer part.
std::string elapsed_text(Clock::duration elapsed) {
  // Example: 12,345,678 ns is at least 1e6, so it prints "12.346ms"; 999 ns prints "999.000ns".
  const double ns = static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
  const char* unit = "ns";
  double value = ns;
  if (ns >= 1e9) {
    value = ns / 1e9;
    unit = "s";
  } else if (ns >= 1e6) {
    value = ns / 1e6;
    unit = "ms";
  } else if (ns >= 1e3) {
    value = ns / 1e3;
    unit = "\u00b5s";
  }
  char text[64];
  // snprintf truncates rather than overruns if the figure in seconds is very long.
  std::snprintf(text, sizeof text, "%.3f%s", value, unit);
  return text;
}

// Each observation gives at least two angles, so a fit of `n` elements needs
// this many observations at distinct times.
std::size_t needed_instants(std::size_t n) { return (n + 1) / 2; }

// Counts distinct epochs by exact equality of days_since_1950 after sorting, e.g. epochs {1.0,
// 1.0, 2.5} give 2.
std::size_t distinct_instants(const std::vector<Observation>& observations) {
  std::vector<double> days;
  days.reserve(observations.size());
  for (const Observation& obs : observations) days.push_back(obs.epoch().days_since_1950);
  std::sort(days.begin(), days.end());
  return static_cast<std::size_t>(std::unique(days.begin(), days.end()) - days.begin());
}

// For n = 7 this reads "at least 4 observations at distinct times are needed to fit 7 elements (k
// given)", since (7 + 1) / 2 = 4.
std::string too_few_text(std::size_t n, const std::vector<Observation>& observations) {
  return "at least " + std::to_string(needed_instants(n)) +
         " observations at distinct times are needed to fit " + std::to_string(n) +
         " elements (" + std::to_string(distinct_instants(observations)) + " given)";
}

// Prints per-phase wall times to stderr when QUORVANE_BLS_TIMING is set to any value; the variable
// is read once per timer, so once per iteration.
class PhaseTimer {
 public:
  PhaseTimer() : on_(std::getenv("QUORVANE_BLS_TIMING") != nullptr) {}
  // restart marks the start of a phase; line reports the time since the last restart, and total
  // the time since construction.
  void restart() { phase_ = Clock::now(); }
  void line(const char* label) {
    if (on_) std::fprintf(stderr, "BLS timing: %s %s\n", label, elapsed_text(Clock::now() - phase_).c_str());
  }
  void total() {
    if (on_) std::fprintf(stderr, "BLS timing: iteration_total %s\n", elapsed_text(Clock::now() - start_).c_str());
  }

 private:
  bool on_;
  Clock::time_point start_ = Clock::now();
  // Declared after start_, so this initialiser reads the already-set start_.
  Clock::time_point phase_ = start_;
};

}  // namespace

// The constructor reads keplerian_state() without a check, so create tests it first; output_type_
// starts as the a priori's element type.
BatchLeastSquares::BatchLeastSquares(std::vector<Observation> observations,
                                     const Satellite& a_priori)
    : observations_(std::move(observations)),
      a_priori_(a_priori),
      current_estimate_(a_priori),
      output_type_(a_priori.keplerian_state()->keplerian_type) {}

Result<BatchLeastSquares> BatchLeastSquares::create(std::vector<Observation> observations,
                                                    const Satellite& a_priori) {
  if (!a_priori.keplerian_state()) {
    return fail("The a priori satellite has no Keplerian state", ErrorKind::InternalFault);
  }
  return BatchLeastSquares(std::move(observations), a_priori);
}

// Dropping every cache makes the next run_iteration rebuild measurements, weights and buffers from
// observations_.
void BatchLeastSquares::clear_caches() {
  weighted_rms_.reset();
  delta_x_.reset();
  measurements_.reset();
  weights_.reset();
  measurement_sizes_.reset();
  predicted_buffers_.reset();
  predicted_.reset();
  jacobian_.reset();
  normal_inverse_.reset();
}

Status BatchLeastSquares::reset() {
  // The estimate is rebuilt from scratch, taking only the a priori's name, catalogue number, force
  // properties and Keplerian state, so any earlier fit's changes are discarded.
  Satellite estimate;
  estimate.set_name(a_priori_.name());
  estimate.set_norad_id(a_priori_.norad_id());
  ForceProperties force = a_priori_.force_properties();
  // When a term is to be estimated but the a priori coefficient is zero, a starting coefficient is
  // seeded with unit area and unit mass.
  if (estimate_srp_ && force.srp_coefficient == 0.0) {
    force.srp_coefficient = 0.03;
    force.srp_area = 1.0;
    force.mass = 1.0;
  }
  if (estimate_drag_ && force.drag_coefficient == 0.0) {
    force.drag_coefficient = 0.01;
    force.drag_area = 1.0;
    force.mass = 1.0;
  }
  // The a priori orbit passed construction, so a refusal here is a fault of
  // ours (for example an output type that cannot be propagated).
  if (Status s = estimate.set_force_properties(force); !s.ok()) {
    return fail(s.message(), ErrorKind::InternalFault);
  }
  if (!a_priori_.keplerian_state()) {
    return fail("The a priori satellite has no Keplerian state", ErrorKind::InternalFault);
  }
  KeplerianState state = *a_priori_.keplerian_state();
  // The a priori elements and epoch are kept, but the element type becomes output_type_.
  state.keplerian_type = output_type_;
  if (Status s = estimate.set_keplerian_state(state); !s.ok()) {
    return fail(s.message(), ErrorKind::InternalFault);
  }
  current_estimate_ = std::move(estimate);
  iteration_count_ = 0;
  converged_ = false;
  clear_caches();
  // For Kozai or Brouwer mean types, SRP estimation is switched off here. So
  // set_estimate_srp(true) with either type leaves estimate_srp_ false after reset returns,
  // although the SRP seeding above has already run.
  if (estimate_srp_ && (output_type_ == KeplerianType::MeanKozaiGP ||
                        output_type_ == KeplerianType::MeanBrouwerGP)) {
    estimate_srp_ = false;
  }
  return ok_status();
}

// Each setter stores its input first and then calls reset, so any change discards the current
// estimate and caches; a failing reset still leaves the new input stored.
Status BatchLeastSquares::set_observations(std::vector<Observation> observations) {
  observations_ = std::move(observations);
  return reset();
}

Status BatchLeastSquares::set_a_priori(const Satellite& a_priori) {
  if (!a_priori.keplerian_state()) {
    return fail("The a priori satellite has no Keplerian state", ErrorKind::InternalFault);
  }
  a_priori_ = a_priori;
  return reset();
}

Status BatchLeastSquares::set_estimate_drag(bool use_drag) {
  estimate_drag_ = use_drag;
  return reset();
}

Status BatchLeastSquares::set_estimate_srp(bool use_srp) {
  estimate_srp_ = use_srp;
  return reset();
}

Status BatchLeastSquares::set_output_type(KeplerianType type) {
  output_type_ = type;
  return reset();
}

Status BatchLeastSquares::solve() {
  // Counters and caches are cleared, but the fit continues from current_estimate_ rather than the
  // a priori.
  iteration_count_ = 0;
  converged_ = false;
  clear_caches();
  if (observations_.empty()) {
    return fail("No observations to fit: " + too_few_text(state_size(), observations_),
                ErrorKind::NoSolution);
  }
  // Finds the latest epoch. With >= and a 1e-10-day tolerance, a later entry wins ties, e.g.
  // epochs {5.0, 5.0} pick index 1.
  std::size_t latest = 0;
  for (std::size_t i = 1; i < observations_.size(); ++i) {
    if (observations_[i].epoch().days_since_1950 >=
        observations_[latest].epoch().days_since_1950 - 1e-10) {
      latest = i;
    }
  }
  // The fit is made at the last observation's epoch, so the resulting elements refer to it.
  Result<Satellite> moved = current_estimate_.clone_at_epoch(observations_[latest].epoch());
  if (!moved.ok()) return fail(moved.message(), ErrorKind::NoSolution);
  current_estimate_ = std::move(moved).value();
  // Stops at the first failing iteration, once converged_ is set, or after max_iterations_ passes;
  // running out of iterations is not an error.
  for (std::size_t k = 0; k < max_iterations_; ++k) {
    if (Status s = run_iteration(); !s.ok()) return s;
    if (converged_) break;
  }
  return ok_status();
}

// A single step that neither moves the epoch nor clears caches, so repeated calls continue where
// the last one stopped.
Status BatchLeastSquares::iterate() { return run_iteration(); }

// Propagates satellite to every observation epoch in one batched SGP4 call, then turns each
// position and velocity into that observation's predicted values in out[i].
Status BatchLeastSquares::predict_all(const Satellite& satellite,
                                      std::vector<std::vector<double>>& out) const {
  const std::size_t count = observations_.size();
  out.resize(count);
  if (!satellite.has_propagator()) {
    // A missing propagator is acceptable only with no observations; otherwise the first
    // observation phrases the failure.
    return count == 0 ? ok_status() : fail(observations_[0].propagation_failure(satellite),
                                           ErrorKind::NoSolution);
  }
  // c holds six planes of count values each (x, y, z, then vx, vy, vz); value i of plane p is at
  // c[p * count + i].
  std::vector<double> days(count), c(6 * count);
  std::vector<int> errors(count, 0);
  for (std::size_t i = 0; i < count; ++i) days[i] = observations_[i].epoch().days_since_1950;
  const int result = saal::Sgp4PropDs50UtcBatch(
      satellite.propagator()->tle().key(), static_cast<int>(count), days.data(), c.data(),
      c.data() + count, c.data() + 2 * count, c.data() + 3 * count, c.data() + 4 * count,
      c.data() + 5 * count, errors.data());
  // A nonzero return with no per-epoch error counts as the whole call refused, reported against
  // the first observation; otherwise the first epoch with its own error is reported.
  const bool refused =
      result != 0 && std::all_of(errors.begin(), errors.end(), [](int e) { return e == 0; });
  for (std::size_t i = 0; i < count; ++i) {
    if (refused || errors[i] != 0) {
      return fail(observations_[i].propagation_failure(satellite), ErrorKind::NoSolution);
    }
    const CartesianVector r{c[i], c[count + i], c[2 * count + i]};
    const CartesianVector v{c[3 * count + i], c[4 * count + i], c[5 * count + i]};
    if (Status s = observations_[i].fill_predicted_from_state(r, v, out[i]); !s.ok()) return s;
  }
  return ok_status();
}

Status BatchLeastSquares::run_iteration() {
  ++iteration_count_;
  PhaseTimer timer;
  const std::size_t count = observations_.size();

  // Measurements and weights are flattened once per cache lifetime; observation i fills sizes[i]
  // consecutive rows, in observation order.
  if (!measurements_ || !weights_ || !measurement_sizes_) {
    std::vector<double> values, weights;
    std::vector<std::size_t> sizes;
    for (const Observation& obs : observations_) {
      auto [v, w] = obs.get_measurement_and_weight_vector();
      values.insert(values.end(), v.begin(), v.end());
      weights.insert(weights.end(), w.begin(), w.end());
      sizes.push_back(v.size());
    }
    measurements_ = std::move(values);
    weights_ = std::move(weights);
    measurement_sizes_ = std::move(sizes);
  }
  const std::size_t m = measurements_->size();
  const std::size_t n = state_size();
  // Needs at least as many measurement rows as unknowns, e.g. three observations of two angles
  // give m = 6, too few if state_size() is 7.
  if (m < n) {
    return fail("Too few measurements (" + std::to_string(m) + "): " +
                too_few_text(n, observations_), ErrorKind::NoSolution);
  }
  // An infinite weight (a quantity whose sensor noise is zero) is input a fit
  // cannot use.
  for (std::size_t i = 0, row = 0; i < count; row += (*measurement_sizes_)[i], ++i) {
    // row walks the same flattened layout as the measurement and weight vectors.
    for (std::size_t k = 0; k < (*measurement_sizes_)[i]; ++k) {
      if (!std::isfinite((*weights_)[row + k])) {
        return fail("Observation " + observations_[i].id +
                    " has a measured quantity whose sensor noise is zero", ErrorKind::NoSolution);
      }
    }
  }

  timer.restart();
  // Buffers are reused across iterations and rebuilt only when the observation count changes.
  if (!predicted_buffers_ || predicted_buffers_->size() != count) {
    predicted_buffers_.emplace(count);
    for (std::size_t i = 0; i < count; ++i) {
      (*predicted_buffers_)[i].reserve((*measurement_sizes_)[i]);
    }
  }
  if (!predicted_ || predicted_->size() != m) predicted_.emplace(m, 0.0);

  if (Status s = predict_all(current_estimate_, *predicted_buffers_); !s.ok()) return s;
  std::size_t length = 0;
  for (const std::vector<double>& buffer : *predicted_buffers_) {
    // Predictions are packed into predicted_ in observation order; this bound keeps a longer
    // buffer from writing past row m.
    if (length + buffer.size() > m) {
      return fail("Predicted measurement length mismatch", ErrorKind::NoSolution);
    }
    std::copy(buffer.begin(), buffer.end(), predicted_->begin() + static_cast<std::ptrdiff_t>(length));
    length += buffer.size();
  }
  timer.line("predicted_measurements");
  timer.restart();

  Result<std::vector<std::pair<Satellite, double>>> perturbed =
      current_estimate_.build_perturbed_satellites(estimate_drag_, estimate_srp_);
  if (!perturbed.ok()) return fail(perturbed.message(), ErrorKind::NoSolution);
  // Column-major m by n: column j holds the derivative of every measurement by element j and
  // starts at j * m.
  if (!jacobian_ || jacobian_->size() != m * n) {
    jacobian_.emplace(m * n, 0.0);
  } else {
    std::fill(jacobian_->begin(), jacobian_->end(), 0.0);
  }
  // One perturbed satellite is expected per estimated element, each paired with its
  // finite-difference step.
  if (perturbed->size() != n) {
    return fail("Perturbed satellite count mismatch", ErrorKind::NoSolution);
  }
  std::vector<std::size_t> offsets(count);
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    offsets[i] = total;
    total += (*measurement_sizes_)[i];
  }
  // Both totals must equal m, so that the offsets line up with the nominal predictions.
  if (total != predicted_->size() || length != m) {
    return fail("Predicted measurement length mismatch", ErrorKind::NoSolution);
  }
  // Each worker writes only its own Jacobian column and its own failure slot, so no locking is
  // needed; after all columns finish, the first failure in column order is returned.
  std::vector<std::string> column_failures(n);
  const std::vector<double>& nominal = *predicted_;
  double* jac = jacobian_->data();
  pool::parallel_for(n, [&](std::size_t j) {
    const auto& [satellite, step] = (*perturbed)[j];
    std::vector<std::vector<double>> values;
    if (Status s = predict_all(satellite, values); !s.ok()) {
      column_failures[j] = s.message();
      return;
    }
    double* column = jac + j * m;
    for (std::size_t i = 0; i < count; ++i) {
      // Taking the minimum limits writes to the rows this observation owns; rows a shorter
      // prediction leaves out stay 0.
      const std::size_t size = std::min(values[i].size(), (*measurement_sizes_)[i]);
      for (std::size_t k = 0; k < size; ++k) {
        double d = values[i][k] - nominal[offsets[i] + k];
        // For example, a perturbed 0.1 against a nominal 359.9 gives -359.8, which folds to 0.2
        // before it is divided by step.
        if (k == 0) d = wrap_degrees(d);  // a right ascension crossing 0/360
        column[offsets[i] + k] = d / step;
      }
    }
  });
  for (const std::string& failure : column_failures) {
    if (!failure.empty()) return fail(failure, ErrorKind::NoSolution);
  }
  timer.line("jacobians");

  std::vector<double> r(m);
  for (std::size_t i = 0; i < m; ++i) r[i] = (*measurements_)[i] - nominal[i];
  // Only the first residual of each observation is wrapped, matching the wrapped first row of the
  // Jacobian.
  for (std::size_t i = 0; i < count; ++i) r[offsets[i]] = wrap_degrees(r[offsets[i]]);

  timer.restart();
  // Builds N = Jᵀ W J and b = Jᵀ W r row by row, with the weights acting as a diagonal W; only the
  // lower triangle of N is summed.
  Eigen::MatrixXd normal = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(n),
                                                 static_cast<Eigen::Index>(n));
  Eigen::VectorXd b = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
  double weighted_sum = 0.0;
  const std::vector<double>& w = *weights_;
  for (std::size_t i = 0; i < m; ++i) {
    const double wi = w[i];
    for (std::size_t a = 0; a < n; ++a) {
      const double ja = wi * jac[a * m + i];
      b(static_cast<Eigen::Index>(a)) += ja * r[i];
      for (std::size_t c = 0; c <= a; ++c) {
        normal(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(c)) += ja * jac[c * m + i];
      }
    }
    weighted_sum += wi * r[i] * r[i];
  }
  // Mirrors the lower triangle into the strict upper one, so N is full and symmetric for LLT.
  normal.triangularView<Eigen::StrictlyUpper>() = normal.transpose();
  timer.line("normal_equations");

  // WRMS = sqrt(Σ w r² / m). The first iteration cannot converge, and a converging iteration still
  // applies its correction below.
  const double wrms = std::sqrt(weighted_sum / static_cast<double>(m));
  if (weighted_rms_ && std::fabs(wrms - *weighted_rms_) < 0.001) converged_ = true;
  weighted_rms_ = wrms;

  timer.restart();
  delta_x_.reset();
  // Besides LLT failing outright, a pivot with l_kk² not above 1e-12 · N_kk counts as singular,
  // e.g. N_kk = 1e6 needs l_kk² > 1e-6; the negated comparison also catches NaN.
  Eigen::LLT<Eigen::MatrixXd> llt(normal);
  bool positive = llt.info() == Eigen::Success;
  if (positive) {
    const Eigen::MatrixXd l = llt.matrixL();
    for (Eigen::Index k = 0; k < l.rows(); ++k) {
      if (!(l(k, k) * l(k, k) > kPivotRatio * normal(k, k))) positive = false;
    }
  }
  if (positive) {
    const Eigen::VectorXd dx = llt.solve(b);
    delta_x_.emplace(dx.data(), dx.data() + dx.size());
    // The inverse normal matrix is kept column-major for formal_covariance and state_covariance.
    const Eigen::MatrixXd inverse =
        llt.solve(Eigen::MatrixXd::Identity(normal.rows(), normal.cols()));
    normal_inverse_.emplace(inverse.data(), inverse.data() + inverse.size());
  }
  timer.line("solve");
  if (!delta_x_) {
    // Too few instants leave the orbit undetermined whatever the values: say so.
    const bool too_few = distinct_instants(observations_) < needed_instants(n);
    // The distinct-instant count is added to the message only when too few instants explain the
    // singular system.
    return fail(too_few ? "Unable to compute delta_x: " + too_few_text(n, observations_)
                        : std::string("Unable to compute delta_x"),
                ErrorKind::NoSolution);
  }
  timer.total();

  // On failure current_estimate_ is left unchanged, but the iteration count and weighted RMS have
  // already been updated.
  Result<Satellite> next = current_estimate_.new_with_delta_x(*delta_x_, estimate_drag_, estimate_srp_);
  if (!next.ok()) {
    return fail("Unable to solve orbit state. " + next.message(), ErrorKind::NoSolution);
  }
  current_estimate_ = std::move(next).value();
  return ok_status();
}

std::optional<double> BatchLeastSquares::rms() const {
  // With no observations the result is a present NaN rather than nullopt; nullopt means some
  // residual could not be produced.
  if (observations_.empty()) return std::nan("");
  double sum = 0.0;
  for (const Observation& obs : observations_) {
    const auto residual = obs.get_residual(current_estimate_);
    if (!residual) return std::nullopt;
    // Only values[0] of each residual enters, unweighted, so this is an RMS of one component per
    // observation.
    sum += residual->values[0] * residual->values[0];
  }
  return std::sqrt(sum / static_cast<double>(observations_.size()));
}

// All or nothing: one missing residual makes the whole list empty.
std::vector<std::pair<Epoch, ObservationResidual>> BatchLeastSquares::residuals() const {
  std::vector<std::pair<Epoch, ObservationResidual>> out;
  for (const Observation& obs : observations_) {
    auto residual = obs.get_residual(current_estimate_);
    if (!residual) return {};
    out.emplace_back(obs.epoch(), *residual);
  }
  return out;
}

std::optional<Covariance> BatchLeastSquares::covariance() const {
  const auto list = residuals();
  if (list.empty()) return std::nullopt;
  // Averages, over all residuals, the outer product of six residual values at positions 2, 3, 4,
  // 6, 7 and 8; the sum is symmetric, so its storage order does not matter.
  static constexpr std::size_t kComponents[6] = {2, 3, 4, 6, 7, 8};
  Covariance c;
  c.covariance_type = CovarianceType::Relative;
  for (const auto& [epoch, residual] : list) {
    for (std::size_t i = 0; i < 6; ++i) {
      for (std::size_t j = 0; j < 6; ++j) {
        c.matrix[6 * j + i] += residual.values[kComponents[i]] * residual.values[kComponents[j]];
      }
    }
  }
  for (double& v : c.matrix) v /= static_cast<double>(list.size());
  return c;
}

std::optional<std::vector<std::vector<double>>> BatchLeastSquares::formal_covariance() const {
  if (!normal_inverse_) return std::nullopt;
  // n is recovered from the stored size, e.g. 49 values give n = 7; lround absorbs a square root
  // landing just below the integer.
  const std::size_t n = static_cast<std::size_t>(std::lround(std::sqrt(normal_inverse_->size())));
  std::vector<std::vector<double>> out(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i) {
    // Storage is column-major, so element (i, j) sits at j * n + i.
    for (std::size_t j = 0; j < n; ++j) out[i][j] = (*normal_inverse_)[j * n + i];
  }
  return out;
}

std::optional<Matrix6> BatchLeastSquares::state_covariance(const Epoch& epoch,
                                                            CovarianceAxes axes) const {
  // nullopt when there is no solved inverse, no propagator, or when the inverse's size does not
  // match state_size().
  if (!normal_inverse_ || !current_estimate_.has_propagator()) return std::nullopt;
  const std::size_t n = state_size();
  if (normal_inverse_->size() != n * n) return std::nullopt;
  // Partials of the state at the requested epoch with respect to the fitted elements, for the drag
  // and SRP flags now set.
  auto partials = sgp4_state_partials(*current_estimate_.propagator(), {epoch.days_since_1950},
                                      estimate_drag_, estimate_srp_);
  if (!partials) return std::nullopt;
  const StatePartials& at = partials->front();
  // The inverse normal matrix is symmetric, so its column-major storage
  // reads the same row-major.
  const Matrix6 teme = project_covariance(at.jacobian.data(), normal_inverse_->data(), n);
  if (axes == CovarianceAxes::RTN) {
    auto rtn = covariance_to_rtn(at.state, teme);
    if (!rtn) return std::nullopt;
    return *rtn;
  }
  // Any axes other than RTN are returned in J2000, mapped from TEME at the requested epoch.
  auto map = frame_map(ReferenceFrame::TEME, ReferenceFrame::J2000, epoch.days_since_1950);
  if (!map) return std::nullopt;
  return map_covariance(*map, teme);
}

}  // namespace qv
