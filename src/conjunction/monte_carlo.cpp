/*
 * Estimates collision probabilities by sampling. Each conjunction's two Gaussian states are first
 * reduced to square-root factors. Worker jobs then each run one block of samples with a generator
 * keyed by seed, conjunction and block. Each sample searches the two objects' two-body relative
 * motion for the closest separation within the window. Block hit counts land in a flat array
 * ordered conjunction by conjunction and are summed before the Wilson interval is filled in.
 */
#include "conjunction/monte_carlo.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "conjunction/encounter.h"
#include "conjunction/encounter_plane.h"
#include "conjunction/two_body.h"
#include "lib/worker_pool.h"
#include "saal/earth_models.h"

namespace qv::conjunction {
namespace {

// Samples per job; a fixed size keeps block boundaries, and so the drawn numbers, independent of
// how many threads run.
constexpr std::uint64_t kBlockSamples = 8192;
constexpr double kWilsonZ = 1.959963984540054;  // two-sided 95%

std::uint64_t split_mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// xoshiro256** with standard normal variates by Marsaglia's polar method.
class NormalStream {
 public:
  // Chaining seed, conjunction index and block through split_mix gives each (seed, conjunction,
  // block) its own starting state, so the same inputs always redraw the same samples.
  NormalStream(std::uint64_t seed, std::uint64_t conjunction, std::uint64_t block) {
    std::uint64_t state = seed;
    state = split_mix(state) ^ conjunction;
    state = split_mix(state) ^ block;
    for (auto& word : s_) word = split_mix(state);
  }
  // Each accepted pair yields two normals; the second is cached and returned by the next call, so
  // calls alternate between drawing a pair and using the spare.
  double next() {
    if (has_spare_) {
      has_spare_ = false;
      return spare_;
    }
    for (;;) {
      const double u = 2.0 * uniform() - 1.0, v = 2.0 * uniform() - 1.0;
      const double q = u * u + v * v;
      // Points outside the unit disc are rejected, and so is q == 0, where log(q) would be
      // infinite.
      if (q >= 1.0 || q == 0.0) continue;
      const double k = std::sqrt(-2.0 * std::log(q) / q);
      spare_ = v * k;
      has_spare_ = true;
      return u * k;
    }
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  // Advances the four-word state; the top 53 bits of the output, scaled by 2^-53, give a double in
  // [0, 1).
  double uniform() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return static_cast<double>(result >> 11) * 0x1.0p-53;
  }
  std::array<std::uint64_t, 4> s_{};
  double spare_ = 0;
  bool has_spare_ = false;
};

using Matrix6 = Eigen::Matrix<double, 6, 6, Eigen::RowMajor>;

// A square root A of the covariance (A A^T = cov), negative eigenvalues
// clipped to zero; `repaired` tells whether any was.
Matrix6 covariance_root(const double* cov, std::size_t dim, bool& repaired) {
  // Averaging cov with its transpose makes the matrix symmetric for the eigen solver; entries
  // beyond dim stay zero, so only the given block carries spread.
  Matrix6 full = Matrix6::Zero();
  for (std::size_t i = 0; i < dim; ++i) {
    for (std::size_t j = 0; j < dim; ++j) full(i, j) = 0.5 * (cov[i * dim + j] + cov[j * dim + i]);
  }
  Eigen::SelfAdjointEigenSolver<Matrix6> solver(full);
  Eigen::Matrix<double, 6, 1> values = solver.eigenvalues();
  // Negatives within 1e-12 of the largest eigenvalue count as rounding and are clipped silently.
  // Example: with largest 1.0, -1e-13 is clipped quietly but -1e-6 sets repaired.
  const double tiny = 1e-12 * std::max(values.maxCoeff(), 0.0);
  for (int k = 0; k < 6; ++k) {
    if (values(k) < -tiny) repaired = true;
    values(k) = std::sqrt(std::max(values(k), 0.0));
  }
  // Scaling each eigenvector column by the root of its eigenvalue gives A with A A^T equal to the
  // clipped covariance.
  return solver.eigenvectors() * values.asDiagonal();
}

struct SampledObject {
  Vector3 r, v;
  Matrix6 root;
};

// Six normals are read per object, object 1 before object 2, so each sample's place in the stream
// is fixed. The state is the mean plus root times z: the first three offsets go to position, the
// last three to velocity.
MotionState draw(const SampledObject& object, NormalStream& normals) {
  double z[6];
  for (double& value : z) value = normals.next();
  MotionState s{object.r, object.v};
  for (int i = 0; i < 6; ++i) {
    double offset = 0.0;
    for (int j = 0; j < 6; ++j) offset += object.root(i, j) * z[j];
    (i < 3 ? s.r[i] : s.v[i - 3]) += offset;
  }
  return s;
}

Vector3 gravity(const Vector3& r, double mu) {
  const double rn2 = dot(r, r);
  const double k = -mu / (rn2 * std::sqrt(rn2));
  return {k * r[0], k * r[1], k * r[2]};
}

// The smallest separation of two sampled states within `window` seconds of
// `centre`: Newton's method on rho . rho_dot from the given epoch.
double closest_separation(const MotionState& s1, const MotionState& s2, double centre,
                          double window, double mu) {
  const TwoBodyMotion m1(s1, mu), m2(s2, mu);
  // chi1 and chi2 carry each object's last universal anomaly into the next after() call as its
  // first guess.
  double t = 0.0, chi1 = 0.0, chi2 = 0.0;
  MotionState a = s1, b = s2;
  // best keeps the smallest separation at any visited time, the start included, so a search that
  // stops early still returns the nearest evaluated approach.
  double best = INFINITY;
  for (int iteration = 0; iteration < 12; ++iteration) {
    Vector3 rho, rate;
    for (int k = 0; k < 3; ++k) {
      rho[k] = b.r[k] - a.r[k];
      rate[k] = b.v[k] - a.v[k];
    }
    best = std::min(best, std::sqrt(dot(rho, rho)));
    const Vector3 ga = gravity(a.r, mu), gb = gravity(b.r, mu);
    const Vector3 accel{gb[0] - ga[0], gb[1] - ga[1], gb[2] - ga[2]};
    const double slope = dot(rho, rate), curvature = dot(rate, rate) + dot(rho, accel);
    // curvature is the derivative of rho·rho_dot, with relative gravity in the second term. When
    // it is not positive a Newton step would not head for a minimum. Instead t jumps to the window
    // edge toward which the range shrinks: slope > 0 means the range is growing, so the earlier
    // edge is chosen.
    double next = curvature > 0.0 ? t - slope / curvature
                                  : (slope > 0.0 ? centre - window : centre + window);
    // Newton steps may overshoot; clamping keeps every visited time within centre ± window.
    next = std::clamp(next, centre - window, centre + window);
    if (std::abs(next - t) <= 1e-7 || next == t) break;
    t = next;
    if (t == 0.0) {
      a = s1;
      b = s2;
    } else {
      a = m1.after(t, chi1);
      b = m2.after(t, chi2);
    }
  }
  return best;
}

std::uint64_t count_hits(const Conjunction& c, const SampledObject& o1, const SampledObject& o2,
                         double centre, double window, std::uint64_t seed, std::uint64_t index,
                         std::uint64_t block, std::uint64_t samples) {
  // A fresh stream per call means a block draws the same numbers whichever thread runs it.
  const double mu = saal::kWgs84.mu_km3_s2;
  NormalStream normals(seed, index, block);
  std::uint64_t hits = 0;
  for (std::uint64_t k = 0; k < samples; ++k) {
    const MotionState s1 = draw(o1, normals), s2 = draw(o2, normals);
    if (closest_separation(s1, s2, centre, window, mu) < c.radius) ++hits;
  }
  return hits;
}

// Example: 0 hits in 100 samples gives probability 0, with centre and half-width both about
// 0.0185, so low is 0 and high about 0.037.
void fill_interval(MonteCarloResult& r) {
  const double n = static_cast<double>(r.samples), p = static_cast<double>(r.hits) / n;
  const double z2 = kWilsonZ * kWilsonZ;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = kWilsonZ * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
  r.probability = p;
  r.low = std::max(0.0, centre - half);
  r.high = std::min(1.0, centre + half);
}

}  // namespace

Status monte_carlo_probabilities(const ConjunctionBatch& batch, const double* half_window,
                                 const MonteCarloSettings& settings, MonteCarloResult* out) {
  if (Status checked = check_batch(batch); !checked) return checked;
  if (settings.samples == 0) return fail("samples must be positive", ErrorKind::InvalidValue);
  for (std::size_t i = 0; i < batch.count; ++i) {
    // Written as !(x > 0) so a NaN window is rejected as well.
    if (!(half_window[i] > 0.0) || !std::isfinite(half_window[i])) {
      return fail("window must be finite and positive", ErrorKind::InvalidValue);
    }
  }
  std::vector<SampledObject> first(batch.count), second(batch.count);
  std::vector<double> centre(batch.count);
  for (std::size_t i = 0; i < batch.count; ++i) {
    const Conjunction c = conjunction_at(batch, i);
    // One flag serves both objects: clipping either covariance marks the result.
    bool repaired = false;
    // The window is centred on the straight-line closest-approach offset from the state epoch, not
    // on the epoch itself.
    centre[i] = encounter_of(c).tca_offset;
    first[i] = {c.r1, c.v1, covariance_root(c.cov1, c.cov_dim1, repaired)};
    second[i] = {c.r2, c.v2, covariance_root(c.cov2, c.cov_dim2, repaired)};
    out[i] = MonteCarloResult{};
    out[i].samples = settings.samples;
    if (repaired) out[i].flags |= kCovarianceRepaired;
  }
  // Ceiling division: 20000 samples make 3 blocks, and the last takes 20000 - 2 * 8192 = 3616.
  const std::uint64_t blocks = (settings.samples + kBlockSamples - 1) / kBlockSamples;
  std::vector<std::uint64_t> hits(batch.count * blocks, 0);
  // Job j covers conjunction j / blocks and block j % blocks, and writes only hits[j], so no two
  // jobs share an output slot.
  pool::parallel_for(hits.size(), [&](std::size_t job) {
    const std::size_t i = job / blocks;
    const std::uint64_t block = job % blocks;
    const std::uint64_t samples =
        std::min(kBlockSamples, settings.samples - block * kBlockSamples);
    hits[job] = count_hits(conjunction_at(batch, i), first[i], second[i], centre[i], half_window[i],
                           settings.seed, i, block, samples);
  });
  for (std::size_t i = 0; i < batch.count; ++i) {
    for (std::uint64_t b = 0; b < blocks; ++b) out[i].hits += hits[i * blocks + b];
    fill_interval(out[i]);
  }
  return ok_status();
}

}  // namespace qv::conjunction
