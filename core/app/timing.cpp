// The tick, the frame clock and the projection.
#include <cstdio>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "platform/time/time.h"
#include "platform/window/window.h"

void TimerTick() {
    auto lock = LockSimulationForTick();
    if (!appActive || tickSuspended) return;
    tickMs = int(float(kTickPeriodMs) * gameSpeed);
    // The tick continues its own sequence of the game stream; the render side gets
    // its state back afterwards.
    PushRandomState();
    SetRandomState(gameRandomState);
    PollInput();
    tickFraction = 0.0f;
    currentState->Tick();
    lastTickTime = int(timeGetTime());
    sinceTickMs = 0;
    gameRandomState = GetRandomState();
    PopRandomState();
}

void UpdateFrameTiming() {
    unsigned now = timeGetTime();
    frameDeltaMs = now - lastFrameTime;
    lastFrameTime = now;
    if (!tickSuspended) sinceTickMs += int(now) - lastTickTime;
    lastTickTime = int(now);
    tickFraction = float(double(sinceTickMs) / double(kTickPeriodMs));
    fpsTimeMs += frameDeltaMs;
    fpsFrameCount += 1;
    if (fpsTimeMs > 300) {
        std::snprintf(fpsText, sizeof fpsText, "%.1f FPS", 1000.0 / double(fpsTimeMs) * fpsFrameCount);
        fpsTimeMs -= 300;
        fpsFrameCount = 0;
    }
    frameTimeMs = float(frameDeltaMs) * gameSpeed;
}

void UpdateProjection() {
    RECT rect;
    if (!GetClientRect(mainWindow, &rect)) return;
    int w = rect.right - rect.left;
    int h = rect.bottom - rect.top;
    // A minimised window has an empty client area: keep the last projection.
    if (w <= 0 || h <= 0) return;
    projectionMatrix.PerspectiveFovLH(kPi / 4.0f, float(w) / float(h), 1.0f, 1500.0f);
}
