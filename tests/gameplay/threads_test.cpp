// The tick thread plays a recording while the main thread renders, updates and takes keys,
// as the program runs them; the simulation lock keeps the two apart, and the run ends in the
// state the recording gives without any frames (ThreadSanitizer runs this suite).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "tests/gameplay/fixture_levels.h"
#include "tests/gameplay/level_fixture.h"
#include "world/gameplay/gameplay.h"
#include "world/gameplay/state_hash.h"

namespace {

using gameplay_test::LevelPlayTest;

class GameplayThreadsTest : public LevelPlayTest {};

TEST_F(GameplayThreadsTest, TickThreadPlaysARecordingWhileFramesRunAndKeysArrive) {
    ASSERT_TRUE(gameplay_test::StartLevel(gameplay_test::FixtureLevel40()));
    gameplay_test::DismissTitle();
    const int kTicks = 150;
    uint64_t alone = kStateHashSeed;
    for (int t = 0; t < kTicks; ++t) {
        TickHolding({t < 30 ? BindUp : BindRight, t % 40 == 5 ? BindSetBomb : -1});
        alone = HashSimulationState(alone);
    }

    GameState::RequestReplay();
    GameState::ProcessRequests();
    ASSERT_EQ(replayPlaying, 1);
    std::atomic<bool> done{false};
    uint64_t threaded = kStateHashSeed;
    std::thread ticker([&] {
        for (int t = 0; t < kTicks; ++t) {
            TimerTick();
            {
                auto lock = LockSimulationForTick();
                threaded = HashSimulationState(threaded);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        done = true;
    });
    int frames = 0;
    while (!done) {
        Frame(float(5 + frames % 40));
        {
            auto lock = LockSimulationForFrame();
            gameplayState.OnKeyDown(frames % 3 ? 'Q' : 0);
            gameplayState.OnMouseMove();
        }
        ++frames;
    }
    ticker.join();
    EXPECT_GT(frames, 0);
    EXPECT_EQ(threaded, alone);
}

}  // namespace
