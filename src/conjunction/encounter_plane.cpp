#include "conjunction/encounter_plane.h"

#include "conjunction/erfcx_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace qv::conjunction {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.41421356237309504880;
constexpr double kInvSqrt2Pi = 0.39894228040143267794;
constexpr double kInvSqrtPi = 0.56418958354775628695;

// A non-negative value as mantissa * exp(log_scale), so that factors far
// below the smallest double multiply without underflow.
struct Scaled {
  double mantissa;
  double log_scale;
};

// erfcx(x) = exp(x^2) erfc(x) for x >= 0: Chebyshev pieces to 26 (2.5e-16
// relative), the asymptotic series beyond (below 1e-15 by its seventh term).
double scaled_erfc(double x) {
  using erfcx_table::kPieces;
  if (x >= 26.0) {
    const double q = 0.5 / (x * x);
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 7; ++k) {
      term *= -(2 * k - 1) * q;
      sum += term;
    }
    return sum * kInvSqrtPi / x;
  }
  // Pieces are half-unit wide below 3, one unit to 6, wider beyond.
  std::size_t i = x < 3.0 ? static_cast<std::size_t>(2.0 * x)
                          : x < 6.0 ? 6 + static_cast<std::size_t>(x - 3.0) : 9;
  while (x >= kPieces[i].upper) ++i;
  const auto& piece = kPieces[i];
  const double t = (2.0 * x - piece.lower - piece.upper) / (piece.upper - piece.lower);
  double b1 = 0.0, b2 = 0.0;
  for (int k = piece.count - 1; k >= 1; --k) {
    const double b0 = 2.0 * t * b1 - b2 + piece.coefficients[k];
    b2 = b1;
    b1 = b0;
  }
  return t * b1 - b2 + piece.coefficients[0];
}

// exp(-x^2) with x^2 split exactly into a rounded square and its error.
double gaussian(double x) {
  const double square = x * x, error = std::fma(x, x, -square);
  return std::exp(-square) * (1.0 - error);
}

double complementary_error(double x) {
  return x >= 0.0 ? gaussian(x) * scaled_erfc(x) : 2.0 - gaussian(x) * scaled_erfc(-x);
}

// Mass of the normal distribution N(mean, sigma^2) on [-half, half], for
// mean >= 0 and half >= 0, without cancellation: a series about the centre
// for narrow intervals, scaled complementary error functions in the tail.
Scaled interval_mass(double half, double mean, double sigma) {
  const double c = mean / sigma, d = half / sigma;
  if (d < 0.05 && c * d < 0.05) {
    // 2 d phi(c) sum_k He_2k(c) d^2k / (2k+1)!; the first omitted term is
    // below 1e-17 of the sum.
    const double c2 = c * c, d2 = d * d;
    const double he2 = c2 - 1.0;
    const double he4 = (c2 - 6.0) * c2 + 3.0;
    const double he6 = ((c2 - 15.0) * c2 + 45.0) * c2 - 15.0;
    const double he8 = (((c2 - 28.0) * c2 + 210.0) * c2 - 420.0) * c2 + 105.0;
    const double series =
        1.0 + d2 * (he2 / 6.0 + d2 * (he4 / 120.0 + d2 * (he6 / 5040.0 + d2 * he8 / 362880.0)));
    return {2.0 * d * kInvSqrt2Pi * series, -0.5 * c2};
  }
  const double u = (c - d) / kSqrt2, v = (c + d) / kSqrt2;
  if (u < 3.0) return {0.5 * (complementary_error(u) - complementary_error(v)), 0.0};
  // erfc(u) - erfc(v) = erfc(u) (1 - exp(-(v^2 - u^2)) erfcx(v) / erfcx(u)),
  // with v^2 - u^2 = 2 c d exactly.
  const double eu = scaled_erfc(u), ev = scaled_erfc(v);
  return {-0.5 * eu * std::expm1(std::log(ev / eu) - 2.0 * c * d), -u * u};
}

