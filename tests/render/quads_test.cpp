// Quads from memory and the mesh-instance queue on the null backend.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/app.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "tests/render/msh_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

// Draws quads and queues mesh instances on the null device, then checks the results in memory
// instead of in pixels. The quad functions leave their vertices in the shared arrays
// texQuadVertices and colorQuadVertices, so a test has to read them before the next draw
// overwrites them. The batching tests fill the global queue through QueueMeshInstance, inspect
// batches, instanceMatrices and the counts, then call FlushMeshInstances and look at the counters
// and device states it leaves.
void ExpectVector(const Vector3& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

class QuadTest : public NullDeviceTest {};

TEST_F(QuadTest, EveryQuadAddsTwoTriangles) {
  const Vector3 p0(0, 0, 0), p1(0, 1, 0), p2(1, 1, 0), p3(1, 0, 0);
  const Vector2 uv(0.5f, 0.5f);
  const Color c(1, 2, 3, 4);
  triangleCount = 0;
  DrawTexturedQuad(p0, p1, p2, p3);
  DrawTexturedQuadUv(p0, p1, p2, p3, uv, uv, uv, uv);
  DrawLitQuad(p0, p1, p2, p3, p0, p1, p2, p3);
  DrawColoredQuad(p0, p1, p2, p3, c);
  DrawColoredQuadCorners(p0, p1, p2, p3, c, c, c, c);
  DrawColoredQuadUv(p0, p1, p2, p3, uv, uv, uv, uv, c, c, c, c);
  DrawColoredQuadStrip(p0, p1, p2, p3, uv, uv, uv, uv, c);
  // Seven draws of two triangles give 14, whether sent as a list or a strip. The device counters
  // are not reset in this test, so they must be zero when its body starts.
  EXPECT_EQ(triangleCount, 14);
  EXPECT_EQ(d3d8Counters.drawCalls, 7);
  EXPECT_EQ(d3d8Counters.primitives, 14);
}

TEST_F(QuadTest, CornerOrderAndTextureCoordinates) {
  const Vector3 p[4] = {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 0)};
  DrawTexturedQuad(p[0], p[1], p[2], p[3]);
  // Vertex i of the list comes from corner[i]: triangles 0 1 2 and 0 2 3 share the diagonal from
  // p0 to p2.
  const int corner[6] = {0, 1, 2, 0, 2, 3};
  // Textured quads run their coordinates from 0 down to -1, while the coloured quads below run
  // from 0 up to 1.
  const float u[4] = {0, 0, -1, -1}, v[4] = {0, -1, -1, 0};
  for (int i = 0; i < 6; ++i) {
    ExpectVector(texQuadVertices[i].position, p[corner[i]].x, p[corner[i]].y, 0);
    EXPECT_EQ(texQuadVertices[i].uv.x, u[corner[i]]);
    EXPECT_EQ(texQuadVertices[i].uv.y, v[corner[i]]);
  }
  DrawColoredQuad(p[0], p[1], p[2], p[3], Color(255, 0, 0, 128));
  const float cu[4] = {0, 0, 1, 1}, cv[4] = {0, 1, 1, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(colorQuadVertices[i].uv.x, cu[corner[i]]);
    EXPECT_EQ(colorQuadVertices[i].uv.y, cv[corner[i]]);
    // The colour packs as 0xAARRGGBB, so alpha 128 becomes the top byte 0x80 and red 255 the 0xFF
    // after it.
    EXPECT_EQ(colorQuadVertices[i].diffuse.value, 0x80FF0000u);
  }
  // The strip runs p1, p2, p0, p3, each with its own coordinate.
  const Vector2 uvs[4] = {Vector2(0, 0), Vector2(1, 0), Vector2(2, 0), Vector2(3, 0)};
  DrawColoredQuadStrip(p[0], p[1], p[2], p[3], uvs[0], uvs[1], uvs[2], uvs[3], Color(0, 0, 0, 0));
  // As a strip this order makes triangles p1 p2 p0 and p2 p0 p3, the same split along p0-p2. Each
  // u equals its corner number, so the check below shows which corner a coordinate came from.
  const int strip[4] = {1, 2, 0, 3};
  for (int i = 0; i < 4; ++i) {
    ExpectVector(colorQuadVertices[i].position, p[strip[i]].x, p[strip[i]].y, 0);
    EXPECT_EQ(colorQuadVertices[i].uv.x, float(strip[i]));
  }
}

