// The blasts' costs, each against a plain baseline of the same run (null device):
// - one UpdateExplosions tick on a warm 128 x 128 field, fading (and, the worst case,
//   rising everywhere), against summing the four neighbours of the same inner cells into
//   the other buffer;
// - DrawExplosions with 1024 live debris, against queuing 1024 effect sprites directly.
// Both restore their starting state each iteration, the baselines doing the same copy.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "platform/d3d8/d3d8.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"

namespace {

int16_t warmField[128][128];    // smooth, 4 to 11: it fades, no cell rises
int16_t patchyField[128][128];  // 2 to 17 cell by cell: cells rise and throw debris
BlastDebris liveDebris[kBlastDebrisCount];

void UseLevel() {
    static bool made = false;
    if (made) return;
    made = true;
    InitMathTables();
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    InitDirect3D();
    tickMs = 33;
    frameTimeMs = 16.0f;
    ClearLevelGrid();
    levelSize = 128;
    levelHalfExtent = 320.0f;
    for (int i = 0; i < 128; ++i) {
        levelGrid[i][0].flags = levelGrid[0][i].flags = levelGrid[i][127].flags = levelGrid[127][i].flags = CellBlocksShots;
    }
    ResetExplosions();
    ResetEffects();
    for (int x = 1; x < 127; ++x)
        for (int y = 1; y < 127; ++y) {
            warmField[x][y] = int16_t(4 + (x + y) / 32);
            patchyField[x][y] = int16_t(2 + (x * 7 + y * 3) % 16);
        }
    SetRandomState(0);
    for (int i = 0; i < kBlastDebrisCount; ++i) {
        heatField[10 + i % 100][10 + i / 100] = int16_t(1 + i % 20);
        SpawnBlastDebris(10 + i % 100, 10 + i / 100);
    }
    std::memcpy(liveDebris, blastDebris, sizeof liveDebris);
    ResetExplosions();
}

// The field fading: the tick before held the same heat, so almost no cell rises and throws
// debris; the spread, the damage tests and the smoke are what is timed.
void BM_UpdateExplosionsWarmField(benchmark::State& state) {
    UseLevel();
    for (auto _ : state) {
        std::memcpy(heatFieldA, warmField, sizeof warmField);
        std::memcpy(heatFieldB, warmField, sizeof warmField);
        UpdateExplosions();
        benchmark::DoNotOptimize(heatField[64][64]);
    }
    state.counters["cells"] = 126 * 126;
}
BENCHMARK(BM_UpdateExplosionsWarmField);

// A patchy field over one that was cold: most cells rise and throw one or two debris, the
// worst a tick can meet.
void BM_UpdateExplosionsRisingField(benchmark::State& state) {
    UseLevel();
    for (auto _ : state) {
        std::memcpy(heatField, patchyField, sizeof patchyField);
        std::memset(heatField == heatFieldA ? heatFieldB : heatFieldA, 0, sizeof heatFieldA);
        UpdateExplosions();
        benchmark::DoNotOptimize(heatField[64][64]);
    }
    state.counters["cells"] = 126 * 126;
}
BENCHMARK(BM_UpdateExplosionsRisingField);

void BM_PlainNeighbourSums(benchmark::State& state) {
    UseLevel();
    for (auto _ : state) {
        std::memcpy(heatFieldA, warmField, sizeof warmField);
        std::memcpy(heatFieldB, warmField, sizeof warmField);
        int16_t (*const h)[128] = heatField;
        int16_t (*const next)[128] = heatField == heatFieldA ? heatFieldB : heatFieldA;
        for (int x = 1; x <= 126; ++x)
            for (int y = 1; y <= 126; ++y) next[x][y] = int16_t(h[x - 1][y] + h[x][y - 1] + h[x][y + 1] + h[x + 1][y]);
        benchmark::DoNotOptimize(next[64][64]);
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = 126 * 126;
}
BENCHMARK(BM_PlainNeighbourSums);

void BM_DrawExplosions1024Debris(benchmark::State& state) {
    UseLevel();
    for (auto _ : state) {
        std::memcpy(blastDebris, liveDebris, sizeof liveDebris);
        DrawExplosions();
        benchmark::DoNotOptimize(effectSpriteCount);
        effectSpriteCount = 0;
    }
    state.counters["debris"] = kBlastDebrisCount;
}
BENCHMARK(BM_DrawExplosions1024Debris);

void BM_Queue1024SpritesDirectly(benchmark::State& state) {
    UseLevel();
    for (auto _ : state) {
        std::memcpy(blastDebris, liveDebris, sizeof liveDebris);
        for (const BlastDebris& d : blastDebris)
            QueueEffectSprite(d.position, d.angle, 2.0f * d.size, Color(255, 255, 255, 255), 0, 0);
        benchmark::DoNotOptimize(effectSpriteCount);
        effectSpriteCount = 0;
    }
    state.counters["debris"] = kBlastDebrisCount;
}
BENCHMARK(BM_Queue1024SpritesDirectly);

}  // namespace

BENCHMARK_MAIN();