// The circle's integrand at x = R sin(theta), h = R cos(theta) >= 0:
// (h / sigma_x) phi((x - xm) / sigma_x) * mass of y on [-h, h].
struct CircleIntegrand {
  double xm, ym, sx, sy, radius;

  Scaled at(double x, double h) const {
    const Scaled mass = interval_mass(h, ym, sy);
    const double z = (x - xm) / sx;
    return {h * mass.mantissa * (kInvSqrt2Pi / sx), mass.log_scale - 0.5 * z * z};
  }
  Scaled at_angle(double theta) const {
    return at(radius * std::sin(theta), radius * std::cos(theta));
  }
  // A bound on the log scale over the circle (the mantissa is at most
  // radius / sigma_x): each factor at its largest.
  double log_scale_bound() const {
    const double gx = std::max(0.0, xm - radius) / sx, gy = std::max(0.0, ym - radius) / sy;
    return -0.5 * (gx * gx + gy * gy);
  }
};

// A reference scale that keeps every scaled term finite: at least the bound
// minus 600 (so no term exceeds exp(600)) and at least the largest term seen.
double reference_scale(double bound, double largest_seen) {
  return std::max(bound - 600.0, largest_seen);
}

// Trapezoid nodes: cos and sin of 2 pi j / kMaxNodes.
constexpr int kMaxNodes = 256;

struct NodeTable {
  std::array<double, kMaxNodes / 2> cos_a{}, sin_a{};
  NodeTable() {
    for (int j = 0; j < kMaxNodes / 2; ++j) {
      cos_a[j] = std::cos(2.0 * kPi * j / kMaxNodes);
      sin_a[j] = std::sin(2.0 * kPi * j / kMaxNodes);
    }
  }
};

const NodeTable& node_table() {
  static const NodeTable table;
  return table;
}

// Gauss-Kronrod 7-15 abscissae and weights on [-1, 1].
constexpr std::array<double, 8> kKronrodNodes = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr std::array<double, 8> kKronrodWeights = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr std::array<double, 4> kGaussWeights = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

struct Piece {
  double a, b, value, error;
};

Piece kronrod_piece(const CircleIntegrand& f, double scale, double a, double b) {
  const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
  auto value = [&](double theta) {
    const Scaled s = f.at_angle(theta);
    return s.mantissa * std::exp(s.log_scale - scale);
  };
  double kronrod = 0.0, gauss = 0.0;
  for (int i = 0; i < 7; ++i) {
    const double sum = value(mid - half * kKronrodNodes[i]) + value(mid + half * kKronrodNodes[i]);
    kronrod += kKronrodWeights[i] * sum;
    if (i % 2 == 1) gauss += kGaussWeights[i / 2] * sum;
  }
  const double centre = value(mid);
  kronrod += kKronrodWeights[7] * centre;
  gauss += kGaussWeights[3] * centre;
  return {a, b, kronrod * half, std::abs(kronrod - gauss) * half};
}

