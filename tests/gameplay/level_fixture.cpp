#include "tests/gameplay/level_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "core/resources/file_cache.h"
#include "platform/dinput/dinput.h"
#include "platform/system/program_resources.h"
#include "world/gameplay/gameplay.h"

namespace gameplay_test {

bool OpenGame(test_support::BuiltData& data, D3D8Backend backend, std::string* configFolder) {
    char pattern[] = "/tmp/rg-gameplay-config-XXXXXX";
    if (mkdtemp(pattern)) *configFolder = pattern;
    setenv("XDG_CONFIG_HOME", configFolder->c_str(), 1);
    // No audio device: the game runs silent, as it does when the audio library cannot start.
    setenv("SDL_AUDIODRIVER", "rg-no-audio", 1);
    InitMathTables();
    if (!data.Open("textures.dat", backend)) return false;
    // A build without content has no music module: sound is off, so any bytes stand in.
    static unsigned char noMusic[16] = {};
    if (!FindProgramResource(106, "Music")) fileCache.Add("106.Music", int(sizeof noMusic), noMusic, false);
    tickMs = kTickPeriodMs;
    gameSpeed = 1.0f;
    projectionMatrix.PerspectiveFovLH(kPi / 4.0f, 640.0f / 480.0f, 1.0f, 1500.0f);
    const bool loaded = GameState::LoadGameData() != 0;
    appActive = 1;
    return loaded;
}

void CloseGame(test_support::BuiltData& data, const std::string& configFolder) {
    if (data.ready) GameState::ReleaseGameData();
    data.Close();
    std::error_code ec;
    std::filesystem::remove_all(configFolder, ec);
}

void LevelPlayTest::SetUpTestSuite() { ready = OpenGame(data, D3D8Backend::Null, &configFolder); }

void LevelPlayTest::TearDownTestSuite() {
    CloseGame(data, configFolder);
    ready = false;
}

void LevelPlayTest::SetUp() {
    if (!ready) GTEST_SKIP() << "no Data folder at " << data.dataDir;
    std::uint8_t keys[256] = {};
    DInputSetTestKeyboard(keys);
    demoMode = 0;
    replayPlaying = 0;
}

void LevelPlayTest::TearDown() {
    std::uint8_t keys[256] = {};
    DInputSetTestKeyboard(keys);
}

void LevelPlayTest::TickHolding(std::initializer_list<int> bindings) {
    std::uint8_t keys[256] = {};
    for (int b : bindings)
        if (b >= 0 && b < kKeyBindingCount && keyBindings[b] >= 0 && keyBindings[b] < 256) keys[keyBindings[b]] = 0x80;
    DInputSetTestKeyboard(keys);
    TimerTick();
}

void LevelPlayTest::Frame(float frameMs) {
    auto lock = LockSimulationForFrame();
    frameTimeMs = frameMs;
    frameDeltaMs = unsigned(frameMs);
    BeginScene();
    currentState->Render();
    EndScene();
    currentState->Update();
    GameState::ProcessRequests();
}

}  // namespace gameplay_test
