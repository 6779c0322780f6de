// A level with a laser, a mirror and a pond played through the whole game under Xvfb: the
// real content loader, the level started through the request service, ticks as the timer
// thread runs them and frames of the gameplay mode's Render. The beam shows between the
// laser and the mirror and on past it, the pond shows its water, and the frame is saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/render/device.h"
#include "tests/effects/map_level.h"
#include "tests/effects/view_probe.h"
#include "tests/gameplay/fixture_levels.h"
#include "tests/support/built_data.h"
#include "tests/support/paths.h"
#include "tests/support/whole_game.h"
#include "tests/support/png.h"
#include "world/effects/lightning.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/laser.h"

namespace {

using test_effects::kFrameHeight;
using test_effects::kFrameWidth;
using test_effects::PixelAt;

class LaserLevelPlay : public testing::Test {
protected:
    static void SetUpTestSuite() { ready = test_support::OpenWholeGame(data, D3D8Backend::OpenGL, &configFolder); }
    static void TearDownTestSuite() {
        test_support::CloseWholeGame(data, configFolder);
        ready = false;
    }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
    }

    static inline test_support::BuiltData data;
    static inline bool ready = false;
    static inline std::string configFolder;
};

int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

TEST_F(LaserLevelPlay, BeamThroughAMirrorAndAPondInAPlayedLevel) {
    test_effects::MapLevel map(24);
    map.Put(7, 8, "L>").Put(7, 9, "+").Put(15, 8, "\xC7");
    map.Put(9, 14, "www").Put(9, 15, "wQw").Put(9, 16, "www");
    map.Put(11, 11, "\xC3");
    std::string text = "music=3\r\n" + map.Text();
    ASSERT_TRUE(gameplay_test::StartLevel(text));
    gameplay_test::DismissTitle();
    for (int t = 0; t < 5; ++t) TimerTick();

    std::vector<uint32_t> pixels = test_support::DrawGameplayFrames(20, 16.0f);
    ASSERT_EQ(pixels.size(), size_t(kFrameWidth) * kFrameHeight);
    test_support::WritePng(test_support::BuildDir() + "/level_lasers_water.png", kFrameWidth, kFrameHeight, pixels);

    // The beam's requests as the tick left them: to the mirror, then down to the ring.
    ASSERT_EQ(beamRequestCount, 2);
    const float half = levelHalfExtent;
    const Vector3 mirror(16 * 5 - half, 9 * 5 - half, kBeamHeight);
    EXPECT_FLOAT_EQ(beamRequests[0].to.x, mirror.x);
    // Along both segments the beam is brighter than the ground 6 units beside it.
    auto brightness = [](uint32_t p) { return Channel(p, 0) + Channel(p, 8) + Channel(p, 16); };
    int bright = 0, probes = 0;
    for (int s = 0; s < 2; ++s) {
        const BeamRequest& r = beamRequests[s];
        const Vector3 across = s == 0 ? Vector3(0, 6, 0) : Vector3(6, 0, 0);
        for (float f = 0.1f; f <= 0.9f; f += 0.1f) {
            const Vector3 at = r.from + (r.to - r.from) * f;
            const uint32_t p = PixelAt(pixels, at), beside = PixelAt(pixels, at + across);
            if (p == 0xFFFFFFFFu || beside == 0xFFFFFFFFu) continue;
            ++probes;
            if (brightness(p) > brightness(beside) + 60) ++bright;
        }
    }
    EXPECT_GT(probes, 8);
    EXPECT_GT(bright, probes * 2 / 3) << bright << " of " << probes;
    // The pond's middle is water: bluer than red.
    const uint32_t pond = PixelAt(pixels, Vector3(10.5f * 5 - half, 15.5f * 5 - half, 0));
    ASSERT_NE(pond, 0xFFFFFFFFu);
    EXPECT_GT(Channel(pond, 0), Channel(pond, 16));
}

}  // namespace
