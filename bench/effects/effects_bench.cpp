// The effects' costs, each against a baseline of the same run:
// - one tick of eight lasers through four mirrors each on a W = 128 level, against one
//   laser with a straight beam (null device);
// - 32 beams of 300 units built into bolts and drawn, against 32 plain DrawBeam calls
//   (null device: the layer's own cost);
// - a water frame (animate, draw, depth pass) of 750 visible tiles against one tile, on the
//   null device and through OpenGL (a presented frame; needs a display).
// Levels come from the built Data (RG_DATA_DIR), loaded through the level loader.
#include <benchmark/benchmark.h>

#include <string>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"
#include "tests/effects/map_level.h"
#include "tests/support/built_data.h"
#include "world/creatures/directions.h"
#include "world/effects/lightning.h"
#include "world/objects/laser.h"
#include "world/objects/water.h"

namespace {

using test_effects::MapLevel;

const std::string kMirror = "\xC7", kMirrorSlash = "\xC7/";

// The Data folder opened on one backend, kept while that backend's benchmarks run.
bool UseBackend(D3D8Backend backend) {
    static test_support::BuiltData data;
    static bool opened = false;
    static D3D8Backend current = D3D8Backend::Null;
    if (opened && current == backend) return data.ready;
    if (opened) {
        ReleaseWater();
        data.Close();
    }
    opened = true;
    current = backend;
    if (!data.Open("geomobjs.dat", backend)) return false;
    InitDirectionTables();
    InitWater();
    return true;
}

void SeeEverything() {
    for (auto& plane : viewFrustum.planes) {
        plane[0] = plane[1] = plane[2] = 0;
        plane[3] = 1;
    }
}

// Eight lasers, each L -> M1 (+y) -> M2 (-x) -> M3 (-y) -> M4 (+x) -> the ring.
MapLevel MirrorLevel() {
    MapLevel level(128);
    for (int i = 0; i < 8; ++i) {
        const int y = 4 + 10 * i;
        level.Put(2, y, "L>").Put(2, y + 1, "+");
        level.Put(120, y, kMirror).Put(120, y + 6, kMirrorSlash).Put(8, y + 6, kMirror).Put(8, y + 3, kMirrorSlash);
    }
    return level;
}

MapLevel StraightLevel() {
    MapLevel level(128);
    level.Put(2, 4, "L>").Put(2, 5, "+");
    return level;
}

template <MapLevel (*Make)()>
void BM_LaserTick(benchmark::State& state) {
    if (!UseBackend(D3D8Backend::Null)) {
        state.SkipWithError("no Data folder");
        return;
    }
    MapLevel level = Make();
    level.Load();
    tickMs = 33;
    for (auto _ : state) {
        UpdateActiveObjects();
        benchmark::DoNotOptimize(beamRequestCount);
    }
    state.counters["lasers"] = activeObjectCount;
    state.counters["segments"] = beamRequestCount;
}

void BM_LaserTickStraight(benchmark::State& state) { BM_LaserTick<StraightLevel>(state); }
void BM_LaserTickEightThroughFourMirrors(benchmark::State& state) { BM_LaserTick<MirrorLevel>(state); }

void QueueBeams() {
    ClearBeamRequests();
    for (int i = 0; i < kMaxBeamRequests; ++i)
        AddBeamRequest(Vector3(-150, float(i) * 3, 8.5f), Vector3(150, float(i) * 3, 8.5f), Color(20, 60, 255, 150));
}

void BM_PlainDrawBeam32(benchmark::State& state) {
    if (!UseBackend(D3D8Backend::Null)) {
        state.SkipWithError("no Data folder");
        return;
    }
    QueueBeams();
    for (auto _ : state)
        for (int i = 0; i < beamRequestCount; ++i)
            DrawBeam(beamRequests[i].from, beamRequests[i].to, kBeamBoltCoreWidth, beamRequests[i].colour);
    state.counters["beams"] = beamRequestCount;
}

void BM_BeamBoltsBuiltAndDrawn32(benchmark::State& state) {
    if (!UseBackend(D3D8Backend::Null)) {
        state.SkipWithError("no Data folder");
        return;
    }
    QueueBeams();
    SeeEverything();
    for (auto _ : state) {
        BuildBeamBolts();
        DrawLightningBolts();
    }
    viewFrustum = Frustum();
    state.counters["beams"] = beamRequestCount;
}

// 30 x 25 water cells (the widest window of visible cells), or one.
MapLevel Lake() {
    MapLevel level(32);
    for (int y = 2; y < 27; ++y) level.Put(1, y, std::string(30, 'w'));
    level.Put(10, 10, "Q").Put(20, 20, "q");
    return level;
}
MapLevel Puddle() {
    MapLevel level(32);
    level.Put(10, 10, "Q");
    return level;
}

template <MapLevel (*Make)()>
void BM_WaterFrame(benchmark::State& state, D3D8Backend backend) {
    if (!UseBackend(backend)) {
        state.SkipWithError("no display or no Data folder");
        return;
    }
    MapLevel level = Make();
    level.Load();
    waterVisibleCount = 0;
    for (int i = 0; i < levelObjectCount; ++i)
        if (WaterTile* w = dynamic_cast<WaterTile*>(levelObjects[i]))
            if (waterVisibleCount < kMaxWaterVisibleTiles) waterVisibleTiles[waterVisibleCount++] = w;
    viewMatrix.LookAt(Vector3(0, 80, 90), Vector3(0, 0, 0), Vector3(0, -0.7431448f, 0.6691306f));
    Matrix projection;
    projection.PerspectiveFovLH(0.7853982f, 640.0f / 480, 1, 1500);
    SetProjectionTransform(&projection);
    SetViewTransform(&viewMatrix);
    frameTimeMs = 16.0f;
    for (auto _ : state) {
        ClearTarget(Color(0, 0, 0, 255));
        ClearDepth(1.0f);
        BeginScene();
        AnimateWater();
        DrawWater();
        ClearDepth(1.0f);
        DrawWaterDepthPass();
        EndScene();
        PresentFrame();
    }
    state.counters["tiles"] = waterVisibleCount;
    waterVisibleCount = 0;
}

void BM_WaterFrameOneTile_Null(benchmark::State& state) { BM_WaterFrame<Puddle>(state, D3D8Backend::Null); }
void BM_WaterFrame750Tiles_Null(benchmark::State& state) { BM_WaterFrame<Lake>(state, D3D8Backend::Null); }
void BM_WaterFrameOneTile_OpenGL(benchmark::State& state) { BM_WaterFrame<Puddle>(state, D3D8Backend::OpenGL); }
void BM_WaterFrame750Tiles_OpenGL(benchmark::State& state) { BM_WaterFrame<Lake>(state, D3D8Backend::OpenGL); }

}  // namespace

BENCHMARK(BM_LaserTickStraight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LaserTickEightThroughFourMirrors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDrawBeam32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BeamBoltsBuiltAndDrawn32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterFrameOneTile_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterFrame750Tiles_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaterFrameOneTile_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WaterFrame750Tiles_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
