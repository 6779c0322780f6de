// The level loader and the corner queries. LoadLevel of a full 128 x 128 level (every kind
// of object, runs, water, boxes, monsters) on the null device with empty model templates,
// against its map passes alone (posts, objects, boxes, border on a cleared grid): the ratio
// is what the resets, the text checks and the shadow bake add. The corner queries over a
// whole 128 x 128 grid, against reading the same four flag words per corner directly.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/level/level_fixture.h"
#include "world/level/level_passes.h"
#include "world/level/level_text.h"

namespace {

// A 128 x 128 level tiled with a 16 x 16 block that holds every map character's kind.
std::string FullLevelText() {
    const std::vector<std::string> block = {
        "................",
        ".WWWW.III.|||.r.",
        ".W....I...|...r.",
        ".W.$&*.@BFGPpTt.",
        "....0O.o.12.>v<.",
        ".gg.zz.^.L>.....",
        "........M<.E....",
        ".wwQ....3.......",
        ".wqw............",
        ".ww.#k.\xC1..\xC7/....",
        "....\xE1...........",
        ".%..\xE0\xED\xEF\xF0\xF1\xF7\xFD\xFE\xFF...",
        "................",
        ".ttTT..oo.OO.00.",
        ".......oo.OO.00.",
        "................",
    };
    std::vector<std::string> lines(128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; x += 16) lines[size_t(y)] += block[size_t(y % 16)];
    lines[20][20] = char(0xC3);
    return level_test::LevelText(lines);
}

void BM_LoadFullLevel(benchmark::State& state) {
    if (!level_test::UseNullDevice()) return state.SkipWithError("no null device");
    const std::string text = FullLevelText();
    level_test::LoadTestLevel(text);
    for (auto _ : state) {
        LoadLevel(0, 0);
        benchmark::DoNotOptimize(levelObjectCount);
    }
    state.counters["objects"] = levelObjectCount;
    state.counters["monsters"] = monsterCount;
    ClearLevel();
}
BENCHMARK(BM_LoadFullLevel)->Unit(benchmark::kMillisecond);

// Baseline: steps 8 to 11 only, each on a cleared level (the clearing is not timed).
void BM_MapPassesAlone(benchmark::State& state) {
    if (!level_test::UseNullDevice()) return state.SkipWithError("no null device");
    std::string text = FullLevelText();
    level_test::LoadTestLevel(text);
    text.push_back(0);
    LevelMap map;
    FindLevelMap(text.data(), &map);
    for (auto _ : state) {
        state.PauseTiming();
        ClearLevel();
        SetRandomState(0);
        state.ResumeTiming();
        BuildLevelFromMap(map, text.data(), 0, 0);
        benchmark::DoNotOptimize(levelObjectCount);
    }
    state.counters["objects"] = levelObjectCount;
    ClearLevel();
}
BENCHMARK(BM_MapPassesAlone)->Unit(benchmark::kMillisecond);

// A grid of mixed flags: walls, beams, pickups and monsters scattered by a fixed pattern.
void FillGrid() {
    ClearLevelGrid();
    levelSize = 128;
    levelHalfExtent = 320.0f;
    const uint16_t kinds[] = {0, 0, CellBlocksWalk, CellLaserBeam, CellHasPickup, CellHasMonster, 0, CellHasBomb};
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 128; ++y) levelGrid[x][y].flags = kinds[(x * 7 + y * 13) % 8];
}

void BM_CornerQueries(benchmark::State& state) {
    FillGrid();
    for (auto _ : state) {
        int open = 0;
        for (int x = 0; x <= 128; ++x)
            for (int y = 0; y <= 128; ++y) {
                open += IsCornerOpenForMonsters(x, y);
                open += IsCornerOpenForHero(x, y);
                open += IsCornerAll(x, y, CellLaserBeam);
                open += IsCornerClear(x, y, CellHasBomb);
            }
        benchmark::DoNotOptimize(open);
    }
    state.counters["corners"] = 129 * 129;
}
BENCHMARK(BM_CornerQueries);

// Baseline: the same four flag words per corner read straight from the array, with the
// same masks, for the corners whose block lies inside.
void BM_ReadFlags(benchmark::State& state) {
    FillGrid();
    for (auto _ : state) {
        int open = 0;
        for (int x = 1; x < 128; ++x)
            for (int y = 1; y < 128; ++y) {
                const uint16_t a = levelGrid[x - 1][y - 1].flags, b = levelGrid[x][y - 1].flags;
                const uint16_t c = levelGrid[x - 1][y].flags, d = levelGrid[x][y].flags;
                const uint16_t any = a | b | c | d;
                open += (any & kMonsterBlockMask) == 0;
                open += (any & kHeroBlockMask) == 0;
                open += (a & b & c & d & CellLaserBeam) != 0;
                open += (any & CellHasBomb) == 0;
            }
        benchmark::DoNotOptimize(open);
    }
    state.counters["corners"] = 127 * 127;
}
BENCHMARK(BM_ReadFlags);

}  // namespace

BENCHMARK_MAIN();
