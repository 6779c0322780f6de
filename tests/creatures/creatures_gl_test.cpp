// The hero and the life bars drawn through the OpenGL backend (under Xvfb): the hero
// standing, invisible with his hat, and half faded after death; bars full, half and empty.
// Each picture is written as creatures_*.png in the build folder and checked by its pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/render/device.h"
#include "core/resources/texture_cache.h"
#include "tests/support/built_data.h"
#include "tests/support/contact_sheet.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "world/creatures/creature.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kBackdrop = 0x6E8C64;

using Pixels = std::vector<uint32_t>;

int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }
// How far a pixel lies from the backdrop, summed over the three channels.
int FromBackdrop(uint32_t p) {
    return std::abs(Channel(p, 16) - Channel(kBackdrop, 16)) + std::abs(Channel(p, 8) - Channel(kBackdrop, 8)) +
           std::abs(Channel(p, 0) - Channel(kBackdrop, 0));
}

class CreaturesImage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!data.Open("characters.dat", D3D8Backend::OpenGL)) return;
        InitDirectionTables();
        defaultMaterial.diffuse.Set(1, 1, 1, 1);
        defaultMaterial.ambient.Set(0.2f, 0.2f, 0.2f, 1);
        whiteTexture = textureCache.Load("white.jpg");
        hero.Load("pups.chr");
    }
    static void TearDownTestSuite() {
        hero.Release();
        hero.skinMesh = nullptr;
        whiteTexture = nullptr;
        data.Close();
    }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
        levelSize = 16;
        levelHalfExtent = 40.0f;
        hero.ResetForLevel();
        hero.position = Vector3();
        hero.heading = hero.targetHeading = 60.0f;
        levelLost = 0;
    }

    // The hero drawn in the main pass, framed from the camera side as the contact sheets are.
    static Pixels DrawHero(const char* name) {
        const Vector3 centre(0, 0, 7.5f);
        viewMatrix.LookAt(Vector3(0, 27.2f, 7.5f + 12.7f), centre, Vector3(0, -0.423f, 0.906f));
        test_support::BeginPerspectiveFrame(Color(0x6E, 0x8C, 0x64, 255));
        test_support::SetSunAndMaterial(0.35f, false);
        SetDeviceMaterial(&defaultMaterial);
        SetRenderState(D3DRS_LIGHTING, TRUE);
        frameTimeMs = 0.0f;
        tickFraction = 0.0f;
        shadowPassActive = 0;
        hero.Update();
        hero.Render();
        EndScene();
        return Save(name);
    }

    static Pixels Save(const char* name) {
        Pixels pixels = test_support::ReadBackBuffer(d3dDevice);
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        test_support::WritePng(test_support::BuildDir(data.previousDir) + "/creatures_" + name + ".png", kWidth,
                               kHeight, pixels);
        return pixels;
    }

    // Where a world point lands in the frame, through the current camera.
    static int At(const Vector3& p) {
        Matrix projection;
        projection.PerspectiveFovLH(0.7853982f, 640.0f / 480, 1, 1500);
        const Vector3 v = p.TransformPoint(viewMatrix);
        const float x = v.x * projection.m11 / v.z, y = v.y * projection.m22 / v.z;
        const int px = int((x + 1) * 0.5f * kWidth), py = int((1 - y) * 0.5f * kHeight);
        return py * kWidth + px;
    }

    static inline test_support::BuiltData data;
};

