/*
 * Defines the shell's shared values and the two ways to take the one simulation lock. A tick
 * counts itself in ticksWaiting before it blocks, and the frame side yields until that count is
 * zero before it locks.
 */
#include "core/app/app.h"

#include <thread>

void* appInstance = nullptr;
HWND mainWindow = nullptr;
std::atomic<int> appActive{1};
std::atomic<uint8_t> tickSuspended{1};
std::atomic<int> quitRequested{0};
float gameSpeed = 1.0f;
std::atomic<int> tickMs{kTickPeriodMs};
unsigned lastFrameTime = 0;
unsigned frameDeltaMs = 0;
float frameTimeMs = 0.0f;
std::atomic<int> lastTickTime{0};
std::atomic<int> sinceTickMs{0};
std::atomic<float> tickFraction{0.0f};
int gameRandomState = 0;
int triangleCount = 0;
char fpsText[128] = "";
int fpsFrameCount = 0;
unsigned fpsTimeMs = 0;
char startDirectory[kPathBufferSize] = "";
char dataDirectory[kPathBufferSize] = "";
int fullscreen = 1;
Matrix projectionMatrix;

std::mutex& SimulationLock() {
    static std::mutex lock;
    return lock;
}

namespace {
std::atomic<int> ticksWaiting{0};
}  // namespace

std::unique_lock<std::mutex> LockSimulationForTick() {
    ++ticksWaiting;
    std::unique_lock<std::mutex> lock(SimulationLock());
    // Lowered only once the lock is held, so a frame that then sees zero still blocks on the mutex
    // until the tick ends.
    --ticksWaiting;
    return lock;
}

std::unique_lock<std::mutex> LockSimulationForFrame() {
    while (ticksWaiting.load() > 0) std::this_thread::yield();
    return std::unique_lock<std::mutex>(SimulationLock());
}
