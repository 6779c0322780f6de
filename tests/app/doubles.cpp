/*
 * Stands in for the shell's input and sound calls by counting them, and lets a test set the clock
 * by hand and read back what a mode was asked to do.
 */
#include "tests/app/doubles.h"

#include <cstdio>
#include <cstring>

#include "core/app/app.h"
#include "core/math/random.h"
#include "platform/time/time.h"

std::atomic<int> pollInputCalls{0};
int pauseSoundCalls = 0;
int resumeSoundCalls = 0;

void PollInput() { ++pollInputCalls; }
void PauseSound() { ++pauseSoundCalls; }
void ResumeSound() { ++resumeSoundCalls; }

void RecordingState::Tick() {
    ++ticks;
    fractionDuringTick = tickFraction;
    drawsDuringTick[0] = RandomInt(65536);
    drawsDuringTick[1] = RandomInt(65536);
}

// Appends after the text already there and cuts off at the end of the buffer; two calls give
// "m.LDown m.LUp".
void RecordingState::Log(const char* what) {
    std::size_t n = std::strlen(log);
    std::snprintf(log + n, sizeof log - n, "%s%s.%s", n ? " " : "", name_, what);
}

void RecordingState::Clear() {
    log[0] = 0;
    updates = renders = keys = lastKey = ticks = 0;
}

namespace {
std::atomic<std::uint32_t> fakeNow{0};
std::uint32_t FakeClock() { return fakeNow; }
}  // namespace

void SetFakeTime(std::uint32_t ms) { fakeNow = ms; }
void UseFakeClock(bool on) { SetTimeSourceForTest(on ? FakeClock : nullptr); }
