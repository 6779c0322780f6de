// Queuing and flushing 500 mesh instances, against drawing the same instances one by one
// (texture, stream and states set per instance), on the OpenGL backend and on the null
// backend (the layer's own cost). Each OpenGL iteration is one presented frame, so the
// figure includes the rasterising of the 500 meshes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/app/app.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "platform/d3d8/d3d8.h"
#include "tests/render/image_fixture.h"
#include "tests/render/msh_fixture.h"
#include "tests/support/window.h"

namespace {

constexpr int kInstances = 500;
constexpr int kMeshes = 10;
constexpr int kTextures = 5;

struct Scene {
  StaticMesh* meshes[kMeshes] = {};
  TextureEntry* textures[kTextures] = {};
  std::vector<unsigned char> meshBytes[kMeshes];
  std::vector<unsigned char> imageBytes[kTextures];
  Matrix worlds[kInstances];
  bool ready = false;
};

void StopDevice() {
  staticMeshCache.Clear();
  textureCache.ReleaseAll();
  ReleaseDirect3D();
}

void BuildScene(Scene& s) {
  for (int m = 0; m < kMeshes; ++m) {
    MshFixture cube = MshFixture::Cube(m % 2 == 0);
    for (float& p : cube.positions) p *= 0.5f + 0.05f * float(m);
    s.meshBytes[m] = cube.Bytes();
    char name[32];
    std::snprintf(name, sizeof name, "bench%d.msh", m);
    fileCache.Add(name, int(s.meshBytes[m].size()), s.meshBytes[m].data(), false);
    s.meshes[m] = staticMeshCache.GetOrLoad(name);  // gives the bytes back to the file cache
  }
  for (int t = 0; t < kTextures; ++t) {
    s.imageBytes[t] = SolidBmp(64, 64, (unsigned char)(50 * t), 128, (unsigned char)(255 - 40 * t));
    char name[32];
    std::snprintf(name, sizeof name, "bench%d.bmp", t);
    fileCache.Add(name, int(s.imageBytes[t].size()), s.imageBytes[t].data(), false);
    s.textures[t] = textureCache.Load(name);
    fileCache.RemoveByName(name);
  }
  // A 25 x 20 grid of instances in front of the camera.
  for (int i = 0; i < kInstances; ++i) {
    s.worlds[i].m41 = float(i % 25) * 4.0f - 48.0f;
    s.worlds[i].m42 = float(i / 25) * 4.0f - 38.0f;
    s.worlds[i].m43 = 120.0f;
  }
  Matrix projection;
  projection.PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1, 1500);
  SetProjectionTransform(&projection);
  SetViewTransform(nullptr);
  s.ready = true;
}

// Instance i uses mesh i % 10 and texture (i / 10) % 5: 50 batches of 10.
void QueueAndFlush(Scene& s) {
  for (int i = 0; i < kInstances; ++i)
    QueueMeshInstance(s.meshes[i % kMeshes], s.textures[(i / kMeshes) % kTextures], s.worlds[i]);
  FlushMeshInstances();
}

void OneByOne(Scene& s) {
  for (int i = 0; i < kInstances; ++i) {
    BindTexture(s.textures[(i / kMeshes) % kTextures]);
    SetWorldTransform(&s.worlds[i]);
    DrawMesh(s.meshes[i % kMeshes]);
  }
}

// The device and scene of one backend, made once and kept while its benchmarks run.
Scene* SceneFor(D3D8Backend backend) {
  static Scene scene;
  static bool started = false;
  static D3D8Backend current = D3D8Backend::Null;
  static bool windowMade = false;
  if (started && current == backend) return scene.ready ? &scene : nullptr;
  if (started) StopDevice();
  scene.ready = false;
  if (backend == D3D8Backend::OpenGL && !windowMade) {
    mainWindow = CreateTestWindow();
    windowMade = true;
  }
  SelectD3D8Backend(backend);
  started = true;
  current = backend;
  if (!InitDirect3D()) return nullptr;
  BuildScene(scene);
  return &scene;
}

template <void (*Draw)(Scene&)>
void Frame(benchmark::State& state, D3D8Backend backend) {
  Scene* s = SceneFor(backend);
  if (!s) {
    state.SkipWithError("no device");
    return;
  }
  Scene& scene = *s;
  for (auto _ : state) {
    ClearTarget(Color(0, 0, 0, 255));
    ClearDepth(1.0f);
    BeginScene();
    Draw(scene);
    EndScene();
    PresentFrame();
  }
  state.counters["instances"] = kInstances;
}

void BM_Batched_OpenGL(benchmark::State& state) { Frame<QueueAndFlush>(state, D3D8Backend::OpenGL); }
void BM_OneByOne_OpenGL(benchmark::State& state) { Frame<OneByOne>(state, D3D8Backend::OpenGL); }
void BM_Batched_Null(benchmark::State& state) { Frame<QueueAndFlush>(state, D3D8Backend::Null); }
void BM_OneByOne_Null(benchmark::State& state) { Frame<OneByOne>(state, D3D8Backend::Null); }

}  // namespace

BENCHMARK(BM_OneByOne_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Batched_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneByOne_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Batched_Null)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
