/*
 * Supplies a wrapping millisecond clock and timers that each run on their own thread. timeSetEvent
 * registers a shared Timer and starts RunTimer, which waits on the timer's condition variable for
 * its next deadline or a stop. timeKillEvent takes the timer out of the map, sets stop and wakes
 * the thread. Map and thread both hold a reference, so the state outlives whichever lets go first.
 */
#include "platform/time/time.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

std::atomic<std::uint32_t (*)()> testSource{nullptr};

struct Timer {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
};

std::mutex timersMutex;
std::map<MMRESULT, std::shared_ptr<Timer>> timers;
MMRESULT nextTimerId = 1;

void RunTimer(std::shared_ptr<Timer> timer, MMRESULT id, unsigned delay, LPTIMECALLBACK fn, std::uintptr_t user,
              bool periodic) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(delay == 0 ? 1 : delay);
    auto next = Clock::now() + period;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(timer->mutex);
            // True means stop was set, which ends the wait early; false means the deadline passed
            // and the callback is due.
            if (timer->wake.wait_until(lock, next, [&] { return timer->stop; })) return;
        }
        fn(id, 0, user, 0, 0);
        if (!periodic) return;
        next += period;
        // Far behind (the machine stalled): start again from now rather than firing
        // a burst of late callbacks.
        auto now = Clock::now();
        // With a 10 ms period, a deadline 50 ms in the past moves to 10 ms from now; one up to 40
        // ms late is caught up call by call.
        if (now - next > period * 4) next = now + period;
    }
}

}  // namespace

std::uint32_t timeGetTime() {
    if (auto source = testSource.load()) return source();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint32_t(std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u);
}

MMRESULT timeGetDevCaps(TIMECAPS* caps, unsigned size) {
    if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1000000;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(unsigned period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
MMRESULT timeEndPeriod(unsigned period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

MMRESULT timeSetEvent(unsigned delay, unsigned resolution, LPTIMECALLBACK fn, std::uintptr_t user,
                      unsigned flags) {
    if (!fn) return 0;
    auto timer = std::make_shared<Timer>();
    std::lock_guard<std::mutex> lock(timersMutex);
    MMRESULT id = nextTimerId++;
    // timersMutex is still held while the thread starts, so a callback that kills its own timer at
    // once waits until the thread handle and map entry are in place.
    timer->thread = std::thread(RunTimer, timer, id, delay, fn, user, (flags & TIME_PERIODIC) != 0);
    timers[id] = timer;
    return id;
}

MMRESULT timeKillEvent(MMRESULT id) {
    std::shared_ptr<Timer> timer;
    {
        // This lock is dropped before the join, since the callback being waited for may need it to
        // set or kill timers.
        std::lock_guard<std::mutex> lock(timersMutex);
        auto it = timers.find(id);
        if (it == timers.end()) return TIMERR_NOCANDO;
        timer = it->second;
        timers.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(timer->mutex);
        timer->stop = true;
    }
    timer->wake.notify_all();
    if (timer->thread.get_id() == std::this_thread::get_id())
        timer->thread.detach();
    else if (timer->thread.joinable())
        timer->thread.join();
    return TIMERR_NOERROR;
}

void Sleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SetTimeSourceForTest(std::uint32_t (*source)()) { testSource = source; }
