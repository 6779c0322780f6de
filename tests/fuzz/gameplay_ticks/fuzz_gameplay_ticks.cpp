// Two bytes a word, one word a tick, as a recording of the 40 x 40 fixture level: 2000 ticks
// with a frame every fourth tick, through the start of a replay, the end of the level and its
// outcome page. After every tick the hero stands inside the level and the grid keeps its
// size; under the sanitizers nothing is read or written out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/render/device.h"
#include "tests/gameplay/fixture_levels.h"
#include "tools/replay/replay_run.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

namespace {

constexpr int kTicks = 2000;
bool ready = false;
std::vector<unsigned char> levelBytes;

void Frame() {
    auto lock = LockSimulationForFrame();
    frameTimeMs = 33.0f;
    frameDeltaMs = 33;
    BeginScene();
    currentState->Render();
    EndScene();
    currentState->Update();
    GameState::ProcessRequests();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("RG_DATA_DIR");
    if (!dir) {
        std::fprintf(stderr, "fuzz_gameplay_ticks: RG_DATA_DIR is not set; inputs are skipped\n");
        return 0;
    }
    std::string error;
    if (!replay::OpenGame(dir, &error)) {
        std::fprintf(stderr, "fuzz_gameplay_ticks: %s\n", error.c_str());
        return 0;
    }
    std::string text = gameplay_test::FixtureLevel40();
    levelBytes.assign(text.begin(), text.end());
    ready = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!ready) return 0;
    std::vector<uint16_t> words(size / 2 < size_t(kTicks) ? size / 2 : size_t(kTicks));
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(data[2 * i] | (data[2 * i + 1] << 8));
    std::string error;
    if (!replay::StartReplay(levelBytes, "fixture", words, &error)) std::abort();
    for (int t = 0; t < kTicks; ++t) {
        TimerTick();
        if (t % 4 == 3) Frame();
        if (levelSize != 40) std::abort();
        if (hero.cellX < 0 || hero.cellY < 0 || hero.cellX > levelSize || hero.cellY > levelSize) std::abort();
    }
    return 0;
}
