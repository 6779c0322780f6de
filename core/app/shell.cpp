// Start-up, the message loop, the frame and shutdown.
#include <cstdio>
#include <cstring>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "platform/system/directory.h"
#include "platform/time/time.h"
#include "platform/window/window.h"

namespace {

const char* const kWindowClass = "D3D";

void OnTimer(unsigned, unsigned, std::uintptr_t, std::uintptr_t, std::uintptr_t) { TimerTick(); }

}  // namespace

bool CreateMainWindow() {
    WNDCLASSEXA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.iconResource = 105;
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExA(&wc)) return false;
    mainWindow = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_TOPMOST, kWindowClass, "Rumo and Glorbs", WS_POPUP, 0, 0,
                                 screenWidth, screenHeight, GetDesktopWindow(), nullptr, appInstance, nullptr);
    return mainWindow != nullptr;
}

void IdleFrame() {
    if (!appActive) {
        Sleep(200);
        return;
    }
    {
        auto lock = LockSimulationForFrame();
        ClearDepth(1.0f);
        BeginScene();
        currentState->Render();
        GameState::DrawDebugOverlay();
        EndScene();
    }
    PresentFrame();
    auto lock = LockSimulationForFrame();
    UpdateFrameTiming();
    currentState->Update();
    GameState::ProcessRequests();
}

void ShutdownApp() {
    ReleaseDirect3D();
    ShutdownInput();
    GameState::ReleaseGameData();
    if (mainWindow) DestroyWindow(mainWindow);
    mainWindow = nullptr;
    UnregisterClassA(kWindowClass, appInstance);
}

int WinMain(void* instance) {
    // A termination request during loading is kept and served by the message loop.
    InstallQuitSignalHandlers();
    appInstance = instance;
    InitMathTables();
    // The tick clock starts with the program, so the first frame does not count
    // the whole time since the clock's origin as time since a tick.
    lastTickTime = int(timeGetTime());

    tickSuspended = 1;
    screenWidth = 640;
    screenHeight = 480;
    use32BitColour = 0;
    vsyncEnabled = 0;

    if (!InitStartDirectories()) {
        std::fprintf(stderr, "The start directory's path is too long.\n");
        return 1;
    }
    SetCurrentDirectoryA("Data\\");

    LoadSettings();
    fullscreen = 1;
    tickMs = int(float(kTickPeriodMs) * gameSpeed);

    if (!CreateMainWindow()) return 1;
    ShowCursor(0);
    if (!InitDirect3D()) {
        DestroyWindow(mainWindow);
        mainWindow = nullptr;
        UnregisterClassA(kWindowClass, appInstance);
        return 1;
    }
    UpdateProjection();

    // The loading picture, one frame.
    ClearTarget(Color::FromPacked(0));
    BeginScene();
    GameState::DrawLoadingScreen();
    EndScene();
    PresentFrame();

    {
        auto lock = LockSimulationForFrame();
        if (!GameState::LoadGameData()) return 1;
    }

    SetForegroundWindow(mainWindow);
    SetFocus(mainWindow);
    ShowWindow(mainWindow, SW_SHOW);

    InitInput();

    TIMECAPS caps{1, 1000};
    timeGetDevCaps(&caps, sizeof caps);
    unsigned period = caps.wPeriodMin > 1 ? caps.wPeriodMin : 1;
    if (period > caps.wPeriodMax) period = caps.wPeriodMax;
    timeBeginPeriod(period);
    MMRESULT timer = timeSetEvent(kTickPeriodMs, 0, OnTimer, 0, TIME_PERIODIC);

    lastFrameTime = timeGetTime();
    while (!quitRequested) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitRequested = 1;
            } else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else {
            IdleFrame();
        }
    }

    // No tick may run while anything is released: suspend it, then stop the timer
    // and wait for its thread.
    tickSuspended = 1;
    if (timer) timeKillEvent(timer);
    timeEndPeriod(period);
    ShutdownApp();
    SaveSettings();
    return 0;
}
