// Static meshes: the .msh reader, the uv-seam split, normals, the rejection of malformed
// files, and the cache.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/assets/static_mesh.h"
#include "core/resources/file_cache.h"
#include "tests/render/msh_fixture.h"
#include "tests/render/render_fixture.h"

namespace {

// Calls the parser directly on bytes in memory, so the parse tests need neither a file cache entry
// nor a device.
bool Parse(StaticMesh& mesh, const std::vector<unsigned char>& bytes) {
  return StaticMeshCache::ParseMesh(&mesh, bytes.data(), bytes.size());
}

// The cube has 8 source vertices and 12 triangles. Each vertex is shared by three sides that give
// it different uvs, so it becomes three render vertices: 8 x 3 = 24.
TEST(StaticMeshParse, SmoothCubeSplitsEveryCornerIntoThree) {
  StaticMesh mesh;
  ASSERT_TRUE(Parse(mesh, MshFixture::Cube().Bytes()));
  EXPECT_EQ(mesh.indexed, 1);
  EXPECT_EQ(mesh.faceCount, 12);
  EXPECT_EQ(mesh.vertexCount, 24);
  ASSERT_NE(mesh.indices, nullptr);
  // Render vertices are ordered by source vertex: three per vertex, same position.
  for (int r = 0; r < 24; ++r) {
    // Integer division undoes the grouping: render vertex 7 belongs to source vertex 2. The bits
    // of the source number pick the cube corner, bit 0 for x and bit 2 for z, so vertex 2 has x =
    // -1 and z = -1.
    int source = r / 3;
    EXPECT_EQ(mesh.vertices[r].position.x, source & 1 ? 1.f : -1.f) << r;
    EXPECT_EQ(mesh.vertices[r].position.z, source & 4 ? 1.f : -1.f) << r;
  }
  // Every corner's new index points at a render vertex with its position and (flipped) uv.
  MshFixture cube = MshFixture::Cube();
  // 12 faces of three corners make 36 indices, still in the order of the file's corners.
  for (int c = 0; c < 36; ++c) {
    int r = mesh.indices[c];
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 24);
    EXPECT_EQ(r / 3, cube.corners[c]) << c;
    EXPECT_EQ(mesh.vertices[r].uv.x, cube.uvs[2 * c]) << c;
    // The exact comparison holds because the expected value is computed with the same float
    // subtraction the flip needs.
    EXPECT_EQ(mesh.vertices[r].uv.y, 1.0f - cube.uvs[2 * c + 1]) << c;
  }
  // Smooth normals point away from the centre, along the corner's diagonal.
  for (int r = 0; r < 24; ++r) {
    const Vector3& p = mesh.vertices[r].position;
    const Vector3& n = mesh.vertices[r].normal;
    // A corner lies at distance sqrt(3), about 1.732, from the centre, which is what a unit normal
    // exactly along the diagonal would give. The bound of 1.6 lets the normal lean by roughly 22
    // degrees.
    EXPECT_GT(n.x * p.x + n.y * p.y + n.z * p.z, 1.6f) << r;
  }
}

TEST(StaticMeshParse, SharedUvsStayShared) {
  // A quad of two triangles whose corners agree on the uv at every vertex.
  MshFixture m;
  m.AddVertex(0, 0, 0);
  m.AddVertex(1, 0, 0);
  m.AddVertex(1, 1, 0);
  m.AddVertex(0, 1, 0);
  m.AddTriangle(0, 1, 2, 0, 0, 1, 0, 1, 1);
  // Vertices 0 and 2 come back with the uvs they had in the first triangle, (0, 0) and (1, 1), so
  // neither is split.
  m.AddTriangle(0, 2, 3, 0, 0, 1, 1, 0, 1);
  StaticMesh mesh;
  ASSERT_TRUE(Parse(mesh, m.Bytes()));
  ASSERT_EQ(mesh.vertexCount, 4);
  // With no split, render numbers equal source numbers and the indices are simply the file's
  // corners.
  const int expected[6] = {0, 1, 2, 0, 2, 3};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(mesh.indices[c], expected[c]);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(mesh.vertices[r].position.x, m.positions[3 * r]);
}

