// The end of a level: the first end tick's bookkeeping, the 7000 ms of ticks before the
// outcome request, which the next frame's Update serves, and the demo replays' own way out.
#include <gtest/gtest.h>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/resources/settings.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"

namespace {

using gameplay_test::flowCalls;
using gameplay_test::GameplayTest;

// Fixture for the end-tick tests: packs 0 to 2 get three levels each, enough for every pack and
// level the table below uses, and a recording is marked as running.
class LevelEndTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        for (int p = 0; p < 3; ++p) levelCatalogue[p].levelCount = 3;
        replayRecording = 1;
    }
    void TearDown() override {
        // The catalogue is global, so the counts go back to zero or later tests would see these
        // packs.
        for (int p = 0; p < 3; ++p) levelCatalogue[p].levelCount = 0;
        GameplayTest::TearDown();
    }
};

// A pack counts as newly completed only when a real win, not a demo's, passes its last open level
// and the pack is not pack 0. Winning a passed level again still reports changed progress, but
// does not complete the pack a second time.
TEST_F(LevelEndTest, FirstEndTickRecordsProgressByTable) {
    struct Case {
        const char* what;
        int pack, level;
        bool othersPassed, thisPassed, won, demo;
        bool packDone, marked, changed;
    };
    const Case cases[] = {
        {"last open level of pack 1", 1, 2, true, false, true, false, true, true, true},
        {"won again", 1, 2, true, true, true, false, false, true, true},
        {"pack 0", 0, 2, true, false, true, false, false, true, true},
        {"another level still open", 2, 0, false, false, true, false, false, true, true},
        {"loss", 1, 2, true, false, false, false, false, false, false},
        {"demo win", 1, 2, true, false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameplay_test::ResetGameplayValues();
        // Set after the reset, so that the zero expected below can only come from the end tick.
        replayRecording = 1;
        currentPack = c.pack;
        currentLevel = c.level;
        // Fills the whole pack first; the next line then overrides the played level's own flag.
        // For the first case this gives 1, 1, 0, and the win closes the gap.
        for (int i = 0; i < 3; ++i) levelCompleted[c.pack][i] = c.othersPassed ? 1 : 0;
        levelCompleted[c.pack][c.level] = c.thisPassed ? 1 : 0;
        demoMode = c.demo ? 1 : 0;
        (c.won ? levelWon : levelLost) = 1;

        GameplayState::AdvanceLevelEnd();
        EXPECT_EQ(replayRecording, 0);
        EXPECT_EQ(packCompleted != 0, c.packDone);
        EXPECT_EQ(levelCompleted[c.pack][c.level] != 0, c.marked || c.thisPassed);
        EXPECT_EQ(progressChanged != 0, c.changed);
        EXPECT_EQ(levelEndTimer, 33.0f);
        // Later end ticks do no bookkeeping of their own.
        progressChanged = 0;
        // The timer now stands at 33 instead of 0, so this tick is no longer the first one.
        GameplayState::AdvanceLevelEnd();
        EXPECT_EQ(progressChanged, 0);
    }
}

// After 212 ticks the timer is 212 * 33 = 6996, still under 7000, so tick 213 takes it to 7029.
// Tick 214 finds it past the limit and raises the request without adding more time.
TEST_F(LevelEndTest, OutcomeIsAskedOnThe214thEndTickAndOpenedByTheNextUpdate) {
    for (int i = 0; i < 10; ++i) GameplayState::AdvanceLevelEnd();
    EXPECT_EQ(levelTime, 330.0f);
    levelWon = 1;
    for (int tick = 1; tick <= 213; ++tick) {
        GameplayState::AdvanceLevelEnd();
        ASSERT_EQ(outcomeMenuRequest, 0) << tick;
    }
    GameplayState::AdvanceLevelEnd();
    EXPECT_EQ(outcomeMenuRequest, 1);
    EXPECT_EQ(levelEndTimer, 7029.0f);
    // Level time stops at the 10 * 33 ms gathered before the win.
    EXPECT_EQ(levelTime, 330.0f);
    EXPECT_EQ(flowCalls.toggleGameMenu, 0);  // the tick opens nothing itself

    gameplayState.Update();
    EXPECT_EQ(flowCalls.toggleGameMenu, 1);
    EXPECT_EQ(outcomeMenuRequest, 0);
    // The timer holds at 7029, so a further tick raises the request again after Update has cleared
    // it.
    GameplayState::AdvanceLevelEnd();
    EXPECT_EQ(levelEndTimer, 7029.0f);
    EXPECT_EQ(outcomeMenuRequest, 1);
}

TEST_F(LevelEndTest, DemoReplayAsksForTheNextOneInstead) {
    demoMode = 1;
    levelLost = 1;
    for (int tick = 1; tick <= 213; ++tick) GameplayState::AdvanceLevelEnd();
    EXPECT_EQ(nextDemoRequest, 0);
    GameplayState::AdvanceLevelEnd();
    EXPECT_EQ(nextDemoRequest, 1);
    EXPECT_EQ(outcomeMenuRequest, 0);
    gameplayState.Update();
    EXPECT_EQ(flowCalls.toggleGameMenu, 0);
}

TEST_F(LevelEndTest, RestartBeforeTheUpdateOpensNoPage) {
    levelWon = 1;
    for (int tick = 1; tick <= 214; ++tick) GameplayState::AdvanceLevelEnd();
    ASSERT_EQ(outcomeMenuRequest, 1);
    // A restart served at the end of the same frame: the session reset and the new level.
    GameplayState::ResetSession();
    levelWon = 0;
    levelEndTimer = 0.0f;
    gameplayState.Update();
    EXPECT_EQ(flowCalls.toggleGameMenu, 0);

    // A request left over while the level is no longer over is dropped too.
    outcomeMenuRequest = 1;
    // Neither levelWon nor levelLost is set here, so Update must clear the request without opening
    // the menu.
    gameplayState.Update();
    EXPECT_EQ(flowCalls.toggleGameMenu, 0);
    EXPECT_EQ(outcomeMenuRequest, 0);
}

}  // namespace
