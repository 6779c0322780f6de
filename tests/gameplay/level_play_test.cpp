// Fixture levels played through the real start-up, request service, menus and gameplay
// mode on the null backend: the 40 x 40 level walked to its exit, the outcome page on the
// 214th end tick and the level saved as passed; a recording replayed tick for tick under
// three frame rates, compared through the simulation-state hash.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/app/menu_calls.h"
#include "core/input/input.h"
#include "core/resources/settings.h"
#include "flow/menu/menu_pages.h"
#include "tests/gameplay/fixture_levels.h"
#include "tests/gameplay/level_fixture.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/gameplay/state_hash.h"
#include "world/level/level_grid.h"

namespace {

using gameplay_test::LevelPlayTest;

class PlayTest : public LevelPlayTest {};

int SettingsFiles(const std::string& folder) {
    int n = 0;
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(folder, ec)) n += e.is_regular_file();
    return n;
}

TEST_F(PlayTest, WalkedToTheExitTheLevelAsksForVictoryAndIsSavedAsPassed) {
    ASSERT_TRUE(gameplay_test::StartLevel(gameplay_test::FixtureLevel40()));
    EXPECT_EQ(levelSize, 40);
    EXPECT_EQ(levelIntroActive, 1);
    EXPECT_EQ(tickSuspended, 1);
    levelCompleted[0][0] = 0;
    std::error_code ec;
    std::filesystem::remove_all(configFolder, ec);
    std::filesystem::create_directories(configFolder);

    Frame(16.0f);  // the title's first frame
    gameplay_test::DismissTitle();
    EXPECT_EQ(levelIntroActive, 0);
    EXPECT_EQ(tickSuspended, 0);
    gameplay_test::KillMonsters();  // the exit opens only once every monster is dead
    ASSERT_TRUE(allMonstersDead);

    int ticks = 0;
    while (!levelWon && ticks < 600) {
        TickHolding({BindRight});
        ++ticks;
        if (ticks % 2 == 0) Frame(66.0f);
    }
    ASSERT_EQ(levelWon, 1) << "the hero stopped at " << hero.cellX << ", " << hero.cellY;
    // The tick that won is the first end tick: its bookkeeping is done.
    EXPECT_EQ(replayRecording, 0);
    EXPECT_EQ(levelCompleted[0][0], 1);
    EXPECT_EQ(levelEndTimer, 33.0f);
    float playTime = levelTime;
    for (int endTick = 2; endTick <= 213; ++endTick) {
        TickHolding({});
        ASSERT_EQ(outcomeMenuRequest, 0) << endTick;
    }
    Frame(33.0f);
    EXPECT_EQ(progressChanged, 0);  // saved by the frame's Update
    EXPECT_EQ(SettingsFiles(configFolder), 1);
    EXPECT_EQ(gameMenuShown, 0);
    TickHolding({});
    EXPECT_EQ(outcomeMenuRequest, 1);
    EXPECT_EQ(levelEndTimer, 7029.0f);
    EXPECT_EQ(levelTime, playTime);
    Frame(33.0f);
    EXPECT_EQ(gameMenuShown, 1);
    ASSERT_NE(currentMenuPage, nullptr);
    EXPECT_STREQ(currentMenuPage->name, "victory");
}

std::vector<uint64_t> HashesOfRun(int ticks, float frameMs, bool record) {
    std::vector<uint64_t> hashes;
    uint64_t h = kStateHashSeed;
    float sinceTick = 0.0f;
    for (int t = 0; t < ticks; ++t) {
        if (record)
            LevelPlayTest::TickHolding({t < 40 ? BindUp : BindRight, t % 50 == 7 ? BindSetBomb : -1});
        else
            TimerTick();
        h = HashSimulationState(h);
        hashes.push_back(h);
        for (sinceTick += 33.0f; sinceTick >= frameMs; sinceTick -= frameMs) {
            tickFraction = sinceTick / 33.0f;
            LevelPlayTest::Frame(frameMs);
        }
    }
    return hashes;
}

TEST_F(PlayTest, ReplayRepeatsEveryTickWhateverTheFrameRate) {
    ASSERT_TRUE(gameplay_test::StartLevel(gameplay_test::FixtureLevel40()));
    Frame(16.0f);
    gameplay_test::DismissTitle();
    const int kTicks = 260;
    std::vector<uint64_t> recorded = HashesOfRun(kTicks, 33.0f, true);
    ASSERT_GE(replayLength, kTicks);

    for (float frameMs : {7.0f, 33.0f, 100.0f}) {
        SCOPED_TRACE(frameMs);
        GameState::RequestReplay();
        GameState::ProcessRequests();
        ASSERT_EQ(replayPlaying, 1);
        ASSERT_EQ(tickSuspended, 0);
        std::vector<uint64_t> replayed = HashesOfRun(kTicks, frameMs, false);
        for (int t = 0; t < kTicks; ++t) ASSERT_EQ(replayed[size_t(t)], recorded[size_t(t)]) << "first differing tick " << t;
    }
}

TEST_F(PlayTest, EmptyLevelsOfBothExtremesPlay) {
    for (int size : {20, 128}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(gameplay_test::StartLevel(gameplay_test::EmptyLevel(size)));
        EXPECT_EQ(levelSize, size);
        gameplay_test::DismissTitle();
        for (int t = 0; t < 60; ++t) {
            TickHolding({t < 30 ? BindLeft : BindDown});
            Frame(20.0f);
        }
        EXPECT_EQ(levelWon + levelLost, 0);
        EXPECT_GT(levelTime, 0.0f);
    }
}

}  // namespace
