// Whole-game costs on the dense level (bench/frame/dense_level.h), each beside a baseline
// measured in the same run. Run as
//   bench_frame            the null device: the game's own CPU work
//   bench_frame --gl       the OpenGL backend in a window (under Xvfb: an 800 x 600 screen,
//                          xvfb-run -s "-screen 0 800x600x24"), the back buffer 640 x 480
// with RG_DATA_DIR naming the built Data folder.
// - BM_Frame against BM_ClearAndPresent: one whole frame of the shell (both passes, the
//   heads-up display, present, the frame's update) with every monster awake and blasts
//   set off one after another around the hero, against a frame that clears and presents.
// - BM_FrameDensestShipped / BM_TickDensestShipped: the same on the shipped level with the
//   most map cells in use (its id is the label).
// - BM_TickDense / BM_TickDenseBlasts against BM_TickEmpty: one tick with every monster
//   chasing the hero (without and with the blasts) against a tick of an empty level.
// - BM_Replay: the replay tool's run (a frame a tick and the state hash) of a recording on
//   the dense level; "realTime" is the multiple of real time (33 ms a tick);
//   BM_ReplayShippedDemos the same over every shipped level's demo. BM_StateHash is the
//   hash alone.
// - BM_LoadGameData (null device only): the start-up loader, in a child process each time.
// - BM_ProgramFirstFrame (--gl only): the real program, started beside this one, timed from
//   its start to its second present (the first is the loading picture, the second the logo
//   state's first frame); "residentMB" is its resident size then.
// `bench_frame --write-level LEVEL RECORDING` writes the dense level and the replay's
// recording as files for rg-replay.
// Every benchmark in the dense level reports "residentMB" of this process as it plays.
// Ticks between frames, level restarts and blasts run with the timer paused.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/frame/dense_level.h"
#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/render/device.h"
#include "platform/time/time.h"
#include "tests/support/game_window.h"
#include "tests/support/program_figures.h"
#include "tools/replay/replay_run.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/effects/explosions.h"
#include "world/gameplay/gameplay.h"
#include "world/gameplay/state_hash.h"
#include "world/level/level_grid.h"

// Every allocation is counted (malloc is taken over in this program; operator new and the
// libraries' allocations go through it), so the benchmarks show how many a tick or a frame
// makes: "allocs" per iteration, on the null device the game's own.
namespace {
std::atomic<long> allocations{0};
}  // namespace

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

namespace {

bool openGl = false;
std::string programPath;  // the real program, for BM_ProgramFirstFrame

std::uint32_t now = 1000;
std::uint32_t Clock() { return now; }

bool Game() {
    static int state = 0;  // 0 not tried, 1 ready, 2 failed
    if (state == 0) {
        state = 2;
        const char* dir = std::getenv("RG_DATA_DIR");
        if (openGl && !test_support::OpenGameTestWindow()) return false;
        std::string error;
        if (dir && replay::OpenGameOn(dir, openGl, &error)) state = 1;
        if (!error.empty()) std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
        SetTimeSourceForTest(Clock);
    }
    return state == 1;
}

using test_support::ResidentMb;

// The hero walking a square, so monsters keep turning after him.
std::vector<uint16_t> WalkingWords(int count) {
    static const uint16_t ways[4] = {InputRight, InputDown, InputLeft, InputUp};
    std::vector<uint16_t> words(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) words[size_t(i)] = (i / 20) % 5 == 4 ? 0 : ways[(i / 100) % 4];
    return words;
}

bool StartLevel(const std::string& text, const std::vector<uint16_t>& words) {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    std::string error;
    if (!replay::StartReplay(bytes, "bench", words, &error)) {
        std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
        return false;
    }
    now = 1000;
    lastFrameTime = now;
    lastTickTime = int(now);
    sinceTickMs = 0;
    return true;
}

// The dense level played: the hero kept alive and standing (or walking), blasts set off
// in turn around him when `blasts`.
class DenseScene {
public:
    // On the dense fixture, or on `level` (a shipped one) with the blasts placed around the
    // hero's start as they lie around it in the fixture.
    explicit DenseScene(bool blasts, const std::string* level = nullptr) : blasts(blasts), level(level) {}

