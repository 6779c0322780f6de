// The view frustum: six planes taken from the device's current view and projection, and
// point and sphere tests against them. Rebuilt by each rendering pass after it sets its
// camera. Main thread only.
#pragma once

class Frustum {
 public:
  Frustum() = default;
  virtual ~Frustum() = default;

  // Rebuilds the planes from the device's view and projection transforms.
  void Update();
  // Divides the plane by the exact length of its normal.
  void NormalizePlane(int index);
  bool ContainsPoint(float x, float y, float z) const;
  bool IsPointVisible(float x, float y, float z) const { return ContainsPoint(x, y, z); }
  bool ContainsSphere(float x, float y, float z, float radius) const;
  bool ContainsCube(float x, float y, float z, float halfSize) const;
  bool ContainsBox(float x, float y, float z, float hx, float hy, float hz) const;

  // (a, b, c, d) with a unit normal, positive inside: right, left, top, bottom, far, near.
  float planes[6][4] = {};
};

extern Frustum viewFrustum;
