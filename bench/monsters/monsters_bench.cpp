// The monsters' costs, each as a ratio to a baseline of the same run:
// - the path search in an open window, along a serpentine and flooding a window whose
//   target is walled off: the wave as the game runs it is the baseline, the queue search
//   (the same candidates in the same order) the ratio;
// - one tick of 128 monsters of the four kinds, half of them pursuing a hero among them,
//   with 64 bullets flying, against the same tick with every monster beyond its radius;
//   and both again without the bullets.
// The tick needs the built Data (the kinds' models and animations).
#include <benchmark/benchmark.h>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/render/frustum.h"
#include "bench/creatures/bench_world.h"
#include "tests/creatures/test_world.h"
#include "tests/support/built_data.h"
#include "world/creatures/directions.h"
#include "world/creatures/monster.h"
#include "world/effects/projectiles.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_loader.h"

using namespace creature_test;

namespace {

enum class Window { Open, Serpentine, WalledOff };

struct Search {
    int sx, sy, tx, ty;
};

// The level for one window kind and the search to run in it.
Search PaintWindow(Window kind) {
    InitMathTables();
    InitDirectionTables();
    MakeLevel(64);
    switch (kind) {
        case Window::Open:
            return {10, 10, 30, 25};
        case Window::Serpentine: {
            // Corridors one corner wide every third line, joined at alternate ends.
            for (int x = 1; x < 63; ++x)
                for (int y = 1; y < 63; ++y) Wall(x, y, CellBlocksWalk);
            auto open = [](int x, int y) {
                for (int cx = x - 1; cx <= x; ++cx)
                    for (int cy = y - 1; cy <= y; ++cy) levelGrid[cx][cy].flags = 0;
            };
            for (int r = 0; r < 9; ++r) {
                const int y = 10 + 3 * r;
                for (int x = 10; x <= 37; ++x) open(x, y);
                const int x = r % 2 == 0 ? 37 : 10;
                if (r < 8) open(x, y + 1), open(x, y + 2);
            }
            return {10, 10, 37, 34};
        }
        case Window::WalledOff:
            for (int i = 28; i <= 32; ++i) {
                Wall(i, 28);
                Wall(i, 32);
                Wall(28, i);
                Wall(32, i);
            }
            // The searcher walled in: the wave floods the whole window before it gives up.
            return {30, 30, 12, 12};
    }
    return {};
}

template <typename Find>
void RunSearch(benchmark::State& state, Window kind, Find find) {
    const Search s = PaintWindow(kind);
    int candidates[kDirectionCount];
    int found = 0;
    for (auto _ : state) {
        found = find(s.sx, s.sy, s.tx, s.ty, candidates);
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["found"] = found > 0;
}

void BM_WaveOpen(benchmark::State& s) { RunSearch(s, Window::Open, PathWaveCandidates); }
void BM_QueueOpen(benchmark::State& s) { RunSearch(s, Window::Open, PathQueueCandidates); }
void BM_WaveSerpentine(benchmark::State& s) { RunSearch(s, Window::Serpentine, PathWaveCandidates); }
void BM_QueueSerpentine(benchmark::State& s) { RunSearch(s, Window::Serpentine, PathQueueCandidates); }
void BM_WaveWalledOff(benchmark::State& s) { RunSearch(s, Window::WalledOff, PathWaveCandidates); }
void BM_QueueWalledOff(benchmark::State& s) { RunSearch(s, Window::WalledOff, PathQueueCandidates); }
BENCHMARK(BM_WaveOpen);
BENCHMARK(BM_QueueOpen);
BENCHMARK(BM_WaveSerpentine);
BENCHMARK(BM_QueueSerpentine);
BENCHMARK(BM_WaveWalledOff);
BENCHMARK(BM_QueueWalledOff);

test_support::BuiltData data;

bool Ready() { return OpenBenchWorld(data); }

// 128 monsters on a 128-wide level: 64 (16 of each kind) on a grid every third corner
// around corner (63, 63), 64 in the far corner block; the hero at `heroX`, `heroY`.
void MonsterLevel(int heroX, int heroY) {
    ClearObjects();
    DeleteMonsters();
    MakeLevel(128);
    for (int32_t& c : monsterAliveCounts) c = 0;
    levelWon = levelLost = 0;
    levelTime = 1000.0f;
    allMonstersDead = false;
    SetRandomState(0);
    SetByteRandomState(0);
    hero.ResetForLevel();
    hero.position = Corner(heroX, heroY);
    hero.cellX = heroX;
    hero.cellY = heroY;
    hero.MarkGrid(heroX, heroY, CellHasHero);
    for (int i = 0; i < 64; ++i) SpawnMonster(1 + i % 4, 51 + 3 * (i % 8), 51 + 3 * (i / 8), (i * 3) & 7);
    for (int i = 0; i < 64; ++i) SpawnMonster(1 + i % 4, 108 + 2 * (i % 8), 108 + 2 * (i / 8), i & 7);
    ResetProjectiles();
}

void RunMonsterTick(benchmark::State& state, bool pursuing, bool bullets) {
    if (!Ready()) return state.SkipWithError("no Data folder");
    MonsterLevel(pursuing ? 63 : 2, pursuing ? 63 : 2);
    long long moving = 0, ticks = 0;
    for (auto _ : state) {
        hero.health = 1.0e6f;
        // Bullets across the middle, harmless, in every free slot.
        for (int k = 0; k < (bullets ? kProjectileCount : 0); ++k)
            if (!projectiles[k].active) {
                const Vector3 from = Corner(40 + (k % 8) * 6, 40 + (k / 8) * 6) + Vector3(0, 0, 8);
                projectiles[k].active = 1;
                projectiles[k].position = from;
                projectiles[k].velocity = directionVectors[k & 7];
                projectiles[k].damage = 0.0f;
            }
        UpdateProjectiles();
        ThinkAllMonsters();
        for (int i = 0; i < monsterCount; ++i) moving += monsters[i]->state == CreatureWalk;
        ++ticks;
    }
    state.counters["monsters"] = monsterCount;
    state.counters["walking"] = ticks ? double(moving) / double(ticks) : 0.0;
}

void BM_MonsterTickHalfPursuing(benchmark::State& s) { RunMonsterTick(s, true, true); }
void BM_MonsterTickAllBeyondRadius(benchmark::State& s) { RunMonsterTick(s, false, true); }
// The same two without the bullets: the monsters' own share.
void BM_MonsterTickHalfPursuingNoBullets(benchmark::State& s) { RunMonsterTick(s, true, false); }
void BM_MonsterTickAllBeyondRadiusNoBullets(benchmark::State& s) { RunMonsterTick(s, false, false); }
BENCHMARK(BM_MonsterTickAllBeyondRadius);
BENCHMARK(BM_MonsterTickHalfPursuing);
BENCHMARK(BM_MonsterTickAllBeyondRadiusNoBullets);
BENCHMARK(BM_MonsterTickHalfPursuingNoBullets);

}  // namespace

BENCHMARK_MAIN();