// The corners name vertices 0, 2 and 3, and the indices must come out the same. Dropping the
// unused vertex would shift them to 0, 1, 2.
TEST(StaticMeshParse, UnusedVertexStillTakesANumber) {
  MshFixture m;
  m.AddVertex(0, 0, 0);
  m.AddVertex(5, 5, 5);  // used by no corner
  m.AddVertex(1, 0, 0);
  m.AddVertex(0, 1, 0);
  m.AddTriangle(0, 2, 3, 0, 0, 1, 0, 0, 1);
  StaticMesh mesh;
  ASSERT_TRUE(Parse(mesh, m.Bytes()));
  EXPECT_EQ(mesh.vertexCount, 4);
  EXPECT_EQ(mesh.indices[0], 0);
  EXPECT_EQ(mesh.indices[1], 2);
  EXPECT_EQ(mesh.indices[2], 3);
}

TEST(StaticMeshParse, SplitOrderFollowsFirstCornerOfEachUv) {
  // Vertex 0 is seen with uv A, then B, then A again: A gets the first number, B the second.
  MshFixture m;
  m.AddVertex(0, 0, 0);
  m.AddVertex(1, 0, 0);
  m.AddVertex(0, 1, 0);
  m.AddTriangle(0, 1, 2, 0.5f, 0.5f, 1, 0, 0, 1);
  // The corners are listed as 0, 2, 1, but vertices 1 and 2 keep the uvs of the first triangle.
  // Only vertex 0 has two uvs, so the count is 2 + 1 + 1 = 4.
  m.AddTriangle(0, 2, 1, 0.25f, 0.5f, 0, 1, 1, 0);
  m.AddTriangle(0, 1, 2, 0.5f, 0.5f, 1, 0, 0, 1);
  StaticMesh mesh;
  ASSERT_TRUE(Parse(mesh, m.Bytes()));
  EXPECT_EQ(mesh.vertexCount, 4);
  // Indices 0, 3 and 6 are the first corners of the three triangles, all on source vertex 0. The
  // third goes back to number 0 instead of making a third copy.
  EXPECT_EQ(mesh.indices[0], 0);
  EXPECT_EQ(mesh.indices[3], 1);
  EXPECT_EQ(mesh.indices[6], 0);
  EXPECT_EQ(mesh.vertices[0].uv.x, 0.5f);
  EXPECT_EQ(mesh.vertices[1].uv.x, 0.25f);
  EXPECT_EQ(mesh.indices[1], 2);  // vertex 1, one uv
  EXPECT_EQ(mesh.indices[2], 3);  // vertex 2, one uv
}

// A flat mesh shares nothing between faces: 12 faces x 3 corners give 36 vertices in corner order,
// and there is no index array.
TEST(StaticMeshParse, FlatMeshHasCornerVerticesWithFaceNormals) {
  MshFixture cube = MshFixture::Cube(false);
  StaticMesh mesh;
  ASSERT_TRUE(Parse(mesh, cube.Bytes()));
  EXPECT_EQ(mesh.indexed, 0);
  EXPECT_EQ(mesh.indices, nullptr);
  ASSERT_EQ(mesh.vertexCount, 36);
  for (int c = 0; c < 36; ++c) {
    const Vector3& n = mesh.vertices[c].normal;
    // Rounds down to the first corner of the same face, for example corner 7 to corner 6, so all
    // three corners are held to one normal.
    const Vector3& first = mesh.vertices[c / 3 * 3].normal;
    EXPECT_EQ(n.x, first.x);
    EXPECT_EQ(n.y, first.y);
    EXPECT_EQ(n.z, first.z);
    // A cube face normal is one axis.
    EXPECT_NEAR(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0f, 0.01f) << c;
    EXPECT_EQ(mesh.vertices[c].position.x, cube.positions[3 * cube.corners[c]]);
  }
}

