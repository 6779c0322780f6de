// Quads and the mesh-instance batching drawn for real through the OpenGL backend (under
// Xvfb), checked by reading back the back buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/app/app.h"
#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "tests/render/msh_fixture.h"
#include "tests/support/game_window.h"
#include "tests/support/read_back.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class GLRenderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::OpenGameTestWindow(); }

  void SetUp() override {
    if (!mainWindow) GTEST_SKIP() << "no window";
    SelectD3D8Backend(D3D8Backend::OpenGL);
    ASSERT_TRUE(InitDirect3D());
    ASSERT_EQ(currentDisplayMode.bpp, 32);
    ClearTarget(Color(0, 0, 0, 255));
    ClearDepth(1.0f);
    BeginScene();
  }

  void TearDown() override {
    if (!d3dDevice) return;
    staticMeshCache.Clear();
    textureCache.ReleaseAll();
    ReleaseDirect3D();
  }

  // The 2D interface space: 800 x 600, origin at the centre, y up, no depth test.
  static void Enter2D() {
    SetRenderState(D3DRS_ZENABLE, FALSE);
    SetWorldTransform(nullptr);
    SetViewTransform(nullptr);
    SetOrthoProjection(800, 600, 1, 100);
  }

  // The back buffer after the scene, as 0xAARRGGBB pixels, top row first.
  std::vector<uint32_t> ReadBack() {
    EndScene();
    return test_support::ReadBackBuffer(d3dDevice);
  }

  // A pixel of the back buffer at a point of the 2D interface space.
  static uint32_t At(const std::vector<uint32_t>& pixels, float x, float y) {
    int px = int((x / 800.0f + 0.5f) * kWidth);
    int py = int((0.5f - y / 600.0f) * kHeight);
    return pixels[size_t(py) * kWidth + px] & 0xFFFFFF;
  }

  // A managed texture of w x h pixels, filled from 0xAARRGGBB values, top row first.
  static TextureEntry* MakeTexture(const char* name, int w, int h, const std::vector<uint32_t>& texels) {
    TextureEntry* entry = textureCache.Create(name, w, h, currentDisplayMode.renderTargetFormat, false);
    if (!entry) return nullptr;
    D3DLOCKED_RECT locked;
    if (FAILED(entry->texture->LockRect(0, &locked, nullptr, 0))) return nullptr;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch)[x] =
            texels[size_t(y) * w + x];
    entry->texture->UnlockRect(0);
    return entry;
  }

  static bool Near(uint32_t pixel, uint32_t want) {
    for (int shift = 0; shift < 24; shift += 8) {
      int a = int((pixel >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
      if (a - b > 12 || b - a > 12) return false;
    }
    return true;
  }
};

TEST_F(GLRenderTest, ColouredQuadsKeepTheirCornerOrderAndColourBytes) {
  Enter2D();
  BindTexture(nullptr);
  // Corners bottom-left, top-left, top-right, bottom-right: drawn with the default culling.
  DrawColoredQuad(Vector3(-300, -100, 10), Vector3(-300, 100, 10), Vector3(-100, 100, 10),
                  Vector3(-100, -100, 10), Color(255, 0, 0, 255));
  // The other winding is culled.
  DrawColoredQuad(Vector3(100, -100, 10), Vector3(300, -100, 10), Vector3(300, 100, 10),
                  Vector3(100, 100, 10), Color(0, 255, 0, 255));
  // One colour per corner: left corners blue, right corners green.
  DrawColoredQuadCorners(Vector3(-100, 150, 10), Vector3(-100, 250, 10), Vector3(100, 250, 10),
                         Vector3(100, 150, 10), Color(0, 0, 255, 255), Color(0, 0, 255, 255),
                         Color(0, 255, 0, 255), Color(0, 255, 0, 255));
  std::vector<uint32_t> pixels = ReadBack();
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(Near(At(pixels, -200, 0), 0xFF0000)) << std::hex << At(pixels, -200, 0);
  EXPECT_TRUE(Near(At(pixels, 200, 0), 0x000000)) << std::hex << At(pixels, 200, 0);
  EXPECT_TRUE(Near(At(pixels, -95, 200), 0x0000FF)) << std::hex << At(pixels, -95, 200);
  EXPECT_TRUE(Near(At(pixels, 95, 200), 0x00FF00)) << std::hex << At(pixels, 95, 200);
}

TEST_F(GLRenderTest, TexturedQuadWrapsItsNegativeCoordinates) {
  // Two texels: red on the left, green on the right.
  TextureEntry* texture = MakeTexture("two", 2, 1, {0xFFFF0000u, 0xFF00FF00u});
  ASSERT_NE(texture, nullptr);
  Enter2D();
  d3dDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
  d3dDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
  BindTexture(texture);
  // u runs from 0 at the left corners to -1 at the right ones: the texture shows mirrored.
  DrawTexturedQuad(Vector3(-200, -100, 10), Vector3(-200, 100, 10), Vector3(200, 100, 10),
                   Vector3(200, -100, 10));
  std::vector<uint32_t> pixels = ReadBack();
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(Near(At(pixels, -100, 0), 0x00FF00)) << std::hex << At(pixels, -100, 0);
  EXPECT_TRUE(Near(At(pixels, 100, 0), 0xFF0000)) << std::hex << At(pixels, 100, 0);
}

TEST_F(GLRenderTest, BatchedMeshesDrawAndAlphaTestedTexelsAreLeftOut) {
  std::vector<unsigned char> cube = MshFixture::Cube().Bytes();
  ASSERT_TRUE(fileCache.Add("gl_cube.msh", int(cube.size()), cube.data(), false));
  StaticMesh* mesh = staticMeshCache.GetOrLoad("gl_cube.msh");
  TextureEntry* blue = MakeTexture("blue", 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu));
  // Alpha-tested as a loaded TGA would be; its texels are fully transparent.
  TextureEntry* clear = MakeTexture("clear.tga", 4, 4, std::vector<uint32_t>(16, 0x00FFFFFFu));
  ASSERT_TRUE(blue && clear);
  clear->alphaTest = 1;

  Matrix projection;
  projection.PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1, 1500);
  SetProjectionTransform(&projection);
  SetViewTransform(nullptr);
  Matrix left, right, middle;
  left.Translate(-3, 0, 12);
  right.Translate(3, 0, 12);
  middle.Translate(0, 3, 12);
  triangleCount = 0;
  EXPECT_EQ(QueueMeshInstance(mesh, blue, left), 1);
  EXPECT_EQ(QueueMeshInstance(mesh, clear, middle), 2);
  EXPECT_EQ(QueueMeshInstance(mesh, blue, right), 3);
  FlushMeshInstances();
  EXPECT_EQ(triangleCount, 36);
  std::vector<uint32_t> pixels = ReadBack();
  ASSERT_FALSE(pixels.empty());
  // Projected centres: x = +-3 / (12 tan(pi/8) 4/3) of the half width, y likewise.
  const float sx = 3.0f / (12.0f * 0.41421356f * 4.0f / 3.0f) * 400.0f;
  const float sy = 3.0f / (12.0f * 0.41421356f) * 300.0f;
  EXPECT_TRUE(Near(At(pixels, -sx, 0), 0x0000FF)) << std::hex << At(pixels, -sx, 0);
  EXPECT_TRUE(Near(At(pixels, sx, 0), 0x0000FF)) << std::hex << At(pixels, sx, 0);
  EXPECT_TRUE(Near(At(pixels, 0, sy), 0x000000)) << std::hex << At(pixels, 0, sy);
  EXPECT_TRUE(Near(At(pixels, 0, 0), 0x000000));
}