    bool Start() {
        static const std::string dense = frame_bench::DenseLevel();
        static const std::vector<uint16_t> words(30000, 0);
        if (!StartLevel(level ? *level : dense, words)) return false;
        shiftX = level ? hero.cellX - 32 : 0;
        shiftY = level ? hero.cellY - 32 : 0;
        ticks = 0;
        for (int i = 0; i < kWarmTicks; ++i) Tick();
        return true;
    }

    void Tick() {
        hero.health = kHeroMaxHealth;
        if (blasts && ticks % kBlastEvery == 0) {
            const int* c = frame_bench::kBlastCorners[(ticks / kBlastEvery) % frame_bench::kBlastCornerCount];
            auto inside = [](int v) { return std::clamp(v, 1, std::max(1, levelSize - 2)); };
            StartBlast(inside(c[0] + shiftX), inside(c[1] + shiftY), 3);
        }
        now = 1000 + std::uint32_t(kTickPeriodMs * (ticks + 1));
        TimerTick();
        ++ticks;
    }

    // Restarted before the blasts have thinned the monsters out.
    bool Stale() const { return ticks >= kWarmTicks + kTicksPerStart; }

    static int Awake() {
        int n = 0;
        for (int i = 0; i < monsterCount; ++i)
            if (monsters[i]->active && monsters[i]->health > 0.0f && monsters[i]->heroDistance <= 150.0f) ++n;
        return n;
    }
    static int Blasts() {
        int n = 0;
        for (const Blast& b : ::blasts) n += b.active ? 1 : 0;
        return n;
    }

