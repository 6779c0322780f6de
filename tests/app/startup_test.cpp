// The whole of the shell's entry, start-up to shutdown, against doubles of
// everything it calls that lies outside the shell, on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/sound/sound.h"
#include "core/ui/font.h"
#include "platform/system/directory.h"
#include "platform/time/time.h"
#include "platform/window/window.h"

namespace {

std::mutex logMutex;
std::vector<std::string> calls;
void Log(const std::string& s) {
    std::lock_guard<std::mutex> lock(logMutex);
    calls.push_back(s);
}

bool deviceWorks = true;
bool quitBySignal = false;
std::atomic<int> ticks{0};
int ticksAtRelease = -1;
bool suspendedAtRelease = false;
int framesBeforeQuit = 0;
TextureEntry loadingEntry;

// The mode the loader leaves current: ticks run (the double resumes them), and after a
// few of them the frame ends the program by the quit message or by SIGTERM.
class RunningState : public GameState {
public:
    void Tick() override { ++ticks; }
    void Update() override {
        if (++framesBeforeQuit == 1) firstFrame = timeGetTime();
        // Ticks that never come must not hang the test: give up after 10 s.
        bool late = timeGetTime() - firstFrame > 10000;
        if ((ticks >= 3 || late) && !asked) {
            asked = true;
            if (quitBySignal)
                std::raise(SIGTERM);
            else
                PostQuitMessage(0);
        }
    }
    bool asked = false;
    std::uint32_t firstFrame = 0;
};
RunningState runningState;

}  // namespace

// Settings.
int screenWidth = 0, screenHeight = 0, use32BitColour = 1, vsyncEnabled = 1;
unsigned char showFps = 0, showLevelTime = 0;
// How far the tick clock lay behind the time when the settings were read.
int tickClockBehindAtStart = -1;
void LoadSettings() {
    tickClockBehindAtStart = int(timeGetTime()) - lastTickTime;
    Log("LoadSettings " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight));
}
void SaveSettings() { Log("SaveSettings"); }
// Device.
Matrix viewMatrix;
bool InitDirect3D() {
    Log(deviceWorks ? "InitDirect3D" : "InitDirect3D fails");
    return deviceWorks;
}
void ReleaseDirect3D() {
    ticksAtRelease = ticks;
    suspendedAtRelease = tickSuspended != 0;
    Log("ReleaseDirect3D");
}
void ClearTarget(Color c) { Log("ClearTarget " + std::to_string(c.value)); }
void ClearDepth(float) {}
void BeginScene() {}
void EndScene() {}
// An instant present: the shell itself must let waiting ticks in between frames.
void PresentFrame() {}
void SetRenderState(D3DRENDERSTATETYPE, DWORD) {}
void SetWorldTransform(const Matrix*) {}
void SetViewTransform(const Matrix*) {}
void SetProjectionTransform(const Matrix*) {}
void SetOrthoProjection(float, float, float, float) {}
// Texture cache and font.
TextureCache textureCache;
TextureCache::TextureCache() {}
TextureCache::~TextureCache() {}
TextureEntry* TextureCache::Load(const char* name) {
    Log(std::string("Load ") + name);
    return &loadingEntry;
}
void DrawUiText(float, float, float, const char*) {}
void SetUiTextColor(uint8_t, uint8_t, uint8_t, uint8_t) {}
void DrawImage(float, float, float, float, TextureEntry* t) { Log(t == &loadingEntry ? "DrawImage loading" : "?"); }
// Input and sound.
void InitInput() { Log("InitInput"); }
void ShutdownInput() { Log("ShutdownInput"); }
void PollInput() {}
void PauseSound() {}
void ResumeSound() {}
// Game flow.
int GameState::LoadGameData() {
    Log("LoadGameData");
    currentState = &runningState;
    tickSuspended = 0;
    return 1;
}
void GameState::ReleaseGameData() { Log("ReleaseGameData"); }
void GameState::ProcessRequests() { ApplyStateSwitch(); }

namespace {

struct Startup : ::testing::Test {
    char cwd[kPathBufferSize];
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        GetCurrentDirectoryA(sizeof cwd, cwd);
        calls.clear();
        ticks = 0;
        ticksAtRelease = -1;
        framesBeforeQuit = 0;
        runningState.asked = false;
        quitRequested = 0;
        currentState = &baseState;
        lastTickTime = 0;
    }
    void TearDown() override {
        SetCurrentDirectoryA(cwd);
        currentState = &baseState;
        deviceWorks = true;
        quitBySignal = false;
    }
};

const std::vector<std::string> kRun = {
    "LoadSettings 640x480", "InitDirect3D",    "ClearTarget 0",   "Load loading.bmp", "DrawImage loading",
    "LoadGameData",         "InitInput",       "ReleaseDirect3D", "ShutdownInput",    "ReleaseGameData",
    "SaveSettings"};

TEST_F(Startup, RunsInOrderAndShutsDownWithTheTickStopped) {
    for (bool bySignal : {false, true}) {
        SetUp();
        quitBySignal = bySignal;
        int code = WinMain(nullptr);
        EXPECT_EQ(code, 0) << (bySignal ? "SIGTERM" : "quit message");
        EXPECT_EQ(calls, kRun);
        EXPECT_GE(ticksAtRelease, 3);
        EXPECT_TRUE(suspendedAtRelease);
        EXPECT_GE(tickClockBehindAtStart, 0);
        EXPECT_LT(tickClockBehindAtStart, 1000) << "the tick clock was not started with the program";
        EXPECT_EQ(use32BitColour, 0);
        EXPECT_EQ(vsyncEnabled, 0);
        EXPECT_EQ(mainWindow, nullptr);
        EXPECT_EQ(std::string(dataDirectory), std::string(cwd) + "/Data/");
        Sleep(3 * kTickPeriodMs);
        EXPECT_EQ(ticks, ticksAtRelease) << "a tick ran after the device was released";
        EXPECT_GT(framesBeforeQuit, 0);
        TearDown();
    }
}

TEST_F(Startup, DeviceFailureEndsWithOne) {
    deviceWorks = false;
    EXPECT_EQ(WinMain(nullptr), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"LoadSettings 640x480", "InitDirect3D fails"}));
    EXPECT_EQ(mainWindow, nullptr);
    // The window class is free again: a second start can create its window.
    deviceWorks = true;
    calls.clear();
    EXPECT_EQ(CreateMainWindow(), true);
    ShutdownApp();
}

}  // namespace
