// View frustum planes from the combined view and projection, and tests against them.
#include "core/render/frustum.h"

#include "core/math/math.h"
#include "core/render/device.h"

Frustum viewFrustum;

void Frustum::Update() {
  Matrix view;
  Matrix projection;
  GetViewTransform(&view);
  GetProjectionTransform(&projection);
  // combined = view x projection (row vectors: a point goes through the view first).
  float combined[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += view.m[r][k] * projection.m[k][c];
      combined[r][c] = sum;
    }
  }
  // Plane 2r bounds axis r from above (col3 - colr), plane 2r + 1 from below (col3 + colr).
  for (int axis = 0; axis < 3; ++axis) {
    for (int k = 0; k < 4; ++k) {
      planes[2 * axis][k] = combined[k][3] - combined[k][axis];
      planes[2 * axis + 1][k] = combined[k][3] + combined[k][axis];
    }
    NormalizePlane(2 * axis);
    NormalizePlane(2 * axis + 1);
  }
}

void Frustum::NormalizePlane(int index) {
  float* p = planes[index];
  float length = SqrtF(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  // A degenerate projection gives a zero normal; leave such a plane as it is rather than
  // fill it with NaNs.
  if (length == 0.0f) return;
  for (int k = 0; k < 4; ++k) p[k] /= length;
}

bool Frustum::ContainsPoint(float x, float y, float z) const {
  for (const auto& p : planes) {
    if (p[0] * x + p[1] * y + p[2] * z + p[3] <= 0.0f) return false;
  }
  return true;
}

bool Frustum::ContainsSphere(float x, float y, float z, float radius) const {
  for (const auto& p : planes) {
    if (p[0] * x + p[1] * y + p[2] * z + p[3] <= -radius) return false;
  }
  return true;
}

bool Frustum::ContainsCube(float x, float y, float z, float halfSize) const {
  return ContainsBox(x, y, z, halfSize, halfSize, halfSize);
}

bool Frustum::ContainsBox(float x, float y, float z, float hx, float hy, float hz) const {
  for (const auto& p : planes) {
    bool anyInside = false;
    for (int corner = 0; corner < 8 && !anyInside; ++corner) {
      float cx = x + ((corner & 1) ? hx : -hx);
      float cy = y + ((corner & 2) ? hy : -hy);
      float cz = z + ((corner & 4) ? hz : -hz);
      if (p[0] * cx + p[1] * cy + p[2] * cz + p[3] > 0.0f) anyInside = true;
    }
    if (!anyInside) return false;
  }
  return true;
}