TEST_F(GLRenderTest, DoubleSidedBatchShowsItsBackFaces) {
  // One square in the z = 0 plane whose triangles wind counter-clockwise on the screen: a
  // back face for a device that culls counter-clockwise triangles.
  MshFixture square;
  square.smooth = false;
  square.AddVertex(-1, -1, 0);
  square.AddVertex(-1, 1, 0);
  square.AddVertex(1, 1, 0);
  square.AddVertex(1, -1, 0);
  square.AddTriangle(0, 2, 1, 0, 0, 1, 1, 0, 1);
  square.AddTriangle(0, 3, 2, 0, 0, 1, 0, 1, 1);
  std::vector<unsigned char> bytes = square.Bytes();
  ASSERT_TRUE(fileCache.Add("gl_square.msh", int(bytes.size()), bytes.data(), false));
  StaticMesh* mesh = staticMeshCache.GetOrLoad("gl_square.msh");
  TextureEntry* white = MakeTexture("white", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
  ASSERT_NE(white, nullptr);

  Matrix projection;
  projection.PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1, 1500);
  SetProjectionTransform(&projection);
  SetViewTransform(nullptr);
  Matrix left, right;
  left.Translate(-3, 0, 12);
  right.Translate(3, 0, 12);
  QueueMeshInstance(mesh, white, left);
  FlushMeshInstances();
  mesh->doubleSided = 1;
  QueueMeshInstance(mesh, white, right);
  FlushMeshInstances();
  DWORD cull = 0;
  d3dDevice->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
  std::vector<uint32_t> pixels = ReadBack();
  ASSERT_FALSE(pixels.empty());
  const float sx = 3.0f / (12.0f * 0.41421356f * 4.0f / 3.0f) * 400.0f;
  EXPECT_TRUE(Near(At(pixels, -sx, 0), 0x000000)) << std::hex << At(pixels, -sx, 0);
  EXPECT_TRUE(Near(At(pixels, sx, 0), 0xFFFFFF)) << std::hex << At(pixels, sx, 0);
}

}  // namespace