TEST_F(QuadTest, CameraFacingShapes) {
  Matrix view;
  // The size is the full edge length: 2 puts the corners at -1 and 1 around the centre.
  DrawBillboard(Vector3(0, 0, 0), 2, view);
  const int corner[6] = {0, 1, 2, 0, 2, 3};
  const Vector3 expected[4] = {Vector3(-1, -1, 0), Vector3(-1, 1, 0), Vector3(1, 1, 0),
                               Vector3(1, -1, 0)};
  for (int i = 0; i < 6; ++i) {
    const Vector3& e = expected[corner[i]];
    ExpectVector(texQuadVertices[i].position, e.x, e.y, e.z);
  }
  DrawBillboardRect(Vector3(5, 0, 0), 4, 2, view);
  // Vertices 0 and 2 are opposite corners: 5 - 4/2 = 3 and 5 + 4/2 = 7 in x, -1 and 1 in y.
  ExpectVector(texQuadVertices[0].position, 3, -1, 0);
  ExpectVector(texQuadVertices[2].position, 7, 1, 0);

  // A beam along x seen along +z: its sides are offset along y by the width.
  viewMatrix = Matrix();
  DrawBeam(Vector3(10, 0, 0), Vector3(0, 0, 0), 0.5f, Color(1, 1, 1, 1));
  const Vector3& to0 = colorQuadVertices[0].position;    // to - side
  const Vector3& to1 = colorQuadVertices[1].position;    // to + side
  const Vector3& from2 = colorQuadVertices[2].position;  // from + side
  EXPECT_NEAR(to0.x, 0, 1e-3f);
  // The width is applied to both sides, so 0.5 makes a beam 1 unit across. Which side comes first
  // is left open; only the two being opposite is checked.
  EXPECT_NEAR(std::fabs(to0.y), 0.5f, 2e-3f);
  EXPECT_NEAR(to1.y, -to0.y, 1e-6f);
  EXPECT_NEAR(from2.x, 10, 1e-3f);
  EXPECT_NEAR(from2.y, to1.y, 1e-6f);
}

// The queue is global and outlives a test, so it is emptied both before and after each one.
class BatchTest : public NullDeviceTest {
 protected:
  void SetUp() override {
    NullDeviceTest::SetUp();
    instanceCount = 0;
    batchCount = 0;
    for (int i = 0; i < 3; ++i) meshes[i].faceCount = 1;
  }
  void TearDown() override {
    // Batches keep pointers to the test's meshes and textures, some of them locals already
    // destroyed here. Zeroing the counts drops the entries without following those pointers, which
    // a flush would do.
    instanceCount = 0;
    batchCount = 0;
    shadowPassActive = 0;
    NullDeviceTest::TearDown();
  }
  // The x translation doubles as a label that tells queued instances apart.
  static Matrix At(float x) {
    Matrix m;
    m.m41 = x;
    return m;
  }
  StaticMesh meshes[3];
  TextureEntry textures[3];
};

// The return value is the number of instances queued so far. The fourth call repeats the first
// pair and joins batch 0, which then lists instances 0 and 3.
TEST_F(BatchTest, BatchesByMeshAndTextureInOrderOfFirstUse) {
  EXPECT_EQ(QueueMeshInstance(&meshes[0], &textures[0], At(0)), 1);
  EXPECT_EQ(QueueMeshInstance(&meshes[0], &textures[1], At(1)), 2);
  EXPECT_EQ(QueueMeshInstance(&meshes[1], &textures[0], At(2)), 3);
  EXPECT_EQ(QueueMeshInstance(&meshes[0], &textures[0], At(3)), 4);
  ASSERT_EQ(batchCount, 3);
  EXPECT_EQ(batches[0].count, 2);
  EXPECT_EQ(batches[0].instance[0], 0);
  EXPECT_EQ(batches[0].instance[1], 3);
  EXPECT_EQ(batches[1].texture, &textures[1]);
  EXPECT_EQ(batches[2].mesh, &meshes[1]);
  EXPECT_EQ(instanceMatrices[3].m41, 3);
}

