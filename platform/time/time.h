// The millisecond clock and the periodic timer, standing in for the multimedia
// timer calls. The clock is monotonic; the periodic timer runs its callback on a
// thread of its own, scheduled on absolute times so the period does not drift.
#pragma once

#include <cstdint>

using MMRESULT = unsigned int;
using LPTIMECALLBACK = void (*)(unsigned timerId, unsigned message, std::uintptr_t user, std::uintptr_t,
                                std::uintptr_t);

inline constexpr unsigned TIME_ONESHOT = 0;
inline constexpr unsigned TIME_PERIODIC = 1;
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

struct TIMECAPS {
    unsigned wPeriodMin;
    unsigned wPeriodMax;
};

// Milliseconds of a monotonic clock (wraps after 49 days, as unsigned arithmetic expects).
std::uint32_t timeGetTime();
MMRESULT timeGetDevCaps(TIMECAPS* caps, unsigned size);
MMRESULT timeBeginPeriod(unsigned period);
MMRESULT timeEndPeriod(unsigned period);
// Starts a timer that calls fn every delay ms (TIME_PERIODIC) or once; returns its id
// (non-zero) or 0.
MMRESULT timeSetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK fn, std::uintptr_t user,
                      unsigned flags);
// Stops the timer and waits until its thread has ended (so no callback runs after
// it returns). Called from inside the callback it only stops it.
MMRESULT timeKillEvent(MMRESULT id);
void Sleep(std::uint32_t ms);

// Tests replace the clock with their own; null restores the real one.
void SetTimeSourceForTest(std::uint32_t (*source)());
