#include "events/screening/near_chords.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::screening {

namespace {
// Slack per km of coordinate: rounding a coordinate to single precision
// costs half a unit (6e-8 relative), the test's arithmetic a few units
// more; this is a few dozen units.
constexpr double kSlackPerKm = 4e-6;
constexpr double kSlackKm = 1e-3;
}  // namespace

float near_chord_reach(double grow_km, double magnitude_km) {
  const double reach = grow_km * (1.0 + 1e-5) + kSlackPerKm * magnitude_km + kSlackKm;
  return std::nextafter(static_cast<float>(reach), std::numeric_limits<float>::infinity());
}

// Branch-free so that it vectorises; built for the baseline and for wider
// vector units, the widest the processor has picked at load time.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
void mark_near_chords(const ChordColumns& c, std::uint32_t first, std::uint32_t end,
                      std::uint8_t* mark) {
  // The columns and the marks never overlap: said so, the loop vectorises.
  const float* __restrict xs = c.sx;
  const float* __restrict ys = c.sy;
  const float* __restrict zs = c.sz;
  const float* __restrict xe = c.ex;
  const float* __restrict ye = c.ey;
  const float* __restrict ze = c.ez;
  const float* __restrict reach = c.reach;
  std::uint8_t* __restrict out = mark;
  const float sx = xs[first], sy = ys[first], sz = zs[first];
  const float ex = xe[first], ey = ye[first], ez = ze[first];
  const float own_reach = reach[first];
  const std::size_t count = end - first - 1;
  xs += first + 1, ys += first + 1, zs += first + 1, xe += first + 1, ye += first + 1,
      ze += first + 1;
  const float* __restrict other_reach = reach + first + 1;
  // Whole blocks of kNearChordsBlock, reading into the columns' padding:
  // short runs then cost no scalar remainder loop.
  for (std::size_t block = 0; block < count; block += kNearChordsBlock) {
    for (std::size_t lane = 0; lane < kNearChordsBlock; ++lane) {
      const std::size_t j = block + lane;
      // The relative chord p + u q, u in [0, 1], and its point nearest the origin.
      const float px = sx - xs[j], py = sy - ys[j], pz = sz - zs[j];
      const float qx = (ex - xe[j]) - px, qy = (ey - ye[j]) - py, qz = (ez - ze[j]) - pz;
      const float qq = qx * qx + qy * qy + qz * qz;
      const float pq = px * qx + py * qy + pz * qz;
      // A relative chord shorter than 1e-15 km is a point: any u will do.
      const float u = std::min(std::max(-pq / std::max(qq, 1e-30f), 0.0f), 1.0f);
      const float nx = px + u * qx, ny = py + u * qy, nz = pz + u * qz;
      const float r = own_reach + other_reach[j];
      out[j] = (nx * nx + ny * ny + nz * nz) < r * r;
    }
  }
}

}  // namespace qv::screening
