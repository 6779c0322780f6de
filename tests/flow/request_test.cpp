// The request service and the in-game toggles against logged doubles of the calls they make.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/app/menu_calls.h"
#include "core/input/input.h"
#include "core/resources/settings.h"
#include "flow/flow/requests.h"
#include "tests/flow/request_doubles.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"

namespace {

// A mode that logs its Enter and Leave into the call log.
class LoggedMode : public GameState {
public:
    // Only the pointer is kept, so the name must outlive the mode; the string literals passed
    // below do.
    explicit LoggedMode(const char* n) : name(n) {}
    void Enter() override { Note("Enter"); }
    void Leave() override { Note("Leave"); }
    // Unlike the doubles' log, this adds no "[s]", so an Enter or Leave entry says nothing about
    // whether the tick was suspended.
    void Note(const char* what) {
        if (!callLog.empty()) callLog += ' ';
        callLog += std::string(what) + "(" + name + ")";
    }
    const char* name;
};

LoggedMode menuMode("menu");
LoggedMode playMode("play");

class Requests : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRequestWorld();
        // playMode takes the place of the gameplay mode, so a test puts the game in play by making
        // it current. Each test starts in the menu.
        gameplayStateInstance = &playMode;
        currentState = &menuMode;
    }
    // Recording i is for pack i + 1, level i + 4, so a logged load tells which one was chosen:
    // index 0 gives LoadLevel(1,4) and index 2 gives LoadLevel(3,6).
    void SetDemos(int count) {
        demoReplayCount = count;
        for (int i = 0; i < count; ++i) demoReplays[i] = DemoReplay{i + 1, i + 4};
    }
};

TEST_F(Requests, SwitchThenRestartLoadsThePlayersLevelAndKeepsTheTickSuspended) {
    currentPack = 2;
    currentLevel = 3;
    GameState::SetNextState(&playMode);
    restartLevelRequest = 1;
    GameState::ProcessRequests();
    // Both requests are served in one call, and the order matters: the mode switch is finished
    // before the session is reset and the level loaded.
    EXPECT_EQ(callLog, "Leave(menu) Enter(play) ResetSession[s] ResetInput[s] LoadLevel(2,3)[s]");
    EXPECT_EQ(currentState, &playMode);
    // The tick stays suspended after a restart because the level's intro is up; the replay and
    // demo cases below end with it running.
    EXPECT_EQ(tickSuspended, 1);
    EXPECT_EQ(levelIntroActive, 1);
    EXPECT_EQ(gamePaused, 1);
    EXPECT_EQ(restartLevelRequest, 0);
    EXPECT_EQ(replayRecording, 1);
}

TEST_F(Requests, ReplayPlaysTheLastAttemptAndLetsTheTickRun) {
    currentPack = 1;
    currentLevel = 5;
    GameState::RequestReplay();
    EXPECT_EQ(replayRequest, 1);
    GameState::ProcessRequests();
    // ResetInput must not appear here, since it clears the input buffer and turns recording on,
    // and the last attempt is what is about to be played.
    EXPECT_EQ(callLog, "ResetSession[s] StartPlayback[s] LoadLevel(1,5)[s]");
    EXPECT_EQ(tickSuspended, 0);
    EXPECT_EQ(replayRequest, 0);
    EXPECT_EQ(replayPlaying, 1);
}

TEST_F(Requests, ExitEndsTheLoopAndKeepsItsFlag) {
    GameState::RequestExit();
    EXPECT_EQ(quitRequested, 0) << "served at the end of the frame, not at once";
    GameState::ProcessRequests();
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(exitRequest, 1);
    // An empty log also shows that leaving the program does not call Leave on the current mode.
    EXPECT_EQ(callLog, "");
}

// No recordings: only the flag goes; nothing loads and the tick is not suspended.
TEST_F(Requests, DemoAndNextDemoWithoutRecordingsOnlyClearTheirFlags) {
    currentState = &playMode;
    // Demo mode is on and the gameplay mode current, so the empty list is the only reason left for
    // the next demo not to load.
    demoMode = 1;
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which ? "next demo" : "demo");
        ClearCallLog();
        if (which)
            GameState::RequestNextDemo();
        else
            GameState::RequestDemo();
        GameState::ProcessRequests();
        EXPECT_EQ(callLog, "");
        EXPECT_EQ(demoRequest, 0);
        EXPECT_EQ(nextDemoRequest, 0);
        EXPECT_EQ(tickSuspended, 0);
    }
}

