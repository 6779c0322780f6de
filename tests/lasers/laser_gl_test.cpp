// A laser drawn through the OpenGL backend (under Xvfb) from the built Data: powering at
// p = 0.15 and 0.6 (the battery only, growing then sliding in, no beam), and at 1 beaming
// through a mirror (bolts built from its beam requests and drawn with the flare texture).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/assets/geom_object.h"
#include "core/assets/particles.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "tests/effects/map_level.h"
#include "tests/effects/view_probe.h"
#include "tests/lasers/laser_fixture.h"
#include "tests/support/contact_sheet.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"

namespace {

using test_effects::kFrameHeight;
using test_effects::kFrameWidth;
using test_effects::MapLevel;
using test_effects::PixelAt;
using namespace test_lasers;

constexpr uint32_t kBackdrop = 0x283040;

class LaserImage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        data.Open("geomobjs.dat", D3D8Backend::OpenGL);
        InitDirectionTables();
    }
    static void TearDownTestSuite() {
        flareTexture = nullptr;
        data.Close();
    }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
        flareTexture = textureCache.Load("flare.jpg");
        // The start-up loader's templates the laser finds at its reset.
        geomObjectLibrary.GetOrLoad("batareyka.cgo");
        tickMs = 33;
    }

    // The laser and the mirror at power p (1: after one tick of beaming), its bolts too.
    std::vector<uint32_t> Draw(LaserObject* laser, float p, const char* png) {
        const Vector3 centre(-5, -5, 0);
        const float d = 60.0f;
        viewMatrix.LookAt(centre + Vector3(0, d * 0.6691306f, d * 0.7431448f), centre,
                          Vector3(0, -0.7431448f, 0.6691306f));
        test_support::BeginPerspectiveFrame(Color(0x28, 0x30, 0x40, 255));
        test_support::SetSunAndMaterial(0.3f, false);
        SetRenderState(D3DRS_LIGHTING, TRUE);
        tickFraction = 0.0f;
        frameTimeMs = 100.0f;
        if (p < 1.0f) {
            laser->powerTime = p * 1000.0f;
            ClearBeamRequests();
        } else {
            laser->powerTime = 1000.0f;
            UpdateActiveObjects();
        }
        for (int i = 0; i < levelObjectCount; ++i) {
            levelObjects[i]->Update();
            levelObjects[i]->Render();
        }
        FlushMeshInstances();
        BuildBeamBolts();
        DrawLightningBolts();
        EndScene();
        std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice);
        test_support::WritePng(test_support::BuildDir(data.previousDir) + "/" + png, kFrameWidth, kFrameHeight, pixels);
        return pixels;
    }

    static inline test_support::BuiltData data;
};

TEST_F(LaserImage, BatteryGrowsAndSlidesInThenTheBeamFires) {
    MapLevel level(20);
    level.Put(4, 8, "L>").Put(4, 9, "+").Put(12, 8, Mirror(true));
    level.Load();
    LaserObject* laser = nullptr;
    for (int i = 0; i < levelObjectCount; ++i)
        if ((laser = dynamic_cast<LaserObject*>(levelObjects[i])) != nullptr) break;
    ASSERT_NE(laser, nullptr);
    ASSERT_NE(laser->batteryModel, nullptr);

    const std::vector<uint32_t> early = Draw(laser, 0.15f, "laser_power_015.png");
    const std::vector<uint32_t> later = Draw(laser, 0.6f, "laser_power_060.png");
    const std::vector<uint32_t> beaming = Draw(laser, 1.0f, "laser_beam.png");
    ASSERT_EQ(early.size(), size_t(kFrameWidth) * kFrameHeight);

    // The beam's path, between the laser and the mirror, and on from the mirror towards -y.
    const Vector3 path[] = {Vector3(-10, -5, 8.5f), Vector3(0, -5, 8.5f), Vector3(15, -25, 8.5f)};
    for (const Vector3& at : path) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        EXPECT_EQ(PixelAt(early, at), kBackdrop);
        EXPECT_EQ(PixelAt(later, at), kBackdrop);
        EXPECT_NE(PixelAt(beaming, at), kBackdrop);
    }
    // The battery sits above the laser: bigger at 0.6 than at 0.15, so more of the frame
    // around the laser changes between the two than anywhere else.
    int px = 0, py = 0;
    ASSERT_TRUE(test_effects::ScreenPoint(laser->position + Vector3(0, 0, 4), &px, &py));
    int near = 0, far = 0;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const size_t i = size_t(y) * kFrameWidth + size_t(x);
            if ((early[i] & 0xFFFFFF) == (later[i] & 0xFFFFFF)) continue;
            (std::abs(x - px) < 60 && std::abs(y - py) < 60 ? near : far) += 1;
        }
    EXPECT_GT(near, 50);
    EXPECT_EQ(far, 0);
}

}  // namespace
