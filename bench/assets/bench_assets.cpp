// Per-frame cost of a skinned character (pose, skin, normals, buffer upload and draw)
// and of one frame of a full particle ring (update, queue, depth sort and draw), both
// on the null backend.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/assets/character.h"
#include "tests/assets/generated_character.h"

namespace {

void SetUpDevice() {
    InitMathTables();
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    InitDirect3D();
    OpenFrustum();
    viewMatrix.SetIdentity();
}

void TearDownDevice() {
    skinMeshCache.Clear();
    animationLibrary.Clear();
    textureCache.ReleaseAll();
    fileCache.FreeAll();
    ReleaseDirect3D();
}

// 20 bones, 40 rings of 50 vertices: 2000 skin vertices, 3900 triangles.
void BM_CharacterUpdateRender(benchmark::State& state) {
    SetUpDevice();
    AddFile("bench.skn", GeneratedCharacter::Tube(20, 40, 50).Image());
    AddFile("bench.chr", ChrImage("bench.skn", "bench.tga"));
    AddFile("sway.anm", GeneratedCharacter::Sway(20, 16, 40, 0.2f).Image());
    MakeTexture("bench.tga");
    {
        Character c;
        c.Load("bench.chr");
        c.height = 60.0f;
        c.animation = animationLibrary.Load("sway.anm");
        frameTimeMs = 16.0f;
        for (auto _ : state) {
            c.Update();
            c.Render();
            benchmark::DoNotOptimize(c.skinnedPositions[0]);
        }
        state.counters["skin_vertices"] = double(c.skinMesh->vertexCount);
        state.counters["render_vertices"] = double(c.renderVertexCount);
        state.counters["triangles"] = double(c.skinMesh->faceCount);
        c.Release();
    }
    TearDownDevice();
}
BENCHMARK(BM_CharacterUpdateRender)->Unit(benchmark::kMicrosecond);

// Every slot of the ring alive; the ring is restored before each frame so every
// iteration sees 2048 live particles. Argument 0: each particle at its own random point
// (the depth insertion's worst case); argument 64: bursts of 64 from one point each, as
// the game spawns them.
void BM_ParticleFrame(benchmark::State& state) {
    SetUpDevice();
    ResetEffects();
    SetRandomState(1);
    const int burst = int(state.range(0));
    Vector3 at;
    for (int i = 0; i < kMaxParticles; ++i) {
        if (burst == 0 || i % burst == 0)
            at = Vector3(RandomSigned(40.0f), RandomSigned(40.0f), 5.0f + RandomFloat(10.0f));
        SpawnParticle(at, i % 18);
    }
    static Particle saved[kMaxParticles];
    std::memcpy(static_cast<void*>(saved), particles, sizeof particles);
    frameTimeMs = 16.0f;
    int sprites = 0;
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(particles), saved, sizeof particles);
        UpdateEffects();
        sprites = effectSpriteCount;
        DrawEffectSprites();
    }
    state.counters["sprites"] = double(sprites);
    ResetEffects();
    TearDownDevice();
}
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
