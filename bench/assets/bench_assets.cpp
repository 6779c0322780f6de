// Per-frame cost of a skinned character (pose, skin, normals, buffer upload and draw)
// and of one frame of a full particle ring (update, queue, depth sort and draw), both
// on the null backend. Each is timed alternately with its plain baseline in the same run:
// the character posed and drawn with the plain skinning and normals, and the frame's
// sprites queued by the plain neighbour-by-neighbour walk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Runs the fast path and its plain baseline alternately, each timed alone, so both see
// the machine at the same moments. The benchmark's time is the fast path's; the counters
// give the fastest run of each (microseconds) and their ratio, which is the figure to read
// on a busy machine.
template <class Fast, class Plain>
void TimeAgainstPlain(benchmark::State& state, Fast fast, Plain plain) {
    using Clock = std::chrono::steady_clock;
    double bestFast = 1e30, bestPlain = 1e30;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        fast();
        const Clock::time_point t1 = Clock::now();
        plain();
        const Clock::time_point t2 = Clock::now();
        const double fastSeconds = std::chrono::duration<double>(t1 - t0).count();
        bestFast = std::min(bestFast, fastSeconds);
        bestPlain = std::min(bestPlain, std::chrono::duration<double>(t2 - t1).count());
        state.SetIterationTime(fastSeconds);
    }
    state.counters["fast_us"] = bestFast * 1e6;
    state.counters["plain_us"] = bestPlain * 1e6;
    state.counters["ratio"] = bestFast / bestPlain;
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
    benchmark::DoNotOptimize(positions[0]);
}

// 20 bones, 40 rings of 50 vertices: 2000 skin vertices, 3900 triangles. Update and
// Render against the plain path on the pose the Update made.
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
        std::vector<Vector3> positions, normals;
        TimeAgainstPlain(
            state,
            [&] {
                c.Update();
                c.Render();
                benchmark::DoNotOptimize(c.skinnedPositions[0]);
            },
            [&] { PlainUpdateRender(c, positions, normals); });
        state.counters["skin_vertices"] = double(c.skinMesh->vertexCount);
        state.counters["render_vertices"] = double(c.renderVertexCount);
        state.counters["triangles"] = double(c.skinMesh->faceCount);
        c.Release();
    }
    TearDownDevice();
}
BENCHMARK(BM_CharacterUpdateRender)->UseManualTime()->Unit(benchmark::kMicrosecond);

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

// One whole frame: update, queue, sort and draw. Its baseline is the queueing alone: the
// frame's sprites queued once more by the game's queue and by the plain one, each timed
// alone within the same iteration. The frame with the plain queue in it would cost
// frame_us - queue_us + plain_queue_us (frame_plain_us); frame_ratio is the frame against
// that, queue_ratio the queues against each other. Fastest runs, in microseconds.
void BM_ParticleFrame(benchmark::State& state) {
    SetUpDevice();
    FillParticleRing(int(state.range(0)));
    static Particle saved[kMaxParticles];
    std::memcpy(static_cast<void*>(saved), particles, sizeof particles);
    frameTimeMs = 16.0f;
    UpdateEffects();
    const std::vector<EffectSprite> frame(effectSprites, effectSprites + effectSpriteCount);
    DrawEffectSprites();
    plain::SpriteQueue queue;
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    double bestFrame = 1e30, bestQueue = 1e30, bestPlain = 1e30;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        std::memcpy(static_cast<void*>(particles), saved, sizeof particles);
        UpdateEffects();
        DrawEffectSprites();
        const Clock::time_point t1 = Clock::now();
        for (const EffectSprite& s : frame) QueueEffectSprite(s.position, s.rotation, s.size, s.colour, s.blend, s.cell);
        benchmark::DoNotOptimize(farthestEffectSprite);
        const Clock::time_point t2 = Clock::now();
        queue.Clear();
        for (const EffectSprite& s : frame) queue.Queue(s.position, s.rotation, s.size, s.colour, s.blend, s.cell);
        benchmark::DoNotOptimize(queue.farthest);
        const Clock::time_point t3 = Clock::now();
        effectSpriteCount = 0;
        farthestEffectSprite = nullptr;
        lastEffectSprite = &effectSprites[0];
        bestFrame = std::min(bestFrame, seconds(t0, t1));
        bestQueue = std::min(bestQueue, seconds(t1, t2));
        bestPlain = std::min(bestPlain, seconds(t2, t3));
        state.SetIterationTime(seconds(t0, t1));
    }
    const double framePlain = bestFrame - bestQueue + bestPlain;
    state.counters["frame_us"] = bestFrame * 1e6;
    state.counters["queue_us"] = bestQueue * 1e6;
    state.counters["plain_queue_us"] = bestPlain * 1e6;
    state.counters["frame_plain_us"] = framePlain * 1e6;
    state.counters["frame_ratio"] = bestFrame / framePlain;
    state.counters["queue_ratio"] = bestQueue / bestPlain;
    state.counters["sprites"] = double(frame.size());
    ResetEffects();
    TearDownDevice();
}
BENCHMARK(BM_ParticleFrame)->ArgName("burst")->Arg(0)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
