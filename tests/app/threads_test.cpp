#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/math/random.h"
#include "platform/system/directory.h"
#include "platform/time/time.h"
#include "tests/app/doubles.h"

namespace {

std::atomic<int> timerCalls{0};
void CountCall(unsigned, unsigned, std::uintptr_t user, std::uintptr_t, std::uintptr_t) {
    timerCalls += int(user);
}

TEST(PeriodicTimer, RunsOnScheduleAndStopsWhenKilled) {
    timerCalls = 0;
    std::uint32_t start = timeGetTime();
    MMRESULT id = timeSetEvent(10, 0, CountCall, 1, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    Sleep(205);
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    int calls = timerCalls;
    std::uint32_t elapsed = timeGetTime() - start;
    // Absolute scheduling: about one call per period, never more than the time allows.
    EXPECT_LE(calls, int(elapsed / 10) + 1);
    EXPECT_GE(calls, 5);
    Sleep(30);
    EXPECT_EQ(timerCalls, calls) << "a callback ran after the timer was killed";
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
}

// A mode whose tick and frame both change the same plain values, as the real modes
// do: correct only if the simulation lock keeps them apart.
class SharedWorkState : public GameState {
public:
    void Tick() override {
        ++ticks;
        shared = shared * 3 + 1;
        RandomInt(100);
    }
    void Render() override {
        shared += 2;
        RandomFloat(1.0f);
    }
    void Update() override { shared -= 1; }
    int ticks = 0;
    long long shared = 0;
};

TEST(SimulationLock, TicksNeverOverlapFrames) {
    SharedWorkState mode;
    currentState = &mode;
    appActive = 1;
    tickSuspended = 0;
    MMRESULT id = timeSetEvent(kTickPeriodMs, 0,
                               [](unsigned, unsigned, std::uintptr_t, std::uintptr_t, std::uintptr_t) { TimerTick(); },
                               0, TIME_PERIODIC);
    std::uint32_t until = timeGetTime() + 250;
    int frames = 0;
    while (timeGetTime() < until) {
        // Frames back to back with no present in between: the tick must still get in.
        {
            auto lock = LockSimulationForFrame();
            currentState->Render();
        }
        auto lock = LockSimulationForFrame();
        UpdateFrameTiming();
        currentState->Update();
        ++frames;
    }
    // Shutdown order: suspend, then stop and join the tick thread.
    tickSuspended = 1;
    timeKillEvent(id);
    EXPECT_GE(mode.ticks, 3);
    EXPECT_GT(frames, mode.ticks);
    currentState = &baseState;
}

TEST(StartDirectories, DataFolderAndTooLongPaths) {
    char here[kPathBufferSize];
    ASSERT_GT(GetCurrentDirectoryA(sizeof here, here), 0u);
    ASSERT_TRUE(InitStartDirectories());
    EXPECT_STREQ(startDirectory, here);
    EXPECT_EQ(std::string(dataDirectory), std::string(here) + "/Data/");

    // A small buffer gets nothing written and the size it needs.
    char small[4] = "xyz";
    std::uint32_t need = GetCurrentDirectoryA(sizeof small, small);
    EXPECT_EQ(need, std::strlen(here) + 1);
    EXPECT_STREQ(small, "xyz");

    // A start directory deeper than the buffers: refused, nothing overwritten.
    std::string base = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/rg_deep_XXXXXX";
    std::vector<char> tmpl(base.begin(), base.end());
    tmpl.push_back(0);
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(tmpl.data()));
    std::string component(200, 'd');
    int depth = 0;
    for (; depth < 25; ++depth) {
        ASSERT_EQ(mkdir(component.c_str(), 0700), 0);
        ASSERT_TRUE(SetCurrentDirectoryA(component.c_str()));
    }
    EXPECT_FALSE(InitStartDirectories());
    EXPECT_STREQ(startDirectory, here);
    // Climb back out and clean up.
    for (int i = 0; i < depth; ++i) {
        ASSERT_TRUE(SetCurrentDirectoryA(".."));
        rmdir(component.c_str());
    }
    ASSERT_TRUE(SetCurrentDirectoryA(here));
    rmdir(tmpl.data());

    // Backslashes are folder separators.
    ASSERT_TRUE(SetCurrentDirectoryA("..\\"));
    char up[kPathBufferSize];
    GetCurrentDirectoryA(sizeof up, up);
    EXPECT_EQ(std::string(here).rfind(up, 0), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(here));
}

}  // namespace