// Globally adaptive Gauss-Kronrod over theta in [-pi/2, pi/2]. The first
// pieces grade geometrically (factors of 4) away from every place the
// integrand can peak (x = xm, h = ym, clamped to the circle), from a width under
// the narrowest feature (sigma_y / 2R radians): a peak far narrower than
// a piece would fall between the Kronrod nodes and read as zero.
double adaptive_circle(const CircleIntegrand& f) {
  const double half_pi = 0.5 * kPi;
  const double peak_x = std::asin(std::min(f.xm / f.radius, 1.0));
  const double edge_y = std::acos(std::min(f.ym / f.radius, 1.0));
  const double width = 0.5 * f.sy / f.radius;
  std::vector<double> breaks = {-half_pi, half_pi};
  for (double centre : {peak_x, edge_y, -edge_y}) {
    breaks.push_back(centre);
    for (double step = width; step < kPi; step *= 4.0) {
      if (centre - step > -half_pi) breaks.push_back(centre - step);
      if (centre + step < half_pi) breaks.push_back(centre + step);
    }
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  double largest = -INFINITY;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    largest = std::max(largest, f.at_angle(0.5 * (breaks[i] + breaks[i + 1])).log_scale);
  }
  for (double t : breaks) largest = std::max(largest, f.at_angle(t).log_scale);
  const double scale = reference_scale(f.log_scale_bound(), largest);

  std::vector<Piece> pieces;
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    if (breaks[i + 1] > breaks[i]) pieces.push_back(kronrod_piece(f, scale, breaks[i], breaks[i + 1]));
  }
  // |Kronrod - Gauss| overstates the Kronrod error by orders of magnitude
  // once a piece is resolved (the error falls as its 1.5th power or faster).
  constexpr double kTolerance = 1e-10;
  constexpr std::size_t kMaxPieces = 4000;
  for (;;) {
    double total = 0.0, error = 0.0;
    std::size_t worst = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      total += pieces[i].value;
      error += pieces[i].error;
      if (pieces[i].error > pieces[worst].error) worst = i;
    }
    // Done when resolved, or when even total + error lies below the
    // smallest double (exp(-745.2)).
    if (error <= kTolerance * total || pieces.size() >= kMaxPieces ||
        std::log(total + error) + scale < -745.2) {
      return total * std::exp(scale);
    }
    const Piece split = pieces[worst];
    const double mid = 0.5 * (split.a + split.b);
    pieces[worst] = kronrod_piece(f, scale, split.a, mid);
    pieces.push_back(kronrod_piece(f, scale, mid, split.b));
  }
}

// Relative agreement of two successive trapezoid rules that ends the doubling.
constexpr double kAgreement = 1e-6;

// Circle: xm, ym >= 0, sigma_x >= sigma_y > 0, radius > 0.
double circle_probability(const CircleIntegrand& f) {
  // The trapezoid resolves features about 0.7 node spacings wide; the
  // narrowest is the minor axis' edge, sigma_y / R radians wide.
  const double needed = 9.0 * f.radius / f.sy;
  if (!(needed <= kMaxNodes / 2)) return adaptive_circle(f);
  int nodes = 4;
  while (nodes < needed) nodes *= 2;

  // Nodes j and n/2 - j share h, so one interval mass serves both.
  const NodeTable& table = node_table();
  std::array<Scaled, kMaxNodes / 2> terms{};
  int count = 0;
  auto add_pair = [&](int k, bool both) {
    const double x = f.radius * table.cos_a[k], h = f.radius * table.sin_a[k];
    const Scaled mass = interval_mass(h, f.ym, f.sy);
    const double mantissa = h * mass.mantissa * (kInvSqrt2Pi / f.sx);
    const double zp = (x - f.xm) / f.sx, zm = (-x - f.xm) / f.sx;
    terms[count++] = {mantissa, mass.log_scale - 0.5 * zp * zp};
    if (both) terms[count++] = {mantissa, mass.log_scale - 0.5 * zm * zm};
  };
  // The nodes of an n-point rule, from the first in steps of `step`.
  auto add_nodes = [&](int n, int first, int step) {
    const int stride = kMaxNodes / n;
    for (int j = first; j < n / 4; j += step) add_pair(j * stride, true);
    if ((n / 4 - first) % step == 0) add_pair(n / 4 * stride, false);
  };
  add_nodes(nodes, 1, 1);
  double largest = -INFINITY;
  for (int i = 0; i < count; ++i) largest = std::max(largest, terms[i].log_scale);
  const double scale = reference_scale(f.log_scale_bound(), largest);
  auto sum_from = [&](int first) {
    double sum = 0.0;
    for (int i = first; i < count; ++i) sum += terms[i].mantissa * std::exp(terms[i].log_scale - scale);
    return sum;
  };
  double sum = sum_from(0);
  while (2 * nodes <= kMaxNodes) {
    const int before = count;
    add_nodes(2 * nodes, 1, 2);
    const double refined = sum + sum_from(before);
    const double coarse_integral = sum * (2.0 * kPi / nodes);
    const double integral = refined * (2.0 * kPi / (2 * nodes));
    nodes *= 2;
    sum = refined;
    // The error falls geometrically with the node count once the nodes
    // resolve the integrand: the refined rule's error is about the square
    // of the step's relative size.
    if (std::abs(integral - coarse_integral) <= kAgreement * integral || integral == 0.0) {
      return integral * std::exp(scale);
    }
  }
  return adaptive_circle(f);
}

