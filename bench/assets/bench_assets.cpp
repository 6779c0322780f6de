// Per-frame cost of a skinned character (pose, skin, normals, buffer upload and draw)
// and of one frame of a full particle ring (update, queue, depth sort and draw), both
// on the null backend. Each is read against its plain baseline in the same run: the
// character posed and drawn with the plain skinning and normals, and the frame's sprites
// queued by the plain neighbour-by-neighbour walk.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/assets/character.h"
#include "tests/assets/generated_character.h"
#include "tests/assets/plain_reference.h"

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

// The plain per-frame work of a character: the same pose, then the plain skinning and
// normals, the vertex buffer written and the draw.
void PlainUpdateRender(Character& c, std::vector<Vector3>& positions, std::vector<Vector3>& normals) {
    c.UpdateBones(0, 0);
    plain::SkinPositions(c, positions);
    plain::SkinNormals(*c.skinMesh, positions, normals);
    BYTE* data = nullptr;
    if (SUCCEEDED(c.vertexBuffer->Lock(0, 0, &data, 0)) && data != nullptr) {
        LitTexVertex* v = reinterpret_cast<LitTexVertex*>(data);
        for (int r = 0; r < c.renderVertexCount; ++r) {
            v[r].position = positions[size_t(c.renderToSkin[r])];
            v[r].normal = normals[size_t(c.renderToSkin[r])];
        }
        c.vertexBuffer->Unlock();
    }
    c.Render();
}

// 20 bones, 40 rings of 50 vertices: 2000 skin vertices, 3900 triangles. Argument 1:
// the plain baseline.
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
        c.Update();
        std::vector<Vector3> positions, normals;
        const bool plainPath = state.range(0) == 1;
        for (auto _ : state) {
            if (plainPath) {
                PlainUpdateRender(c, positions, normals);
                benchmark::DoNotOptimize(positions[0]);
            } else {
                c.Update();
                c.Render();
                benchmark::DoNotOptimize(c.skinnedPositions[0]);
            }
        }
        state.counters["skin_vertices"] = double(c.skinMesh->vertexCount);
        state.counters["render_vertices"] = double(c.renderVertexCount);
        state.counters["triangles"] = double(c.skinMesh->faceCount);
        c.Release();
    }
    TearDownDevice();
}
BENCHMARK(BM_CharacterUpdateRender)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every slot of the ring alive; the ring is restored before each frame so every
// iteration sees 2048 live particles. Argument 0: each particle at its own random point
// (the depth insertion's worst case); argument 64: bursts of 64 from one point each, as
// the game spawns them.
void FillParticleRing(int burst) {
    ResetEffects();
    SetRandomState(1);
    Vector3 at;
    for (int i = 0; i < kMaxParticles; ++i) {
        if (burst == 0 || i % burst == 0)
            at = Vector3(RandomSigned(40.0f), RandomSigned(40.0f), 5.0f + RandomFloat(10.0f));
        SpawnParticle(at, i % 18);
    }
}

void BM_ParticleFrame(benchmark::State& state) {
    SetUpDevice();
    FillParticleRing(int(state.range(0)));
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
BENCHMARK(BM_ParticleFrame)->ArgName("burst")->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

// The queueing alone: the sprites of one frame of the ring above queued again and the
// queue emptied, against the plain queue walking the list (second argument 1).
void BM_SpriteQueue(benchmark::State& state) {
    SetUpDevice();
    FillParticleRing(int(state.range(0)));
    frameTimeMs = 16.0f;
    UpdateEffects();
    const std::vector<EffectSprite> frame(effectSprites, effectSprites + effectSpriteCount);
    DrawEffectSprites();
    plain::SpriteQueue queue;
    const bool plainPath = state.range(1) == 1;
    for (auto _ : state) {
        if (plainPath) {
            queue.Clear();
            for (const EffectSprite& s : frame) queue.Queue(s.position, s.rotation, s.size, s.colour, s.blend, s.cell);
            benchmark::DoNotOptimize(queue.farthest);
        } else {
            for (const EffectSprite& s : frame)
                QueueEffectSprite(s.position, s.rotation, s.size, s.colour, s.blend, s.cell);
            benchmark::DoNotOptimize(farthestEffectSprite);
            effectSpriteCount = 0;
            farthestEffectSprite = nullptr;
            lastEffectSprite = &effectSprites[0];
        }
    }
    state.counters["sprites"] = double(frame.size());
    ResetEffects();
    TearDownDevice();
}
BENCHMARK(BM_SpriteQueue)
    ->ArgNames({"burst", "plain"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
