// The view frustum: planes from the device's transforms, points and spheres against them.
#include <gtest/gtest.h>

#include "core/render/device.h"
#include "core/render/frustum.h"
#include "tests/render/render_fixture.h"

namespace {

class FrustumTest : public NullDeviceTest {
 protected:
  void SetUp() override {
    NullDeviceTest::SetUp();
    Matrix projection;
    projection.PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1, 1500);
    SetProjectionTransform(&projection);
    SetViewTransform(nullptr);
    frustum.Update();
  }
  Frustum frustum;
};

TEST_F(FrustumTest, PointsAgainstThePerspectiveVolume) {
  struct Case {
    float x, y, z;
    bool inside;
  } cases[] = {
      {0, 0, 10, true},    {0, 0, -10, false},  {0, 0, 0.6f, true},  // near plane near 0.5
      {0, 0, 0.4f, false}, {0, 0, 1600, false}, {0, 0, 1400, true},
      {5, 0, 10, true},    {6, 0, 10, false},  // right edge at x = z tan(fov / 2) aspect
      {0, 4, 10, true},    {0, -5, 10, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frustum.ContainsPoint(c.x, c.y, c.z), c.inside) << c.x << " " << c.y << " " << c.z;
  // Plane 5 is at n f / (2 f - n) along the view axis.
  const float nearSide = 1500.0f / (3000.0f - 1.0f);
  EXPECT_NEAR(-frustum.planes[5][3] / frustum.planes[5][2], nearSide, 1e-3f);
  for (const auto& p : frustum.planes)
    EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0f, 1e-5f);
}

TEST_F(FrustumTest, SphereAndPointOnPlaneBoundaries) {
  // An orthographic box: x and y within +-50, z within [-99, 1]... built from an ortho
  // projection of 100 x 100, near 1, far 100, seen from the origin.
  Matrix ortho;
  ortho.OrthoLH(100, 100, 1, 100);
  SetProjectionTransform(&ortho);
  frustum.Update();
  EXPECT_TRUE(frustum.ContainsPoint(49.5f, 0, 50));
  EXPECT_FALSE(frustum.ContainsPoint(50, 0, 50));  // on the right plane: outside
  EXPECT_TRUE(frustum.ContainsSphere(52, 0, 50, 2.5f));   // outside by less than the radius
  EXPECT_FALSE(frustum.ContainsSphere(52, 0, 50, 2.0f));  // outside by exactly the radius
  EXPECT_TRUE(frustum.IsPointVisible(0, 0, 50));
  EXPECT_TRUE(frustum.ContainsCube(52, 0, 50, 2.5f));
  EXPECT_FALSE(frustum.ContainsCube(53, 0, 50, 2.5f));
  EXPECT_TRUE(frustum.ContainsBox(0, 60, 50, 1, 11, 1));
  EXPECT_FALSE(frustum.ContainsBox(0, 60, 50, 1, 9, 1));
}

TEST_F(FrustumTest, ViewTransformMovesTheVolume) {
  Matrix view;
  view.LookAt(Vector3(0, 0, 100), Vector3(0, 0, 0), Vector3(0, 1, 0));
  SetViewTransform(&view);
  frustum.Update();
  EXPECT_TRUE(frustum.ContainsPoint(0, 0, 50));
  EXPECT_FALSE(frustum.ContainsPoint(0, 0, 150));
  // Tests use the planes of the last update until the next one.
  SetViewTransform(nullptr);
  EXPECT_FALSE(frustum.ContainsPoint(0, 0, 150));
}

}  // namespace
