// Bombs placed, ticked and exploding on a tick thread under the simulation lock while the
// main thread animates and draws them and the blasts' flares and debris under it too (run
// under ThreadSanitizer as well).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "platform/d3d8/d3d8.h"
#include "tests/support/built_data.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"

namespace {

// The built data and null device are opened once for the suite, because drawing bombs needs their
// models and textures.
class BombThreadsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { data.Open("geomobjs.dat", D3D8Backend::Null); }
    static void TearDownTestSuite() { data.Close(); }
    static inline test_support::BuiltData data;
};

TEST_F(BombThreadsTest, TicksExplodeBombsWhileFramesAnimateAndDrawThem) {
    if (!data.ready) GTEST_SKIP() << "no built Data folder";
    InitMathTables();
    tickMs = 33;
    frameTimeMs = 16.0f;
    ResetEffects();
    InitBombs();
    InitExplosions();
    ClearLevelGrid();
    levelSize = 40;
    levelHalfExtent = 100.0f;
    ResetExplosions();
    hero.position = Vector3(0.0f, 0.0f, 0.0f);
    hero.health = 1.0e6f;
    hero.bombs[BombTimed] = hero.bombs[BombRadio] = hero.bombs[BombGrenade] = 1000;

    std::atomic<bool> done{false};
    std::atomic<int> blasts{0};
    std::thread tick([&] {
        for (int t = 0; t < 400; ++t) {
            {
                auto lock = LockSimulationForTick();
                // Places a bomb about every seventh tick, 58 tries in all, cycling through three
                // kinds. The cells stay within 6..33, inside the level of 40.
                if (t % 7 == 0) {
                    const int kind = (t / 7) % 3;
                    const Vector3 v = kind == BombGrenade ? Vector3(0.0f, 1.0f, 0.0f) : Vector3();
                    PlaceBomb(6 + (t / 7) % 28, 6 + (t / 3) % 28, v, kind);
                }
                if (t % 50 == 0) DetonateRadioBomb();
                const int before = lastBlast;
                TickBombs();
                UpdateExplosions();
                if (lastBlast != before) ++blasts;
            }
            // The inner block has already released the lock here, which gives the frame thread a
            // chance to take it.
            std::this_thread::yield();
        }
        done = true;
    });
    int frames = 0;
    // At least ten frames are drawn even if the tick thread finishes first.
    while (!done || frames < 10) {
        auto lock = LockSimulationForFrame();
        tickFraction = 0.5f;
        AnimateBombs();
        // The flag is a global read while rendering, so it is set and cleared under the same lock,
        // with the main pass following.
        shadowPassActive = 1;
        RenderBombs();
        shadowPassActive = 0;
        DrawExplosions();
        RenderBombs();
        // Drops the sprites queued by this frame, which would otherwise pile up over the run.
        effectSpriteCount = 0;
        ++frames;
    }
    tick.join();
    EXPECT_GT(blasts.load(), 10);
    EXPECT_GT(frames, 0);
}

}  // namespace