TEST_F(BatchTest, QueueLimits) {
  // 511 instances in all: the 512th is refused and the queue stays at 511.
  for (int i = 0; i < 511; ++i)
    ASSERT_EQ(QueueMeshInstance(&meshes[i % 2], &textures[0], At(float(i))), i + 1);
  EXPECT_EQ(QueueMeshInstance(&meshes[0], &textures[0], At(0)), 0);
  EXPECT_EQ(instanceCount, 511);
  ASSERT_EQ(batchCount, 2);
  // Even i from 0 to 510 go to the first mesh, 256 of them, and the 255 odd ones to the second.
  EXPECT_EQ(batches[0].count, 256);
  EXPECT_EQ(batches[1].count, 255);
  FlushMeshInstances();
  EXPECT_EQ(instanceCount, 0);
  EXPECT_EQ(QueueMeshInstance(&meshes[0], &textures[0], At(0)), 1);
  FlushMeshInstances();

  // 255 batches in all.
  std::vector<StaticMesh> many(256);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(QueueMeshInstance(&many[i], nullptr, At(0)), i + 1);
  // Only 255 instances are queued here, far below 511, so this refusal comes from the batch limit.
  EXPECT_EQ(QueueMeshInstance(&many[255], nullptr, At(0)), 0);
  EXPECT_EQ(QueueMeshInstance(&many[0], nullptr, At(0)), 0);  // full batches refuse all
  EXPECT_EQ(batchCount, 255);
}

TEST_F(BatchTest, OverfullPairContinuesInFurtherBatches) {
  for (int i = 0; i < 300; ++i) ASSERT_EQ(QueueMeshInstance(&meshes[0], &textures[0], At(float(i))), i + 1);
  ASSERT_EQ(batchCount, 2);
  EXPECT_EQ(batches[0].count, 256);
  // 300 - 256 = 44 instances spill over, starting with instance 256.
  EXPECT_EQ(batches[1].count, 44);
  EXPECT_EQ(batches[1].instance[0], 256);
  EXPECT_EQ(batches[1].mesh, &meshes[0]);
}

TEST_F(BatchTest, FlushDrawsEveryInstanceAndRestoresStates) {
  std::vector<unsigned char> cube = MshFixture::Cube().Bytes();
  AddFile("cube.msh", cube);
  StaticMesh* mesh = staticMeshCache.GetOrLoad("cube.msh");
  mesh->reflective = 1;
  mesh->doubleSided = 1;
  textures[0].alphaTest = 1;
  triangleCount = 0;
  for (int i = 0; i < 3; ++i) QueueMeshInstance(mesh, &textures[0], At(float(i)));
  QueueMeshInstance(mesh, &textures[1], At(9));
  shadowPassActive = 1;
  // Reset after the mesh is loaded and queued, so the counters cover the flush alone.
  ResetD3D8Counters();
  FlushMeshInstances();
  EXPECT_EQ(triangleCount, 4 * 12);
  // A batch still costs one draw call per instance: three for the first texture and one for the
  // second.
  EXPECT_EQ(d3d8Counters.drawCalls, 4);
  EXPECT_EQ(instanceCount, 0);
  EXPECT_EQ(batchCount, 0);
  // The last instance drawn leaves its world transform.
  Matrix world;
  GetWorldTransform(&world);
  EXPECT_EQ(world.m41, 9);
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } after[] = {
      {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_ALPHABLENDENABLE, FALSE},
      {D3DRS_ALPHATESTENABLE, FALSE},
      // The alpha-tested batch in the shadow pass blended ONE / INVSRCALPHA.
      {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
  };
  // Culling, blending and alpha testing are switched back, but the blend factors stay as the
  // alpha-tested batch set them; the second batch does not change them.
  for (const Case& c : after) {
    DWORD v = 0;
    d3dDevice->GetRenderState(c.state, &v);
    EXPECT_EQ(v, c.value) << c.state;
  }
  // Starts at 1 so that the 0 expected below has to come from the device.
  DWORD tci = 1;
  d3dDevice->GetTextureStageState(0, D3DTSS_TEXCOORDINDEX, &tci);
  EXPECT_EQ(tci, 0u);

  shadowPassActive = 0;
  QueueMeshInstance(mesh, &textures[0], At(0));
  FlushMeshInstances();
  DWORD src = 0;
  d3dDevice->GetRenderState(D3DRS_SRCBLEND, &src);
  // Outside the shadow pass the same alpha-tested batch uses SRCALPHA as its source factor instead
  // of ONE.
  EXPECT_EQ(src, DWORD(D3DBLEND_SRCALPHA));
}

}  // namespace