    int ticks = 0;

private:
    static constexpr int kWarmTicks = 45;      // the monsters wake and turn to the hero
    static constexpr int kTicksPerStart = 150;  // five seconds of play
    static constexpr int kBlastEvery = 10;      // a new blast every 330 ms, three seconds each
    bool blasts;
    const std::string* level;
    int shiftX = 0, shiftY = 0;
};

// The shipped level with the most map cells in use (Data/levels), empty when there is none.
const std::string& DensestShippedLevel() {
    static const std::string densest = [] {
        const char* dir = std::getenv("RG_DATA_DIR");
        if (!dir) return std::string();
        const auto levels = test_support::ReadShippedLevels(dir);
        const test_support::ShippedLevel* level = test_support::DensestShippedLevel(levels);
        return level ? level->text : std::string();
    }();
    return densest;
}

void NeedsData(benchmark::State& state) { state.SkipWithError("needs the built Data folder in RG_DATA_DIR"); }

void BM_ClearAndPresent(benchmark::State& state) {
    DenseScene scene(false);
    if (!Game() || !scene.Start()) return NeedsData(state);
    for (auto _ : state) {
        ClearTarget(Color(0, 0, 0, 255));
        ClearDepth(1.0f);
        BeginScene();
        EndScene();
        PresentFrame();
    }
}

// Frames at about 60 a second: a tick after every second frame.
void Frames(benchmark::State& state, const std::string* level) {
    DenseScene scene(true, level);
    if (!Game() || !scene.Start()) return NeedsData(state);
    long frames = 0, awake = 0, blastCount = 0, frameAllocations = 0;
    const unsigned drawsBefore = d3d8Counters.drawCalls;
    for (auto _ : state) {
        now += 16;
        const long before = allocations.load(std::memory_order_relaxed);
        IdleFrame();
        frameAllocations += allocations.load(std::memory_order_relaxed) - before;
        ++frames;
        state.PauseTiming();
        awake += DenseScene::Awake();
        blastCount += DenseScene::Blasts();
        if (frames % 2 == 0) scene.Tick();
        if (scene.Stale()) scene.Start();
        state.ResumeTiming();
    }
    state.counters["awake"] = double(awake) / double(frames);
    state.counters["blasts"] = double(blastCount) / double(frames);
    state.counters["draws"] = double(d3d8Counters.drawCalls - drawsBefore) / double(frames);
    state.counters["allocs"] = double(frameAllocations) / double(frames);
    state.counters["residentMB"] = ResidentMb(getpid());
}
void BM_Frame(benchmark::State& state) { Frames(state, nullptr); }
void BM_FrameDensestShipped(benchmark::State& state) {
    if (DensestShippedLevel().empty()) return NeedsData(state);
    Frames(state, &DensestShippedLevel());
    const std::string& text = DensestShippedLevel();
    const size_t id = text.find("levelid=");
    if (id != std::string::npos) state.SetLabel(text.substr(id + 8, text.find('\r', id) - id - 8));
}

void BM_TickEmpty(benchmark::State& state) {
    static const std::string level = frame_bench::EmptyLevel();
    if (!Game() || !StartLevel(level, std::vector<uint16_t>(30000, 0))) return NeedsData(state);
    for (auto _ : state) TimerTick();
}

void Ticks(benchmark::State& state, bool blasts, const std::string* level = nullptr) {
    DenseScene scene(blasts, level);
    if (!Game() || !scene.Start()) return NeedsData(state);
    long n = 0, awake = 0, tickAllocations = 0;
    for (auto _ : state) {
        const long before = allocations.load(std::memory_order_relaxed);
        scene.Tick();
        tickAllocations += allocations.load(std::memory_order_relaxed) - before;
        ++n;
        if (scene.Stale()) {
            state.PauseTiming();
            awake += DenseScene::Awake();
            scene.Start();
            state.ResumeTiming();
        }
    }
    state.counters["allocs"] = double(tickAllocations) / double(n);
    state.counters["awakeAtRestart"] = awake ? double(awake) / double(n / 150 + 1) : double(DenseScene::Awake());
    state.counters["residentMB"] = ResidentMb(getpid());
}
void BM_TickDense(benchmark::State& state) { Ticks(state, false); }
void BM_TickDenseBlasts(benchmark::State& state) { Ticks(state, true); }
void BM_TickDensestShipped(benchmark::State& state) {
    if (DensestShippedLevel().empty()) return NeedsData(state);
    Ticks(state, false, &DensestShippedLevel());
}

void BM_Replay(benchmark::State& state) {
    static const std::string level = frame_bench::DenseLevel();
    static const std::vector<uint16_t> words = WalkingWords(1800);  // a minute of play
    if (!Game()) return NeedsData(state);
    long ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!StartLevel(level, words)) return NeedsData(state);
        state.ResumeTiming();
        replay::Options options;
        options.maxTicks = int(words.size());
        replay::Result r = replay::Run(options);
        ticks += r.ticks;
        benchmark::DoNotOptimize(r.hash);
    }
    state.counters["ticks"] = double(ticks) / double(state.iterations());
    state.counters["realTime"] =
        benchmark::Counter(double(ticks) * kTickPeriodMs / 1000.0, benchmark::Counter::kIsRate);
}

// Every shipped level with its demo beside it (Data/levels/<id>.lev and <id>.rec), replayed
// one after another as the replay tool runs them.
void BM_ReplayShippedDemos(benchmark::State& state) {
    struct Demo {
        std::vector<unsigned char> level;
        std::vector<uint16_t> words;
        std::string id;
    };
    std::vector<Demo> demos;
    const char* dir = std::getenv("RG_DATA_DIR");
    if (dir) {
        std::error_code missing;  // no levels folder: no demos
        for (const auto& entry : std::filesystem::directory_iterator(std::string(dir) + "/levels", missing)) {
            if (entry.path().extension() != ".lev") continue;
            Demo d;
            std::string error;
            std::filesystem::path rec = entry.path();
            rec.replace_extension(".rec");
            if (!replay::ReadFileBytes(entry.path().string(), &d.level) ||
                !replay::ReadRecording(rec.string(), &d.words, &error))
                continue;
            d.id = entry.path().stem().string();
            demos.push_back(std::move(d));
        }
    }
    if (demos.empty() || !Game()) return state.SkipWithError("needs demos in RG_DATA_DIR/levels");
    long ticks = 0;
    for (auto _ : state) {
        for (const Demo& d : demos) {
            state.PauseTiming();
            std::string error;
            const bool started = replay::StartReplay(d.level, d.id, d.words, &error);
            state.ResumeTiming();
            if (!started) return state.SkipWithError(error.c_str());
            ticks += replay::Run(replay::Options()).ticks;
        }
    }
    state.counters["demos"] = double(demos.size());
    state.counters["realTime"] =
        benchmark::Counter(double(ticks) * kTickPeriodMs / 1000.0, benchmark::Counter::kIsRate);
}

