// The gameplay mode's costs, each beside a baseline measured in the same run:
// - BM_TickFixture40 against BM_TickEmpty20: the whole tick (hero, bombs, bullets, objects,
//   blasts, the awake monster) of the 40 x 40 fixture against a level with nothing in it;
// - BM_CollectVisibleObjects against BM_ReadWindowFlags: the visibility pass on a full
//   128 x 128 level against reading the flags of the same window once;
// - BM_GameplayFrame against BM_ClearAndPresent: Render (with the display) on the null
//   device against a frame that only clears and presents.
// Read them as ratios. Levels are started as demo replays of an empty recording through the
// replay tool's library, so ticks run at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/render/device.h"
#include "tests/gameplay/fixture_levels.h"
#include "tools/replay/replay_run.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"

namespace {

bool Game() {
    static int state = 0;  // 0 not tried, 1 ready, 2 failed
    if (state == 0) {
        state = 2;
        const char* dir = std::getenv("RG_DATA_DIR");
        std::string error;
        if (dir && replay::OpenGame(dir, &error)) state = 1;
    }
    return state == 1;
}

bool Start(const std::string& text) {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    std::vector<uint16_t> words(30000, 0);  // standing still: the level never ends by itself
    std::string error;
    return replay::StartReplay(bytes, "bench", words, &error);
}

void Ticks(benchmark::State& state, const std::string& level) {
    if (!Game() || !Start(level)) {
        state.SkipWithError("needs the built Data folder in RG_DATA_DIR");
        return;
    }
    for (auto _ : state) TimerTick();
    state.counters["levelSize"] = levelSize;
}

void BM_TickEmpty20(benchmark::State& state) { Ticks(state, gameplay_test::EmptyLevel(20)); }
void BM_TickFixture40(benchmark::State& state) { Ticks(state, gameplay_test::FixtureLevel40()); }

bool StartFull(benchmark::State& state) {
    if (!Game() || !Start(gameplay_test::FullLevel128())) {
        state.SkipWithError("needs the built Data folder in RG_DATA_DIR");
        return false;
    }
    cameraTarget = Vector3();
    return true;
}

void BM_ReadWindowFlags(benchmark::State& state) {
    if (!StartFull(state)) return;
    for (auto _ : state) {
        unsigned sum = 0;
        for (int x = 49; x < 79; ++x)
            for (int y = 50; y < 75; ++y) sum += levelGrid[x][y].flags;
        benchmark::DoNotOptimize(sum);
    }
}

void BM_CollectVisibleObjects(benchmark::State& state) {
    if (!StartFull(state)) return;
    for (auto _ : state) {
        GameplayState::CollectVisibleObjects();
        benchmark::DoNotOptimize(visibleObjectCount);
    }
    state.counters["visible"] = visibleObjectCount;
}

void BM_ClearAndPresent(benchmark::State& state) {
    if (!Game() || !Start(gameplay_test::FixtureLevel40())) {
        state.SkipWithError("needs the built Data folder in RG_DATA_DIR");
        return;
    }
    for (auto _ : state) {
        ClearTarget(Color(0, 0, 0, 255));
        ClearDepth(1.0f);
        BeginScene();
        EndScene();
        PresentFrame();
    }
}

void BM_GameplayFrame(benchmark::State& state) {
    if (!Game() || !Start(gameplay_test::FixtureLevel40())) {
        state.SkipWithError("needs the built Data folder in RG_DATA_DIR");
        return;
    }
    frameTimeMs = 16.0f;
    for (auto _ : state) {
        ClearTarget(Color(0, 0, 0, 255));
        ClearDepth(1.0f);
        BeginScene();
        gameplayState.Render();
        EndScene();
        PresentFrame();
    }
}

}  // namespace

BENCHMARK(BM_TickEmpty20);
BENCHMARK(BM_TickFixture40);
BENCHMARK(BM_ReadWindowFlags);
BENCHMARK(BM_CollectVisibleObjects);
BENCHMARK(BM_ClearAndPresent);
BENCHMARK(BM_GameplayFrame);
BENCHMARK_MAIN();