TEST_F(CreaturesImage, HeroStandingInvisibleWithHatAndHalfFaded) {
    const Pixels standing = DrawHero("hero_standing");
    ASSERT_EQ(standing.size(), size_t(kWidth) * kHeight);
    std::vector<size_t> body;
    for (size_t i = 0; i < standing.size(); ++i)
        if ((standing[i] & 0xFFFFFF) != kBackdrop) body.push_back(i);
    EXPECT_GT(body.size(), size_t(kWidth * kHeight / 50));
    EXPECT_LT(body.size(), size_t(kWidth * kHeight / 2));
    long standingContrast = 0;
    for (size_t i : body) standingContrast += FromBackdrop(standing[i]);

    hero.invisible = 1;
    hero.invisibleTimer = 10000.0f;
    hero.invisibleFade = 500.0f;
    const Pixels invisible = DrawHero("hero_invisible");
    hero.invisible = 0;
    // The body is drawn 70 % transparent: far nearer the backdrop than when standing.
    long invisibleContrast = 0;
    for (size_t i : body) invisibleContrast += FromBackdrop(invisible[i]);
    EXPECT_LT(invisibleContrast, standingContrast * 6 / 10);
    // The hat sits on the head: drawn pixels around the head bone where the standing hero
    // showed none, and opaque ones among them.
    const Vector3 head = hero.bonePositions[hero.headBone].TransformPoint(hero.modelMatrix).TransformPoint(hero.worldMatrix);
    const int headPixel = At(head);
    int hatPixels = 0, strongHat = 0;
    for (int dy = -40; dy <= 10; ++dy)
        for (int dx = -30; dx <= 30; ++dx) {
            const int i = headPixel + dy * kWidth + dx;
            if (i < 0 || i >= kWidth * kHeight) continue;
            if ((standing[size_t(i)] & 0xFFFFFF) == kBackdrop && (invisible[size_t(i)] & 0xFFFFFF) != kBackdrop) {
                ++hatPixels;
                if (FromBackdrop(invisible[size_t(i)]) > 60) ++strongHat;
            }
        }
    EXPECT_GT(hatPixels, 40);
    EXPECT_GT(strongHat, 20);

    hero.state = HeroDeath;
    hero.stateTimer = -100;
    hero.deathFade = 10000.0f;  // half of the 20 s fade
    hero.speedFactor = 0.0f;
    const Pixels faded = DrawHero("hero_half_faded");
    long fadedContrast = 0;
    for (size_t i : body) fadedContrast += FromBackdrop(faded[i]);
    EXPECT_GT(fadedContrast, standingContrast * 3 / 10);
    EXPECT_LT(fadedContrast, standingContrast * 7 / 10);
}

TEST_F(CreaturesImage, LifeBarsFullHalfAndEmpty) {
    viewMatrix.LookAt(Vector3(0, -20, 0), Vector3(0, 0, 0), Vector3(0, 0, 1));
    test_support::BeginPerspectiveFrame(Color(0x6E, 0x8C, 0x64, 255));
    const float heights[] = {3.0f, 0.0f, -3.0f};
    const float shares[] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i) QueueLifeBar(Vector3(0, 0, heights[i]), 50.0f * shares[i], 50.0f);
    DrawLifeBars();
    EXPECT_EQ(lifeBarCount, 0);
    SetRenderState(D3DRS_ZENABLE, TRUE);
    EndScene();
    const Pixels bars = Save("life_bars");
    ASSERT_EQ(bars.size(), size_t(kWidth) * kHeight);
    const Vector3 right = viewMatrix.GetRightAxis();
    auto isGreen = [](uint32_t p) { return Channel(p, 8) > 200 && Channel(p, 16) < 60; };
    auto isRed = [](uint32_t p) { return Channel(p, 16) > 200 && Channel(p, 8) < 60; };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(shares[i]);
        const Vector3 centre(0, 0, heights[i]);
        const uint32_t left = bars[size_t(At(centre + right * -1.6f))];
        const uint32_t rightEnd = bars[size_t(At(centre + right * 1.6f))];
        EXPECT_EQ(isGreen(left), shares[i] > 0.0f);
        EXPECT_EQ(isRed(left), shares[i] == 0.0f);
        EXPECT_EQ(isGreen(rightEnd), shares[i] == 1.0f);
        EXPECT_EQ(isRed(rightEnd), shares[i] < 1.0f);
        // Beside the bar the backdrop shows.
        EXPECT_EQ(bars[size_t(At(centre + Vector3(0, 0, 0.8f)))] & 0xFFFFFF, kBackdrop);
    }
}

}  // namespace