// The demo loads its own pack and level, zeroes the buffer with recording off before the
// recording is read, and leaves the player's pack and level alone.
TEST_F(Requests, DemoPlaysItsRecordingAndLeavesThePlayersLevel) {
    // With a single recording, rand() % 1 is 0 whatever the seed, so the demo is the one for pack
    // 1, level 4.
    SetDemos(1);
    currentPack = 7;
    currentLevel = 9;
    // The intro flag is raised beforehand so that the check for 0 below proves that the demo
    // lowers it.
    levelIntroActive = 1;
    GameState::RequestDemo();
    GameState::ProcessRequests();
    EXPECT_EQ(callLog,
              "ResetSession[s] ResetInput[s] StopRecording[s] LoadReplay(p1l4)[s] LoadLevel(1,4)[s] "
              "StartPlayback[s]");
    EXPECT_EQ(demoMode, 1);
    EXPECT_EQ(levelIntroActive, 0);
    EXPECT_EQ(tickSuspended, 0);
    EXPECT_EQ(demoRequest, 0);
    EXPECT_EQ(replayRecording, 0);
    EXPECT_EQ(currentPack, 7);
    EXPECT_EQ(currentLevel, 9);
    // A restart after the demo loads the player's level, not the demo's.
    ClearCallLog();
    restartLevelRequest = 1;
    GameState::ProcessRequests();
    EXPECT_NE(callLog.find("LoadLevel(7,9)"), std::string::npos) << callLog;
}

// The new index is (start + r + 1) % count, where r is rand() % 2 for two or more recordings and 0
// for one. With a count of 3 and a start of 2, r = 0 gives 0 and r = 1 gives 4 % 3 = 1.
TEST_F(Requests, NextDemoMovesThroughTheListAsTheGeneratorSays) {
    struct Case {
        int count, start;
        unsigned seed;
    };
    for (Case c : {Case{1, 0, 1}, Case{1, 0, 2}, Case{2, 0, 1}, Case{2, 1, 2}, Case{2, 0, 3}, Case{3, 2, 4}}) {
        SCOPED_TRACE("count " + std::to_string(c.count) + " seed " + std::to_string(c.seed));
        SetDemos(c.count);
        currentState = &playMode;
        demoMode = 1;
        demoReplayIndex = c.start;
        std::srand(c.seed);
        int r = c.count >= 2 ? std::rand() % 2 : 0;
        int expected = (c.start + r + 1) % c.count;
        // The same seed is set again, so the service's first draw repeats the one taken above. An
        // extra draw inside the service before its choice would break the match.
        std::srand(c.seed);
        ClearCallLog();
        GameState::RequestNextDemo();
        GameState::ProcessRequests();
        EXPECT_EQ(demoReplayIndex, expected);
        if (c.count == 1) {
            EXPECT_EQ(demoReplayIndex, 0) << "one recording plays again and again";
        }
        if (c.count == 2 && r == 1) {
            EXPECT_EQ(demoReplayIndex, c.start) << "r = 1 moves by two";
        }
        // This turns the index into the pack and level SetDemos gave it: index 1 must load
        // LoadLevel(2,5).
        std::string load = "LoadLevel(" + std::to_string(expected + 1) + "," + std::to_string(expected + 4) + ")";
        EXPECT_NE(callLog.find(load), std::string::npos) << callLog;
        EXPECT_EQ(nextDemoRequest, 0);
        EXPECT_EQ(tickSuspended, 0);
    }
}

// The first demo is rand() mod count, under a fixed seed.
TEST_F(Requests, DemoStartsAtTheGeneratorsChoice) {
    for (int count : {1, 2, 5}) {
        SCOPED_TRACE(count);
        SetDemos(count);
        std::srand(11);
        int expected = std::rand() % count;
        // Seeding again makes the service draw the number that expected was worked out from.
        std::srand(11);
        GameState::RequestDemo();
        GameState::ProcessRequests();
        EXPECT_EQ(demoReplayIndex, expected);
    }
}

// A next demo asked for in the frame the player left the demos for the menu is dropped.
TEST_F(Requests, LeftOverNextDemoLoadsNothingUnderTheMenu) {
    SetDemos(2);
    struct Case {
        const char* what;
        uint8_t demo;
        GameState* mode;
    };
    // Each case breaks one condition and keeps the other, so demo mode and the gameplay mode are
    // both shown to be needed. The flag must still be cleared, or the old request would be served
    // once demos run again.
    for (Case c : {Case{"demos stopped", 0, &playMode}, Case{"menu current", 1, &menuMode}}) {
        SCOPED_TRACE(c.what);
        ClearCallLog();
        demoMode = c.demo;
        currentState = c.mode;
        GameState::RequestNextDemo();
        GameState::ProcessRequests();
        EXPECT_EQ(callLog, "");
        EXPECT_EQ(nextDemoRequest, 0);
        EXPECT_EQ(tickSuspended, 0);
    }
}

// The toggles are called directly and checked without ProcessRequests, because they act at once
// instead of leaving a request.
class Toggles : public Requests {};

