// The window procedure: window messages to the current mode's operations.
#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/sound/sound.h"
#include "platform/time/time.h"
#include "platform/window/window.h"

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        UpdateProjection();
        return 0;
    case WM_ACTIVATE:
        if (wParam & 0xFFFF) {
            ResumeSound();
            appActive = 1;
            frameTimeMs = 0.0f;
            frameDeltaMs = 0;
            lastFrameTime = timeGetTime();
        } else {
            PauseSound();
            appActive = 0;
        }
        return 0;
    case WM_CLOSE:  // swallowed: the game ends through its menu or the quit message
    case WM_KEYUP:
        return 0;
    default:
        break;
    }
    // The mode's input handlers run under the simulation lock like the rest of the
    // main thread's work on the mode.
    auto lock = LockSimulationForFrame();
    switch (message) {
    case WM_KEYDOWN:
        currentState->OnKeyDown(int(wParam));
        return 0;
    case WM_MOUSEMOVE:
        currentState->OnMouseMove();
        return 0;
    case WM_LBUTTONDOWN:
        currentState->OnLButtonDown();
        return 0;
    case WM_LBUTTONUP:
        currentState->OnLButtonUp();
        return 0;
    case WM_RBUTTONDOWN:
        currentState->OnRButtonDown();
        return 0;
    case WM_RBUTTONUP:
        currentState->OnRButtonUp();
        return 0;
    case WM_MBUTTONDOWN:
        currentState->OnMButtonDown();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