double square_probability(double xm, double ym, double sx, double sy, double half_side) {
  const Scaled mx = interval_mass(half_side, xm, sx), my = interval_mass(half_side, ym, sy);
  return mx.mantissa * my.mantissa * std::exp(mx.log_scale + my.log_scale);
}

// a d - b c with one rounding (Kahan's fused-multiply-add form), so the small
// eigenvalue of a thin covariance keeps its digits.
double difference_of_products(double a, double d, double b, double c) {
  const double bc = b * c;
  const double correction = std::fma(-b, c, bc);
  return std::fma(a, d, -bc) + correction;
}

}  // namespace

Result<HardBodyShape> shape_named(std::string_view name) {
  if (name == "circle") return HardBodyShape::Circle;
  if (name == "square") return HardBodyShape::Square;
  if (name == "square-equal-area") return HardBodyShape::SquareEqualArea;
  return fail("shape must be 'circle', 'square' or 'square-equal-area', got '" +
                  std::string(name) + "'",
              ErrorKind::InvalidValue);
}

double principal_probability(double miss_x, double miss_y, double sigma_x, double sigma_y,
                             double radius, HardBodyShape shape) {
  if (radius == 0.0) return 0.0;
  const double xm = std::abs(miss_x), ym = std::abs(miss_y);
  switch (shape) {
    case HardBodyShape::Circle:
      // Rounding can pass 1 by a few parts in 1e13 when all the mass is inside.
      return std::min(1.0, circle_probability({xm, ym, sigma_x, sigma_y, radius}));
    case HardBodyShape::Square:
      return square_probability(xm, ym, sigma_x, sigma_y, radius);
    case HardBodyShape::SquareEqualArea:
      return square_probability(xm, ym, sigma_x, sigma_y, 0.5 * std::sqrt(kPi) * radius);
  }
  return 0.0;
}

PlaneProbability plane_probability(const EncounterPlane& plane, double radius,
                                   HardBodyShape shape) {
  const double mean = 0.5 * (plane.cxx + plane.cyy), half_gap = 0.5 * (plane.cxx - plane.cyy);
  const double spread = std::hypot(half_gap, plane.cxy);
  const double major = mean + spread;
  const double det = difference_of_products(plane.cxx, plane.cyy, plane.cxy, plane.cxy);
  double minor = major > 0.0 ? det / major : mean - spread;
  // Major axis direction, from the better conditioned of the two forms.
  double ex = half_gap >= 0.0 ? half_gap + spread : plane.cxy;
  double ey = half_gap >= 0.0 ? plane.cxy : spread - half_gap;
  const double norm = std::hypot(ex, ey);
  if (norm > 0.0) {
    ex /= norm;
    ey /= norm;
  } else {
    ex = 1.0;
    ey = 0.0;
  }
  const double floor = (kVarianceFloorRatio * radius) * (kVarianceFloorRatio * radius);
  PlaneProbability out;
  double major_clipped = major;
  if (major < floor || minor < floor) {
    out.flags |= kCovarianceRepaired;
    major_clipped = std::max(major, floor);
    minor = std::max(minor, floor);
  }
  if (radius == 0.0) return out;
  const double x = ex * plane.miss_x + ey * plane.miss_y;
  const double y = -ey * plane.miss_x + ex * plane.miss_y;
  out.probability =
      principal_probability(x, y, std::sqrt(major_clipped), std::sqrt(minor), radius, shape);
  return out;
}

}  // namespace qv::conjunction