TEST_F(Toggles, OutcomePages) {
    struct Case {
        const char* what;
        uint8_t won, lost, packDone;
        const char* page;
    };
    for (Case c : {Case{"lost", 0, 1, 0, "Page(defeat)"}, Case{"won", 1, 0, 0, "Page(victory)"},
                   Case{"won the pack", 1, 0, 1, "Page(congratulations)"}}) {
        SCOPED_TRACE(c.what);
        // The page stays up at the end of each case, and with gameMenuShown still 1 the next
        // case's first call would do nothing.
        ResetRequestWorld();
        levelWon = c.won;
        levelLost = c.lost;
        packCompleted = c.packDone;
        GameState::ToggleGameMenu();
        EXPECT_EQ(callLog, c.page);
        EXPECT_EQ(gameMenuShown, 1);
        // The flag is used up by the first call, and a finished pack outranks the plain win that
        // is set along with it.
        EXPECT_EQ(packCompleted, 0);
        EXPECT_EQ(tickSuspended, 0) << "the world goes on behind the outcome page";
        EXPECT_EQ(gamePaused, 0);
        // A second call while the page is up does nothing.
        GameState::ToggleGameMenu();
        EXPECT_EQ(callLog, c.page);
        EXPECT_EQ(gameMenuShown, 1);
    }
}

TEST_F(Toggles, OpeningChoosesThePageOfTheAttempt) {
    struct Case {
        const char* what;
        uint8_t replay, won;
        const char* page;
    };
    for (Case c : {Case{"playing", 0, 0, "Page(gameplay)"}, Case{"replay of a win", 1, 1, "Page(replaywin)"},
                   Case{"replay of a loss", 1, 0, "Page(replayloss)"}}) {
        SCOPED_TRACE(c.what);
        ResetRequestWorld();
        replayPlaying = c.replay;
        lastAttemptWon = c.won;
        GameState::ToggleGameMenu();
        // The entry has no "[s]", so the page is chosen before the tick is suspended, although the
        // tick is suspended by the time the call returns.
        EXPECT_EQ(callLog, c.page);
        EXPECT_EQ(gameMenuShown, 1);
        EXPECT_EQ(tickSuspended, 1);
        EXPECT_EQ(gamePaused, 1);
    }
}

TEST_F(Toggles, ClosingResumesUnlessASignMessageIsOpen) {
    for (uint8_t sign : {0, 1}) {
        SCOPED_TRACE(sign ? "sign message open" : "no message");
        ResetRequestWorld();
        signMessageOpen = sign;
        GameState::ToggleGameMenu();
        ClearCallLog();
        GameState::ToggleGameMenu();
        // The effects are reset while the tick is still suspended, and only then is it released.
        // With a sign message open it is not released at all, so the message keeps the world
        // paused.
        EXPECT_EQ(callLog, "ResetEffects[s]");
        EXPECT_EQ(gameMenuShown, 0);
        EXPECT_EQ(tickSuspended, sign);
        EXPECT_EQ(gamePaused, sign);
    }
}

TEST_F(Toggles, PauseTogglesUnlessThePageIsOpen) {
    GameState::TogglePause();
    EXPECT_EQ(tickSuspended, 1);
    EXPECT_EQ(gamePaused, 1);
    EXPECT_EQ(callLog, "");
    GameState::TogglePause();
    EXPECT_EQ(tickSuspended, 0);
    EXPECT_EQ(gamePaused, 0);
    // Here the tick is released before the effects are reset, the reverse of closing the menu, so
    // the entry has no "[s]".
    EXPECT_EQ(callLog, "ResetEffects");

    GameState::ToggleGameMenu();  // opens "gameplay", paused
    ClearCallLog();
    GameState::TogglePause();
    EXPECT_EQ(callLog, "");
    // Had the pause toggled here, the world would run on behind the open page.
    EXPECT_EQ(gamePaused, 1);
    EXPECT_EQ(tickSuspended, 1);
}

// The tick asks for the next demo under the simulation lock while frames serve the requests
// and the menu's input under it too: nothing is read half-written (ThreadSanitizer checks).
TEST_F(Requests, TickRequestsAgainstFramesServingThem) {
    SetDemos(3);
    currentState = &playMode;
    demoMode = 1;
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    std::thread tick([&] {
        while (!stop) {
            // The lock is released at the end of each pass, which is what lets the frames get
            // their turn.
            auto lock = LockSimulationForTick();
            GameState::RequestNextDemo();
            ++asked;
        }
    });
    // Runs at least 2000 frames and goes on until the tick has asked 500 times, so the two threads
    // really do overlap. The upper bound ends the loop even if the tick thread hardly gets to run.
    for (int frame = 0; frame < 2000 || (asked < 500 && frame < 5000000); ++frame) {
        auto lock = LockSimulationForFrame();
        GameState::ProcessRequests();
        MenuOnKeyDown(0);
        // Cleared while the lock is held, and on every frame, so the log does not grow over the
        // long run.
        ClearCallLog();
    }
    stop = true;
    tick.join();
    EXPECT_GT(asked.load(), 0);
    auto lock = LockSimulationForFrame();
    // The tick may have asked once more after the last frame, so one more round is served after
    // the join, before the flag is expected to be 0.
    GameState::ProcessRequests();
    EXPECT_EQ(nextDemoRequest, 0);
    EXPECT_GE(demoReplayIndex, 0);
    EXPECT_LT(demoReplayIndex, 3);
}

}  // namespace
