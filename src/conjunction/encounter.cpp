/*
 * Builds the straight-line encounter for one conjunction. It takes the relative position and
 * velocity, finds the time offset that minimises their distance, and takes the miss vector at that
 * time. It then sums both objects' position covariances propagated linearly to that offset. A
 * frame is set with ez along the relative velocity, ex along the part of the miss normal to it,
 * and ey completing it, and project maps any combined covariance into that frame's x-y plane.
 */
#include "conjunction/encounter.h"

#include <cmath>

namespace qv::conjunction {
namespace {

Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vector3 scaled(const Vector3& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }

Vector3 unit(const Vector3& a) { return scaled(a, 1.0 / std::sqrt(dot(a, a))); }

double quadratic(const Matrix3& m, const Vector3& a, const Vector3& b) {
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    // Computes a^T M b with M read row-major, summing all nine terms.
    for (int j = 0; j < 3; ++j) sum += a[i] * m[3 * i + j] * b[j];
  }
  return sum;
}

// Any unit vector normal to the unit vector `n`: crossed with the axis it
// leans on least.
Vector3 normal_to(const Vector3& n) {
  // Picks the axis with the smallest |component| so the cross product stays well away from zero;
  // ties keep the lower axis. For n = (0,0,1), axis 0 gives cross((0,0,1),(1,0,0)) = (0,1,0).
  int axis = 0;
  for (int k = 1; k < 3; ++k) {
    if (std::abs(n[k]) < std::abs(n[axis])) axis = k;
  }
  Vector3 e{};
  e[axis] = 1.0;
  return unit(cross(n, e));
}

}  // namespace

double dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Matrix3 position_covariance_after(const double* cov, std::size_t dim, double dt) {
  Matrix3 out{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      double value = cov[i * dim + j];
      // A 3x3 covariance, or dt of zero, keeps the position block as given. Otherwise
      // cov[i*dim+j+3] is the position-velocity block and cov[(i+3)*dim+j] the velocity-position
      // block.
      if (dim == 6 && dt != 0.0) {
        value += dt * (cov[i * dim + j + 3] + cov[(i + 3) * dim + j]) +
                 dt * dt * cov[(i + 3) * dim + j + 3];
      }
      out[3 * i + j] = value;
    }
  }
  return out;
}

Encounter encounter_of(const Conjunction& c) {
  Encounter e;
  Vector3 r{};
  for (int k = 0; k < 3; ++k) {
    r[k] = c.r2[k] - c.r1[k];
    e.relative_velocity[k] = c.v2[k] - c.v1[k];
  }
  const Vector3& v = e.relative_velocity;
  // Setting the derivative of |r + v t|^2 to zero gives t = -r.v / v.v. For r = (10,0,0) km and v
  // = (-2,0,0) km/s: t = 20/4 = 5 s, and the miss is zero.
  e.tca_offset = -dot(r, v) / dot(v, v);
  for (int k = 0; k < 3; ++k) e.miss[k] = r[k] + v[k] * e.tca_offset;
  const Matrix3 p1 = position_covariance_after(c.cov1, c.cov_dim1, e.tca_offset);
  const Matrix3 p2 = position_covariance_after(c.cov2, c.cov_dim2, e.tca_offset);
  for (int k = 0; k < 9; ++k) e.covariance[k] = p1[k] + p2[k];

  e.ez = unit(v);
  // The miss is normal to v up to rounding; remove what is left of v in it.
  const Vector3 in_plane = [&] {
    Vector3 m = e.miss;
    const double along = dot(m, e.ez);
    for (int k = 0; k < 3; ++k) m[k] -= along * e.ez[k];
    return m;
  }();
  // A zero in-plane miss, as in a direct hit, has no direction, so any normal to ez serves as ex.
  e.ex = dot(in_plane, in_plane) > 0.0 ? unit(in_plane) : normal_to(e.ez);
  e.ey = cross(e.ez, e.ex);
  e.plane = project(e, e.covariance);
  return e;
}

EncounterPlane project(const Encounter& e, const Matrix3& covariance) {
  EncounterPlane plane;
  plane.miss_x = dot(e.miss, e.ex);
  plane.miss_y = dot(e.miss, e.ey);
  plane.cxx = quadratic(covariance, e.ex, e.ex);
  // Averages both off-diagonal forms so the plane covariance is symmetric even if the input matrix
  // is not.
  plane.cxy = 0.5 * (quadratic(covariance, e.ex, e.ey) + quadratic(covariance, e.ey, e.ex));
  plane.cyy = quadratic(covariance, e.ey, e.ey);
  return plane;
}

}  // namespace qv::conjunction
