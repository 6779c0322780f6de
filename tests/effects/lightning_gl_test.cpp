// The three bolt presets drawn through the OpenGL backend (under Xvfb) with the real flare
// texture, over black and over grey, looked at from straight above: each bolt tints the
// frame along its line towards its core colour and leaves the frame 5 units off unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/resources/texture_cache.h"
#include "tests/support/built_data.h"
#include "tests/support/contact_sheet.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "tests/effects/view_probe.h"
#include "world/effects/lightning.h"

namespace {

using test_effects::kFrameHeight;
using test_effects::kFrameWidth;
using test_effects::PixelAt;

class LightningImage : public testing::Test {
protected:
    static void SetUpTestSuite() { data.Open("textures.dat", D3D8Backend::OpenGL); }
    static void TearDownTestSuite() {
        flareTexture = nullptr;
        data.Close();
    }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
        flareTexture = textureCache.Load("flare.jpg");
        ASSERT_NE(flareTexture, nullptr);
        viewMatrix.LookAt(Vector3(0, 0, 100), Vector3(0, 0, 0), Vector3(0, 1, 0));
    }

    static inline test_support::BuiltData data;
};

int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

TEST_F(LightningImage, PresetsTintTheirLineAndNothingBeside) {
    struct Preset {
        const char* name;
        float y;
        int tint;   // shift of the channel the core colour leads with
        int other;  // a channel it is weak in
    };
    const Preset presets[] = {{"laser", 20, 0, 16}, {"monster", 0, 0, 16}, {"exit", -20, 16, 0}};
    const int backdrops[] = {0, 128};
    for (int grey : backdrops) {
        SCOPED_TRACE(grey);
        SetRandomState(0);
        test_support::BeginPerspectiveFrame(Color(grey, grey, grey, 255));
        const float x0 = -30, x1 = 30;
        MakeBolt(Vector3(x0, 20, 0), Vector3(x1, 20, 0), kBeamBoltStep, kBeamBoltJaggedWidth, kBeamBoltCoreWidth,
                 kBeamBoltJitter, BoltJaggedColour(), Color(20, 60, 255, 150));
        MakeMonsterBolt(Vector3(x0, 0, 0), Vector3(x1, 0, 0));
        MakeBolt(Vector3(x0, -20, 0), Vector3(x1, -20, 0), kExitBoltStep, kExitBoltJaggedWidth, kExitBoltCoreWidth,
                 kExitBoltJitter, BoltJaggedColour(), ExitBoltColour());
        DrawLightningBolts();
        EndScene();
        std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice);
        ASSERT_EQ(pixels.size(), size_t(kFrameWidth) * kFrameHeight);
        test_support::WritePng(test_support::BuildDir(data.previousDir) + "/lightning_presets_" +
                                   std::to_string(grey) + ".png",
                               kFrameWidth, kFrameHeight, pixels);
        for (const Preset& p : presets) {
            SCOPED_TRACE(p.name);
            // The flare is brightest in the middle of the band.
            const uint32_t on = PixelAt(pixels, Vector3(0, p.y, 0));
            EXPECT_GT(Channel(on, p.tint), grey + 40);
            if (grey == 0) {
                EXPECT_GT(Channel(on, p.tint), Channel(on, p.other));
            }
            for (float off : {-5.0f, 5.0f}) {
                const uint32_t beside = PixelAt(pixels, Vector3(0, p.y + off, 0));
                EXPECT_EQ(beside, uint32_t(grey * 0x010101));
            }
        }
    }
}

}  // namespace
