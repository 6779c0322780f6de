// The shipped levels under load: a tick of the densest level (most objects and monsters)
// with every monster hunting, against a tick of the small fallback level as the baseline;
// and the replay tool running the longest shipped demo, reported as a multiple of real time
// (ticks per second x 33 ms). Needs the built Data folder (RG_DATA_DIR or ./Data).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "tools/replay/replay_run.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/level/level_loader.h"

namespace fs = std::filesystem;

namespace {

std::string DataDir() {
    const char* dir = std::getenv("RG_DATA_DIR");
    return dir ? dir : "Data";
}

struct Shipped {
    fs::path level;
    std::vector<unsigned char> bytes;
    std::vector<uint16_t> words;
};

std::vector<Shipped> ShippedLevels() {
    std::vector<Shipped> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(DataDir()) / "levels", ec)) {
        if (e.path().extension() != ".lev") continue;
        Shipped s;
        s.level = e.path();
        replay::ReadFileBytes(e.path().string(), &s.bytes);
        fs::path rec = e.path();
        rec.replace_extension(".rec");
        std::string error;
        replay::ReadRecording(rec.string(), &s.words, &error);
        out.push_back(std::move(s));
    }
    return out;
}

bool opened = false;
bool Open() {
    std::string error;
    if (!opened) opened = replay::OpenGame(DataDir(), &error);
    return opened;
}

// Starts the level with a long idle recording and every monster hunting.
bool StartAwake(const Shipped& s) {
    std::string error;
    if (!replay::StartReplay(s.bytes, s.level.stem().string(), std::vector<uint16_t>(20000, 0), &error)) return false;
    for (int i = 0; i < monsterCount; ++i)
        if (monsters[i]) monsters[i]->hunting = monsters[i]->active = 1;
    return true;
}

void TickLoop(benchmark::State& state, const Shipped& s) {
    if (!StartAwake(s)) {
        state.SkipWithError("the level does not start");
        return;
    }
    for (auto _ : state) {
        hero.health = hero.maxHealth;  // the hero stays alive, so the monsters keep at him
        TimerTick();
    }
}

void BM_TickDensestLevelAwake(benchmark::State& state) {
    if (!Open()) return state.SkipWithError("no Data folder");
    std::vector<Shipped> levels = ShippedLevels();
    int best = -1, bestCount = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        std::string error;
        if (!replay::StartReplay(levels[i].bytes, levels[i].level.stem().string(), {0}, &error)) continue;
        const int count = levelObjectCount + 8 * monsterCount;
        if (count > bestCount) best = int(i), bestCount = count;
    }
    if (best < 0) return state.SkipWithError("no shipped level");
    state.SetLabel(levels[size_t(best)].level.stem().string());
    TickLoop(state, levels[size_t(best)]);
}
BENCHMARK(BM_TickDensestLevelAwake)->Unit(benchmark::kMicrosecond);

void BM_TickFallbackLevel(benchmark::State& state) {
    if (!Open()) return state.SkipWithError("no Data folder");
    const char* source = std::getenv("RG_SOURCE_DIR");
    Shipped s;
    s.level = fs::path(source ? source : ".") / "data" / "texts" / "level1.txt";
    std::vector<unsigned char> lf;
    if (!replay::ReadFileBytes(s.level.string(), &lf)) return state.SkipWithError("no level1.txt (set RG_SOURCE_DIR)");
    for (unsigned char c : lf) {
        if (c == '\n') s.bytes.push_back('\r');
        s.bytes.push_back(c);
    }
    TickLoop(state, s);
}
BENCHMARK(BM_TickFallbackLevel)->Unit(benchmark::kMicrosecond);

// The whole longest demo replayed per iteration; realtime_multiple is the pace against play.
void BM_ReplayLongestDemo(benchmark::State& state) {
    if (!Open()) return state.SkipWithError("no Data folder");
    std::vector<Shipped> levels = ShippedLevels();
    const Shipped* longest = nullptr;
    for (const Shipped& s : levels)
        if (!longest || s.words.size() > longest->words.size()) longest = &s;
    if (!longest || longest->words.empty()) return state.SkipWithError("no shipped demo");
    state.SetLabel(longest->level.stem().string());
    int64_t ticks = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::string error;
        replay::StartReplay(longest->bytes, longest->level.stem().string(), longest->words, &error);
        const auto t0 = std::chrono::steady_clock::now();
        const replay::Result r = replay::Run(replay::Options());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ticks += r.ticks;
    }
    state.counters["ticks"] = double(ticks) / double(state.iterations());
    state.counters["realtime_multiple"] = seconds > 0 ? double(ticks) * 0.033 / seconds : 0;
}
BENCHMARK(BM_ReplayLongestDemo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