void BM_StateHash(benchmark::State& state) {
    DenseScene scene(false);
    if (!Game() || !scene.Start()) return NeedsData(state);
    uint64_t h = kStateHashSeed;
    for (auto _ : state) h = HashSimulationState(h);
    benchmark::DoNotOptimize(h);
    int set = 0, negative = 0;
    for (auto& column : levelGrid)
        for (const LevelCell& c : column) {
            set += (c.objectIndex | c.movableIndex | c.creatureIndex | c.flags) != 0;
            negative += c.objectIndex < 0 || c.movableIndex < 0;
        }
    state.counters["cellsSet"] = set;
    state.counters["cellsNegative"] = negative;
}

// The start-up loader runs once per program: one child process per iteration opens the
// game on the null device (the device, then LoadGameData), before this process loads it.
void BM_LoadGameData(benchmark::State& state) {
    const char* dir = std::getenv("RG_DATA_DIR");
    if (!dir || openGl) return state.SkipWithError("the null device only, with RG_DATA_DIR");
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::string error;
            _exit(replay::OpenGame(dir, &error) ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("the loader failed");
    }
}

// The real program from its start to its second present, under this process's display.
void BM_ProgramFirstFrame(benchmark::State& state) {
    if (programPath.empty() || access(programPath.c_str(), X_OK) != 0) {
        state.SkipWithError("needs --program PATH of the built game");
        return;
    }
    double resident = 0.0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) return state.SkipWithError("no pipe");
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            setenv("RG_PRESENT_TRACE", "1", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(programPath.c_str(), programPath.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::FILE* err = fdopen(fds[0], "r");
        char line[256];
        double seconds = -1.0;
        while (std::fgets(line, sizeof line, err)) {
            if (std::strncmp(line, "present 2", 9) == 0) {
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                resident = ResidentMb(pid);
                break;
            }
        }
        kill(pid, SIGTERM);
        while (std::fgets(line, sizeof line, err)) {
        }
        std::fclose(err);
        int status = 0;
        waitpid(pid, &status, 0);
        if (seconds < 0) return state.SkipWithError("the program ended before its second present");
        state.SetIterationTime(seconds);
    }
    state.counters["residentMB"] = resident;
}

}  // namespace

BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);  // first: nothing loaded yet
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDensestShipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickDense)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickDenseBlasts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickDensestShipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplayShippedDemos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateHash)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gl") == 0) {
            openGl = true;
        } else if (std::strcmp(argv[i], "--write-level") == 0 && i + 2 < argc) {
            // The dense level and a minute's walking recording, for rg-replay.
            const std::string text = frame_bench::DenseLevel();
            const std::vector<uint16_t> words = WalkingWords(1800);
            std::FILE* level = std::fopen(argv[i + 1], "wb");
            std::FILE* recording = std::fopen(argv[i + 2], "wb");
            if (!level || !recording) return 1;
            std::fwrite(text.data(), 1, text.size(), level);
            for (uint16_t w : words) std::fputc(w & 0xFF, recording), std::fputc(w >> 8, recording);
            std::fclose(level);
            std::fclose(recording);
            return 0;
        } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            programPath = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
