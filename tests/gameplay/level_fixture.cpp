/*
 * Starts the whole game once per suite and lets a test drive it by hand. TickHolding sets the
 * keyboard and runs one simulation tick; Frame draws and updates the current mode, then serves its
 * requests. The two are separate calls, so a test chooses how many ticks fall between frames.
 */
#include "tests/gameplay/level_fixture.h"

#include <cstring>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "platform/dinput/dinput.h"
#include "tests/support/whole_game.h"
#include "world/gameplay/gameplay.h"

namespace gameplay_test {

void LevelPlayTest::SetUpTestSuite() { ready = test_support::OpenWholeGame(data, D3D8Backend::Null, &configFolder); }

void LevelPlayTest::TearDownTestSuite() {
    test_support::CloseWholeGame(data, configFolder);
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
    // Skips the -1 filler and bindings without a key in the 256-byte table; 0x80 marks a key as
    // held.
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
    // Comes after Update, so a mode change requested there takes effect before the next frame.
    GameState::ProcessRequests();
}

}  // namespace gameplay_test
