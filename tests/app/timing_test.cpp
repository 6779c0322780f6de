/*
 * Drives the frame clock and the tick by hand on a fake clock, so every expected time is exact.
 * FrameAt sets the time and runs one UpdateFrameTiming, while TimerTick is called directly,
 * without a timer thread. Both work on the same global clocks, which SetUp starts at 1000 ms with
 * nothing elapsed, and a recording mode notes what a tick sees while it runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/math/random.h"
#include "platform/window/window.h"
#include "tests/app/doubles.h"

namespace {

struct FrameTiming : ::testing::Test {
    RecordingState mode{"mode"};
    void SetUp() override {
        UseFakeClock(true);
        SetFakeTime(1000);
        lastFrameTime = 1000;
        lastTickTime = 1000;
        sinceTickMs = 0;
        tickFraction = 0.0f;
        fpsText[0] = 0;
        fpsFrameCount = 0;
        fpsTimeMs = 0;
        frameDeltaMs = 0;
        frameTimeMs = 0;
        gameSpeed = 1.0f;
        appActive = 1;
        tickSuspended = 0;
        currentState = &mode;
        gameRandomState = 0;
    }
    // The mode is a member of the fixture and dies with it, so currentState must stop pointing at
    // it. Suspending the tick keeps a later TimerTick from doing any work.
    void TearDown() override {
        UseFakeClock(false);
        currentState = &baseState;
        tickSuspended = 1;
    }
    void FrameAt(std::uint32_t t) {
        SetFakeTime(t);
        UpdateFrameTiming();
    }
};

TEST_F(FrameTiming, FrameClockAndTickFraction) {
    // Each step: the time of a frame, whether the tick is suspended during it, and
    // what the clocks read after it.
    struct Step {
        const char* what;
        std::uint32_t time;
        bool suspended;
        unsigned delta;
        int since;
    } steps[] = {
        {"a frame in the same millisecond", 1000, false, 0, 0},
        {"10 ms later", 1010, false, 10, 10},
        {"the tick is late: fraction above 1", 1050, false, 40, 50},
        {"suspended: the tick clock stands", 1100, true, 50, 50},
        {"still suspended", 1130, true, 30, 50},
        {"running again: only the new time counts", 1140, false, 10, 60},
    };
    for (const auto& s : steps) {
        tickSuspended = s.suspended ? 1 : 0;
        FrameAt(s.time);
        EXPECT_EQ(frameDeltaMs, s.delta) << s.what;
        EXPECT_EQ(frameTimeMs, float(s.delta)) << s.what;
        EXPECT_EQ(sinceTickMs, s.since) << s.what;
        EXPECT_FLOAT_EQ(tickFraction, float(s.since / 33.0)) << s.what;
        // The tick clock's base moves even while suspended; only the sum stands still. So the
        // frame at 1140 adds 10 ms to the 50 already counted, not the 90 that have passed since
        // 1050.
        EXPECT_EQ(lastTickTime, int(s.time)) << s.what;
    }
    // The fraction is not clamped: the last step leaves 60 / 33, about 1.82.
    EXPECT_GT(tickFraction, 1.0f);
}

TEST_F(FrameTiming, FrameTimeScalesWithGameSpeed) {
    gameSpeed = 0.5f;
    FrameAt(1020);
    EXPECT_EQ(frameDeltaMs, 20u);
    EXPECT_EQ(frameTimeMs, 10.0f);
}

TEST_F(FrameTiming, FpsTextAfter300Ms) {
    // The text appears once the summed time exceeds 300 ms. The 31st frame brings it to 310,
    // giving 31 * 1000 / 310 = 100.0; the 10 ms beyond 300 carry over and the frame count restarts
    // at zero.
    for (int i = 1; i <= 30; ++i) FrameAt(1000 + 10 * i);
    EXPECT_STREQ(fpsText, "") << "300 ms exactly is not yet more than 300";
    FrameAt(1310);
    EXPECT_STREQ(fpsText, "100.0 FPS");  // 31 frames in 310 ms
    EXPECT_EQ(fpsTimeMs, 10u);
    EXPECT_EQ(fpsFrameCount, 0);
}

TEST_F(FrameTiming, ReactivationRestartsTheFrameClockNotTheTickClock) {
    FrameAt(1010);
    MainWindowProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(appActive, 0);
    EXPECT_EQ(pauseSoundCalls, 1);
    SetFakeTime(6010);
    MainWindowProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(appActive, 1);
    EXPECT_EQ(resumeSoundCalls, 1);
    EXPECT_EQ(frameTimeMs, 0.0f);
    EXPECT_EQ(lastFrameTime, 6010u);
    FrameAt(6026);
    EXPECT_EQ(frameDeltaMs, 16u) << "the inactive time is not one long frame";
    // The frame at 1010 left 10 ms counted and the base at 1010; 6026 - 1010 adds the other 5016.
    EXPECT_EQ(sinceTickMs, 10 + 5016) << "the tick clock counts the inactive time until the next tick";
    // These counters outlive the fixture and SetUp does not reset them, yet this test expects
    // exactly one call of each.
    pauseSoundCalls = resumeSoundCalls = 0;
}

TEST_F(FrameTiming, TickRunsOnItsOwnRandomSequence) {
    // The draws expected from a sequence that starts at state 0, as SetUp leaves gameRandomState.
    // The first two belong to the first tick, the others to the second.
    const int first = 28 * 256 + 31, second = 172 * 256 + 90, third = 31 * 256 + 19, fourth = 52 * 256 + 56;
    SetRandomState(777);  // the render side's state
    // The fraction and the elapsed time start away from zero so that the tick's reset of them can
    // be seen.
    tickFraction = 0.7f;
    sinceTickMs = 23;
    SetFakeTime(1040);
    int polls = pollInputCalls;
    TimerTick();
    EXPECT_EQ(mode.ticks, 1);
    EXPECT_EQ(pollInputCalls, polls + 1);
    EXPECT_EQ(tickMs, 33);
    EXPECT_EQ(mode.fractionDuringTick, 0.0f);
    EXPECT_EQ(mode.drawsDuringTick[0], first);
    EXPECT_EQ(mode.drawsDuringTick[1], second);
    EXPECT_EQ(GetRandomState(), 777) << "the render side gets its state back";
    EXPECT_EQ(gameRandomState, 2 * 256 + 6);
    EXPECT_EQ(sinceTickMs, 0);
    EXPECT_EQ(lastTickTime, 1040);

    // These draws change only the render side's state. The second tick resumes from
    // gameRandomState, so it still gets the third and fourth values.
    for (int i = 0; i < 5; ++i) RandomInt(3);  // render-side draws between ticks
    TimerTick();
    EXPECT_EQ(mode.drawsDuringTick[0], third);
    EXPECT_EQ(mode.drawsDuringTick[1], fourth);
}

TEST_F(FrameTiming, TickDoesNothingWhileInactiveOrSuspended) {
    struct Case { int active; int suspended; } cases[] = {{0, 0}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        appActive = c.active;
        tickSuspended = uint8_t(c.suspended);
        int polls = pollInputCalls;
        // Arbitrary nonzero values: a tick that ran in part would change one of them.
        gameRandomState = 5;
        sinceTickMs = 17;
        TimerTick();
        EXPECT_EQ(mode.ticks, 0);
        EXPECT_EQ(pollInputCalls, polls);
        EXPECT_EQ(gameRandomState, 5);
        EXPECT_EQ(sinceTickMs, 17);
    }
}

}  // namespace
