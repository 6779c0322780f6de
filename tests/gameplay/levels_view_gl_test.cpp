// Every shipped level drawn through the OpenGL backend (under Xvfb) at its start, with the
// whole game's content: the frame must cover the whole picture and show the hero. The game
// clears only the depth buffer between frames, so whatever the 3D scene leaves uncovered
// keeps the previous mode's picture (the menu's); and the follow camera stops 80 units from
// the level's left and right edges, so in a level narrower than 32 cells it stands still
// beside the level, looking past its edge and away from the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/render/device.h"
#include "tests/gameplay/fixture_levels.h"
#include "tests/support/built_data.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "tests/support/whole_game.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kMarker = 0xFF00FF;  // what the picture holds before the level's frames

class ShippedLevelView : public testing::Test {
protected:
    static void SetUpTestSuite() { ready = test_support::OpenWholeGame(data, D3D8Backend::OpenGL, &configFolder); }
    static void TearDownTestSuite() {
        test_support::CloseWholeGame(data, configFolder);
        ready = false;
    }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
    }

    // The marker over the whole picture once, then frames of 16 ms drawn as the main loop
    // draws them (depth cleared, colour left), the last one read back.
    static std::vector<uint32_t> FramesOverMarker(int count) {
        std::vector<uint32_t> pixels;
        {
            auto lock = LockSimulationForFrame();
            ClearTarget(Color::FromPacked(0xFF000000u | kMarker));
        }
        for (int i = 0; i < count; ++i) {
            auto lock = LockSimulationForFrame();
            frameTimeMs = 16.0f;
            frameDeltaMs = 16;
            ClearDepth(1.0f);
            BeginScene();
            gameplayState.Render();
            EndScene();
            if (i == count - 1) pixels = test_support::ReadBackBuffer(d3dDevice);
        }
        return pixels;
    }
    // Whether a world point lies inside the picture under the frame's view and projection.
    static bool OnScreen(const Vector3& p) {
        const Vector3 v = p.TransformPoint(viewMatrix);
        if (v.z <= 0) return false;
        const float x = v.x * projectionMatrix.m11 / v.z, y = v.y * projectionMatrix.m22 / v.z;
        return x > -1.0f && x < 1.0f && y > -1.0f && y < 1.0f;
    }

    static inline test_support::BuiltData data;
    static inline bool ready = false;
    static inline std::string configFolder;
};

TEST_F(ShippedLevelView, EveryLevelCoversThePictureAndShowsTheHero) {
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(fs::path(data.dataDir) / "levels"))
        if (entry.path().extension() == ".lev") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 8u) << "the shipped levels are missing";

    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(gameplay_test::StartLevel(text));
        gameplay_test::DismissTitle();
        const std::vector<uint32_t> pixels = FramesOverMarker(3);
        ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
        const long left = std::count_if(pixels.begin(), pixels.end(),
                                        [](uint32_t p) { return (p & 0xFFFFFF) == kMarker; });
        EXPECT_EQ(left, 0) << "pixels the level's frame never drew";
        EXPECT_TRUE(OnScreen(hero.drawPosition)) << "the hero is off the picture at (" << hero.drawPosition.x
                                                 << ", " << hero.drawPosition.y << ")";
        if (left > 0)
            test_support::WritePng(test_support::BuildDir() + "/level_view_" + file.stem().string() + ".png", kWidth,
                                   kHeight, pixels);
    }
}

}  // namespace
