// The creatures' costs, each as a ratio to a baseline measured in the same run:
// - Hero::Think walking (back and forth across an open level) and pushing (a box along a
//   row) against Hero::Think standing;
// - ThinkAllMonsters of 128 walking test creatures against 1;
// - Hero::Update + Hero::Render of the hero's model against Character::Update +
//   Character::Render of the same model.
// The hero's model needs the built Data; without it the benchmarks report an error.
#include <benchmark/benchmark.h>

#include "core/app/app.h"
#include "core/assets/character.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "bench/creatures/bench_world.h"
#include "tests/creatures/test_world.h"
#include "tests/support/built_data.h"
#include "world/creatures/directions.h"
#include "world/gameplay/gameplay.h"

using namespace creature_test;

namespace {

test_support::BuiltData data;

bool Ready() { return OpenBenchWorld(data); }

void FreshLevel(int w) {
    ClearObjects();
    DeleteMonsters();
    MakeLevel(w);
    hero.ResetForLevel();
    levelWon = levelLost = 0;
    levelTime = 1000.0f;
    allMonstersDead = false;
    SetRandomState(0);
    SetByteRandomState(0);
}

void PutHero(int x, int y) {
    hero.position = Corner(x, y);
    hero.cellX = x;
    hero.cellY = y;
    hero.MarkGrid(x, y, CellHasHero);
}

// Hero::Think with the word a scene asks for at tick n; `reset` rebuilds the scene.
template <typename Word, typename Reset>
void RunHero(benchmark::State& state, Word word, Reset reset) {
    if (!Ready()) return state.SkipWithError("no Data folder");
    reset();
    int n = 0;
    long long pushing = 0, walking = 0, ticks = 0;
    for (auto _ : state) {
        inputWord = word(n);
        hero.Think();
        pushing += hero.pushing;
        walking += hero.state == HeroWalk;
        ++ticks;
        if (++n == 400) {
            state.PauseTiming();
            reset();
            n = 0;
            state.ResumeTiming();
        }
    }
    // The share of ticks spent pushing and walking: what the scene really measured.
    state.counters["pushing"] = ticks ? double(pushing) / double(ticks) : 0.0;
    state.counters["walking"] = ticks ? double(walking) / double(ticks) : 0.0;
}

void BM_HeroThinkStanding(benchmark::State& state) {
    RunHero(state, [](int) { return uint16_t(0); }, [] {
        FreshLevel(32);
        PutHero(16, 16);
    });
}

void BM_HeroThinkWalking(benchmark::State& state) {
    RunHero(state, [](int n) { return uint16_t((n / 100) % 2 ? InputLeft : InputRight); }, [] {
        FreshLevel(32);
        PutHero(16, 16);
    });
}

void BM_HeroThinkPushing(benchmark::State& state) {
    RunHero(state, [](int) { return uint16_t(InputRight); }, [] {
        FreshLevel(128);
        PutHero(3, 60);
        for (int x = 4; x < 120; x += 40) AddBox(x, 59);
    });
}

void RunMonsters(benchmark::State& state, int count) {
    if (!Ready()) return state.SkipWithError("no Data folder");
    FreshLevel(128);
    PutHero(2, 2);
    for (int i = 0; i < count; ++i) {
        TestMonster* m = AddMonster(8 + (i % 16) * 7, 8 + (i / 16) * 14, (i % 4) * 2, true);
        m->hurts = false;
    }
    for (auto _ : state) {
        ThinkAllMonsters();
        benchmark::DoNotOptimize(allMonstersDead);
    }
    state.counters["creatures"] = count;
}

void BM_ThinkAllMonsters1(benchmark::State& state) { RunMonsters(state, 1); }
void BM_ThinkAllMonsters128(benchmark::State& state) { RunMonsters(state, 128); }

void BM_CharacterUpdateRender(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("no Data folder");
    Character c;
    c.Load("pups.chr");
    c.animation = hero.pauseAnimation;
    c.height = 15.0f;
    frameTimeMs = 16.0f;
    for (auto _ : state) {
        c.Update();
        c.Render();
    }
    c.Release();
}

void BM_HeroUpdateRender(benchmark::State& state) {
    if (!Ready()) return state.SkipWithError("no Data folder");
    FreshLevel(32);
    PutHero(16, 16);
    hero.invisible = 1;  // the costlier look: transparent body and the hat
    hero.invisibleTimer = 1.0e9f;
    frameTimeMs = 16.0f;
    for (auto _ : state) {
        hero.Update();
        hero.Render();
    }
    hero.invisible = 0;
}

BENCHMARK(BM_HeroThinkStanding);
BENCHMARK(BM_HeroThinkWalking);
BENCHMARK(BM_HeroThinkPushing);
BENCHMARK(BM_ThinkAllMonsters1);
BENCHMARK(BM_ThinkAllMonsters128);
BENCHMARK(BM_CharacterUpdateRender);
BENCHMARK(BM_HeroUpdateRender);

}  // namespace

BENCHMARK_MAIN();