TEST(StaticMeshParse, VIsFlippedAndPlacementAndSphereAreRead) {
  MshFixture m;
  // Without smoothing the vertices stay in corner order, so vertices[0] and vertices[1] below are
  // the triangle's first two corners.
  m.smooth = false;
  m.position[0] = 10;
  m.position[1] = 20;
  m.position[2] = 30;
  m.rotation[2] = 3.14159265f / 2;  // a quarter turn about z
  m.AddVertex(0, 0, 0);
  m.AddVertex(4, 0, 0);
  m.AddVertex(0, 2, 6);
  m.AddTriangle(0, 1, 2, 0, 0.25f, 1, 0, 0, 1);
  StaticMesh mesh;
  ASSERT_TRUE(Parse(mesh, m.Bytes()));
  EXPECT_FLOAT_EQ(mesh.vertices[0].uv.y, 0.75f);
  EXPECT_FLOAT_EQ(mesh.vertices[1].uv.y, 1.0f);
  EXPECT_EQ(mesh.local.m41, 10);
  EXPECT_EQ(mesh.local.m42, 20);
  EXPECT_EQ(mesh.local.m43, 30);
  // x maps to y under the quarter turn: p x R.
  Vector3 p = Vector3(1, 0, 0).TransformPoint(mesh.local);
  // The turn takes (1, 0, 0) to (0, 1, 0) and the placement then adds (10, 20, 30), giving y = 21.
  // Moving before turning would give another point.
  EXPECT_NEAR(p.x, 10.0f, 1e-4f);
  EXPECT_NEAR(p.y, 21.0f, 1e-4f);
  // The centre is the middle of the bounding box, 4 x 2 x 6 from the origin, and not the mean of
  // the vertices, whose x would be 4/3. It is in the mesh's own space: the placement of (10, 20,
  // 30) is not in it.
  EXPECT_EQ(mesh.sphere.centre.x, 2);
  EXPECT_EQ(mesh.sphere.centre.y, 1);
  EXPECT_EQ(mesh.sphere.centre.z, 3);
  EXPECT_NEAR(mesh.sphere.radius, std::sqrt(4.f + 1.f + 9.f), 0.02f);
}

// A file with no vertices and no faces is valid and must parse. With no points to bound, the
// radius has to be exactly zero.
TEST(StaticMeshParse, EmptyMeshHasZeroSphere) {
  MshFixture m;
  StaticMesh mesh;
  ASSERT_TRUE(Parse(mesh, m.Bytes()));
  EXPECT_EQ(mesh.vertexCount, 0);
  EXPECT_EQ(mesh.faceCount, 0);
  EXPECT_EQ(mesh.sphere.radius, 0);
}

TEST(StaticMeshParse, MalformedFilesAreRejected) {
  MshFixture tri;
  tri.AddVertex(0, 0, 0);
  tri.AddVertex(1, 0, 0);
  tri.AddVertex(0, 1, 0);
  tri.AddTriangle(0, 1, 2, 0, 0, 1, 0, 0, 1);
  MshFixture badIndex = tri;
  // The triangle has vertices 0 to 2, so 3 is the first index out of range.
  badIndex.corners[2] = 3;
  MshFixture negativeIndex = tri;
  negativeIndex.corners[1] = -1;
  MshFixture flatBadIndex = badIndex;
  // The index check has to cover flat meshes too: they keep no indices, but their corners still
  // pick positions by index.
  flatBadIndex.smooth = false;

  std::vector<unsigned char> truncated = tri.Bytes();
  truncated.pop_back();
  std::vector<unsigned char> longer = tri.Bytes();
  longer.push_back(0);
  std::vector<unsigned char> header = tri.Bytes();
  header.resize(36);

  // The two numbers given to Bytes replace the true counts of 3 vertices and 1 face while the data
  // stays the same. -1 - 0x7fffffff is the smallest 32-bit int. 0x40000000 times any multiple of
  // four wraps to 0 in 32 bits, so a size check done in 32 bits would let those counts through.
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"empty", {}},
      {"shorter than the header", header},
      {"one byte short", truncated},
      {"one byte long", longer},
      {"vertex count larger than the file", tri.Bytes(4, 1)},
      {"face count larger than the file", tri.Bytes(3, 2)},
      {"negative vertex count", tri.Bytes(-1 - 0x7fffffff, 1)},
      {"negative face count", tri.Bytes(3, -2)},
      {"counts that overflow 32 bits", tri.Bytes(0x40000000, 0x40000000)},
      {"corner index past the vertices", badIndex.Bytes()},
      {"negative corner index", negativeIndex.Bytes()},
      {"flat mesh with a bad index", flatBadIndex.Bytes()},
  };
  for (const Case& c : cases) {
    StaticMesh mesh;
    EXPECT_FALSE(Parse(mesh, c.bytes)) << c.what;
    // A rejected file must leave the mesh empty, with no array or count from a parse that stopped
    // halfway.
    EXPECT_EQ(mesh.vertices, nullptr) << c.what;
    EXPECT_EQ(mesh.vertexCount, 0) << c.what;
  }
}

TEST(StaticMeshParse, SmoothMeshBeyondSixteenBitIndexesIsRefused) {
  // 65536 vertices still fit a 16-bit index; one more does not.
  for (int count : {65536, 65537}) {
    MshFixture m;
    for (int i = 0; i < count; ++i) m.AddVertex(float(i), 0, 0);
    // Only three vertices are used, but unused ones are numbered too, so the render vertex count
    // equals count. The last corner then needs index 65535, the largest 16-bit value, or 65536.
    m.AddTriangle(0, 1, count - 1, 0, 0, 1, 0, 0, 1);
    StaticMesh mesh;
    EXPECT_EQ(Parse(mesh, m.Bytes()), count == 65536) << count;
  }
}

