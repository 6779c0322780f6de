// A generated character in two poses and a burst of particles drawn for real through
// the OpenGL backend (under Xvfb), checked by reading back the back buffer. The frames
// are also written as PNGs under the build folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/assets/character.h"
#include "core/resources/settings.h"
#include "tests/assets/asset_fixtures.h"
#include "tests/assets/generated_character.h"
#include "tests/support/game_window.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "tests/support/world_frame.h"

namespace {

using test_support::SolidTexture;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kRed = 0xFF0000;

class GLAssetsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test_support::OpenGameTestWindow(); }

    void SetUp() override {
        if (!mainWindow) GTEST_SKIP() << "no window";
        SelectD3D8Backend(D3D8Backend::OpenGL);
        ASSERT_TRUE(InitDirect3D());
        ASSERT_EQ(currentDisplayMode.bpp, 32);
        projection.PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1, 500);
        view.LookAt(Vector3(0, -60, 12), Vector3(0, 0, 12), Vector3(0, 0, 1));
        viewMatrix = view;
        ResetEffects();
        frameTimeMs = 16.0f;
        tickFraction = 0.0f;
    }

    void TearDown() override {
        if (!d3dDevice) return;
        skinMeshCache.Clear();
        animationLibrary.Clear();
        textureCache.ReleaseAll();
        fileCache.FreeAll();
        ReleaseDirect3D();
    }

    void BeginFrame() {
        ClearTarget(Color(0, 0, 0, 255));
        ClearDepth(1.0f);
        BeginScene();
        SetProjectionTransform(&projection);
        SetViewTransform(&view);
        viewFrustum.Update();
    }

    std::vector<uint32_t> EndFrame(const char* png) {
        EndScene();
        std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice);
        if (pixels.empty()) return pixels;
        test_support::WritePng(test_support::BuildDir() + "/" + png, kWidth, kHeight, pixels);
        return pixels;
    }

    // The pixel a world point lands on.
    uint32_t At(const std::vector<uint32_t>& pixels, const Vector3& world) const {
        return test_support::PixelAtWorldPoint(pixels, kWidth, kHeight, world, view, projection);
    }

    static bool Near(uint32_t pixel, uint32_t want, int slack = 24) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = int((pixel >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
            if (a - b > slack || b - a > slack) return false;
        }
        return true;
    }

    Matrix projection, view;
};

TEST_F(GLAssetsTest, CharacterInTwoPosesAndAParticleBurst) {
    ASSERT_NE(SolidTexture("tube.tga", 0xFFFF0000u), nullptr);
    effectsAtlas = SolidTexture("exploanim.tga", 0xFFFFFFFFu);
    ASSERT_NE(effectsAtlas, nullptr);
    const int bones = 6;
    AddFile("tube.skn", GeneratedCharacter::Tube(bones, 13, 16).Image());
    AddFile("tube.chr", ChrImage("tube.skn", "tube.tga"));
    AddFile("stand.anm", AnmFixture::Still(bones, 1, 40).Image());
    // Every bone bent 15 degrees about y: the tube curls over toward +x or -x.
    AnmFixture curl = AnmFixture::Still(bones, 1, 40);
    for (int b = 0; b < bones; ++b) curl.SetAngles(b, 0, 0, 0.2617994f, 0);
    AddFile("curl.anm", curl.Image());

    Character c;
    ASSERT_TRUE(c.Load("tube.chr"));
    c.height = 18.0f;
    c.animation = animationLibrary.Load("stand.anm");
    const Vector3 top(0, 0, 16.0f), middle(0, 0, 8.0f);

    BeginFrame();
    c.Update();
    ASSERT_FALSE(c.culled);
    c.Render();
    std::vector<uint32_t> standing = EndFrame("assets_standing.png");
    ASSERT_FALSE(standing.empty());
    EXPECT_TRUE(Near(At(standing, middle), kRed)) << std::hex << At(standing, middle);
    EXPECT_TRUE(Near(At(standing, top), kRed)) << std::hex << At(standing, top);
    EXPECT_TRUE(Near(At(standing, Vector3(8, 0, 8)), 0)) << std::hex << At(standing, Vector3(8, 0, 8));

    // Curled: the top of the tube has left the axis; the skinned top ring shows where.
    c.animation = animationLibrary.Load("curl.anm");
    BeginFrame();
    c.Update();
    c.Render();
    const int lastRing = 12 * 16;
    Vector3 tip;
    for (int k = 0; k < 16; ++k) tip += c.skinnedPositions[lastRing + k] * (1.0f / 16.0f);
    const Vector3 tipWorld = tip.TransformPoint(c.worldMatrix);
    std::vector<uint32_t> curled = EndFrame("assets_curled.png");
    ASSERT_GT(std::fabs(tipWorld.x), 6.0f);
    EXPECT_TRUE(Near(At(curled, top), 0)) << std::hex << At(curled, top);
    // Just inside the tip along the tube, which is where the last ring's faces are.
    const Vector3 nearTip = tipWorld * 0.95f;
    EXPECT_TRUE(Near(At(curled, nearTip), kRed)) << std::hex << At(curled, nearTip);

    // A burst of glows (additive white) beside the character.
    const Vector3 burst(-14, 0, 10);
    BeginFrame();
    for (int i = 0; i < 8; ++i) SpawnParticle(burst, 4);
    for (int i = 0; i < 8; ++i) SpawnParticle(burst, 3);
    frameTimeMs = 1.0f;
    UpdateEffects();
    EXPECT_EQ(effectSpriteCount, 16);
    DrawEffectSprites();
    std::vector<uint32_t> sparks = EndFrame("assets_particles.png");
    EXPECT_TRUE(Near(At(sparks, burst), 0xFFFFFF, 40)) << std::hex << At(sparks, burst);
    EXPECT_TRUE(Near(At(sparks, Vector3(14, 0, 10)), 0)) << std::hex << At(sparks, Vector3(14, 0, 10));
    c.Release();
    effectsAtlas = nullptr;
}

}  // namespace
