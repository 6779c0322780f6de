// The menu's whole frame against the splash frame, and the start-up loader against loading
// its five archives alone. A splash frame (two pictures and their trails) is the baseline
// of the frames: the menu frame's ratio to it is what the scene, its shadow pass and the
// menu pages cost. The null device measures the game's own work; with RG_BENCH_GL=1 and a
// display (xvfb-run) the OpenGL backend draws for real (each frame read back so it finishes). The loader runs in a child process
// per iteration (it runs once per program), as does its baseline, which only reads the
// five archives into the file cache: the ratio is what building everything else costs.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "flow/states/logo_state.h"
#include "flow/states/menu_state.h"
#include "tests/flow/flow_fixture.h"
#include "tests/support/read_back.h"

namespace {

bool UseGl() {
    const char* gl = std::getenv("RG_BENCH_GL");
    return gl && gl[0] == '1';
}

// The game loaded once for the frame benchmarks, on the chosen backend.
bool Game() { return flow_test::LoadedGame(UseGl() ? D3D8Backend::OpenGL : D3D8Backend::Null); }

void Frames(benchmark::State& state, GameState& mode, void (*before)()) {
    if (!Game()) {
        state.SkipWithError("needs the built Data folder (and a display with RG_BENCH_GL=1)");
        return;
    }
    for (auto _ : state) {
        if (before) before();
        flow_test::SetFrameTime(33);
        ClearDepth(1.0f);
        BeginScene();
        mode.Render();
        EndScene();
        // The software renderer draws when asked for the pixels: reading the picture back
        // makes every frame finish (the window's own scaling is left out).
        if (UseGl()) benchmark::DoNotOptimize(test_support::ReadBackBuffer(d3dDevice).size());
    }
    state.counters["gl"] = UseGl() ? 1 : 0;
}

void BM_LogoFrame(benchmark::State& state) {
    Frames(state, logoState, [] {
        logoJinglePlayed = true;
        logoSplashClock = 900.0f;  // both trails at their fullest: 2 + 30 + 16 quads
    });
}

void BM_MenuMainPageFrame(benchmark::State& state) {
    MenuState::SetPage(kScenePageMain);
    Frames(state, menuState, nullptr);
}

void BM_MenuShowcaseFrame(benchmark::State& state) {
    MenuState::SetPage(kScenePageFirstMonster + 1);
    Frames(state, menuState, nullptr);
    MenuState::SetPage(kScenePageMain);
}

// One child process per iteration doing job in the built Data folder.
void InChild(benchmark::State& state, void (*job)()) {
    std::string dir = flow_test::BuiltDataOrSkip();
    if (dir.empty()) {
        state.SkipWithError("needs the built Data folder");
        return;
    }
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            job();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child failed");
            break;
        }
    }
}

void BM_FiveArchivesAlone(benchmark::State& state) {
    InChild(state, [] {
        std::filesystem::current_path(flow_test::BuiltDataOrSkip());
        for (const char* a : {"textures.dat", "geomobjs.dat", "animations.dat", "characters.dat", "texts.dat"})
            fileCache.LoadArchive(a);
    });
}

void BM_LoadGameData(benchmark::State& state) {
    InChild(state, [] {
        if (!flow_test::LoadGameOnce(flow_test::BuiltDataOrSkip(), D3D8Backend::Null)) _exit(1);
    });
}

// The loader's children first, while this process has loaded nothing they could inherit.
BENCHMARK(BM_FiveArchivesAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_LogoFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuMainPageFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuShowcaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