// Cache tests need the null device because loading a mesh also creates its Direct3D buffers.
class StaticMeshCacheTest : public NullDeviceTest {};

TEST_F(StaticMeshCacheTest, SamePathIsOneMeshAndLetterCaseMatters) {
  std::vector<unsigned char> cube = MshFixture::Cube().Bytes();
  AddFile("cube.msh", cube);
  const int filesBefore = fileCache.Count();
  StaticMesh* a = staticMeshCache.GetOrLoad("cube.msh");
  // The parsed file is given back to the file cache.
  EXPECT_EQ(fileCache.Count(), filesBefore - 1);
  // The bytes are offered again so that a second read would show: it would give the file back and
  // lower the count.
  AddFile("cube.msh", cube);
  StaticMesh* b = staticMeshCache.GetOrLoad("cube.msh");
  EXPECT_EQ(a, b);
  EXPECT_EQ(fileCache.Count(), filesBefore);  // not read a second time
  // The file cache ignores case, the mesh cache does not.
  StaticMesh* c = staticMeshCache.GetOrLoad("CUBE.msh");
  EXPECT_NE(a, c);
  EXPECT_EQ(staticMeshCache.count, 2);
  EXPECT_STREQ(a->name, "cube.msh");
  EXPECT_EQ(staticMeshCache.Find("cube.msh"), a);
  EXPECT_EQ(staticMeshCache.Find("Cube.msh"), nullptr);

  // Buffers: 24 vertices of 32 bytes and 36 16-bit indices, in the lit vertex format.
  EXPECT_EQ(a->vertexFormat, int32_t(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  // Position 12 bytes, normal 12 and one uv pair 8 make 32.
  EXPECT_EQ(a->stride, 32);
  ASSERT_NE(a->vertexBuffer, nullptr);
  ASSERT_NE(a->indexBuffer, nullptr);
  D3DVERTEXBUFFER_DESC vd;
  a->vertexBuffer->GetDesc(&vd);
  EXPECT_EQ(vd.Size, 24u * 32u);
  D3DINDEXBUFFER_DESC id;
  a->indexBuffer->GetDesc(&id);
  EXPECT_EQ(id.Size, 36u * 2u);
  BYTE* data = nullptr;
  ASSERT_EQ(a->indexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
  const uint16_t* idx = reinterpret_cast<const uint16_t*>(data);
  // The mesh keeps its own index array after the buffer is filled, and the two must agree.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(idx[i], a->indices[i]);
  a->indexBuffer->Unlock();

  int buffersBefore = d3d8Counters.liveVertexBuffers;
  staticMeshCache.Clear();
  EXPECT_EQ(staticMeshCache.count, 0);
  // Two meshes were cached, one for each spelling of the name, and each held one vertex buffer.
  EXPECT_EQ(d3d8Counters.liveVertexBuffers, buffersBefore - 2);
}

// All 36 corners are stored as vertices of 32 bytes, 1152 in total, and drawn without indices.
TEST_F(StaticMeshCacheTest, FlatMeshGetsOnlyAVertexBuffer) {
  std::vector<unsigned char> cube = MshFixture::Cube(false).Bytes();
  AddFile("flat.msh", cube);
  StaticMesh* mesh = staticMeshCache.GetOrLoad("flat.msh");
  ASSERT_NE(mesh->vertexBuffer, nullptr);
  EXPECT_EQ(mesh->indexBuffer, nullptr);
  D3DVERTEXBUFFER_DESC vd;
  mesh->vertexBuffer->GetDesc(&vd);
  EXPECT_EQ(vd.Size, 36u * 32u);
}

using StaticMeshCacheDeathTest = StaticMeshCacheTest;

TEST_F(StaticMeshCacheDeathTest, MalformedFileStopsTheProgram) {
  // The cube has 12 faces; a header claiming 13 makes the file one face too short.
  std::vector<unsigned char> bad = MshFixture::Cube().Bytes(8, 13);
  AddFile("bad.msh", bad);
  // The call runs in a child process, so its exit does not end the test program. The child's exit
  // code and error output are both checked.
  EXPECT_EXIT(staticMeshCache.GetOrLoad("bad.msh"), testing::ExitedWithCode(1),
              "Can't load bad.msh");
}

}  // namespace
