// One frame of 1,000 visible level objects of mixed kinds (plants leaning from an occupant,
// grass, trees with sparkles, palms, locks wobbling, stones), their Update and Render, on
// the null device so only the game's own work is measured. Baseline: the same objects drawn
// by the plain model render (CgoObject::Render), in the same run; read the ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/assets/geom_object.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "tests/render/msh_fixture.h"
#include "world/creatures/hero.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace {

constexpr int kObjects = 1000;

// Copies the bytes into a buffer one byte longer and ends it with a zero, so text can also be read
// as a C string. The size given to the cache leaves that zero out.
void AddFile(const char* name, const std::vector<unsigned char>& bytes) {
    unsigned char* data = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    std::memcpy(data, bytes.data(), bytes.size());
    data[bytes.size()] = 0;
    fileCache.Add(name, int(bytes.size()), data, true);
}
void AddText(const char* name, const std::string& text) {
    AddFile(name, std::vector<unsigned char>(text.begin(), text.end()));
}

struct Scene {
    Scene() {
        InitMathTables();
        SelectD3D8Backend(D3D8Backend::Null);
        InitDirect3D();
        // A zero normal with distance 1e6 gives the same large positive value at every point, so
        // the planes reject nothing. Plane 5 then gets a y normal, which changes that value by at
        // most a few hundred within this level.
        for (auto& plane : viewFrustum.planes) plane[0] = plane[1] = plane[2] = 0, plane[3] = 1.0e6f;
        viewFrustum.planes[5][1] = 1.0f;
        // Fixed frame values make animation advance by the same step in each iteration, whatever
        // the real speed of the machine.
        frameTimeMs = 16.0f;
        tickFraction = 0.5f;
        textureCache.Create("wood.jpg", 2, 2, D3DFMT_A8R8G8B8, false);
        effectsAtlas = textureCache.Create("exploanim.tga", 2, 2, D3DFMT_A8R8G8B8, false);
        MshFixture cube = MshFixture::Cube(true);
        AddFile("cube.msh", cube.Bytes());
        std::string parts = "nummeshes=5\r\n";
        for (int i = 0; i < 5; ++i)
            parts += "mesh" + std::to_string(i) + "=cube.msh\r\ntexture" + std::to_string(i) + "=wood.jpg\r\n";
        AddText("zamok.cgo", parts + "numbounds=1\r\nbound0.b_circle=1\r\nbound0.center.z=2\r\nbound0.radius=1\r\n");
        AddText("plain.cgo", "nummeshes=2\r\nmesh0=cube.msh\r\ntexture0=wood.jpg\r\nmesh1=cube.msh\r\n"
                             "texture1=wood.jpg\r\nnumbounds=3\r\nbound0.b_circle=1\r\nbound0.radius=1\r\n"
                             "bound1.b_circle=1\r\nbound1.radius=2\r\nbound2.b_circle=1\r\nbound2.radius=1\r\n");
        levelSize = 128;
        // Half of 128 cells at 5 units each, which centres the level on the origin.
        levelHalfExtent = 320.0f;
        ClearLevelGrid();
        // Kinds in a repeating mix; every fourth plant has the hero on its cell.
        const int kinds[] = {'G', 'F', '*', 'T', 'p', 'z', 'O', '$', 'G', '&'};
        hero.position = Vector3(1.0f, 2.0f, 0.0f);
        for (int i = 0; i < kObjects; ++i) {
            const int kind = kinds[i % 10];
            LevelObject* o = new LevelObject;
            // Only the CgoObject part is assigned from the library's model; the fields LevelObject
            // adds are set below. Objects of the same model thus start from one library entry.
            static_cast<CgoObject&>(*o) =
                *static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad(kind == 'z' ? "zamok.cgo" : "plain.cgo"));
            o->kind = kind;
            o->width = kind == 'z' ? 4 : 1;
            o->height = 1;
            // Thirty objects to a row, 4 cells apart in x and 3 in y. A lock 4 cells wide
            // therefore ends just before its neighbour, and the largest cells used, 116 and 99,
            // stay inside the 128-cell grid.
            o->cellX = (i % 30) * 4;
            o->cellY = (i / 30) * 3;
            // The half cell puts the object at the centre of its cell. For i = 31 the cell is (4,
            // 3), and the position is (-297.5, -302.5).
            o->position = Vector3((o->cellX + 0.5f) * 5 - levelHalfExtent, (o->cellY + 0.5f) * 5 - levelHalfExtent, 0);
            o->cellFlags = CellHasObject;
            // The hero flag goes by index, not by kind: within 20 objects it falls on i = 0, 4, 8,
            // 12 and 16, which are 'G', 'p', 'G', '*' and 'O'.
            levelGrid[o->cellX][o->cellY].flags = uint16_t(CellHasObject | (i % 4 == 0 ? CellHasHero : 0));
            levelGrid[o->cellX][o->cellY].objectIndex = int16_t(i);
            levelObjects[levelObjectCount++] = o;
            o->Reset();
            // Set after Reset, so the lock starts out knocked whatever Reset does to the flag.
            if (kind == 'z') o->knocked = true;
        }
    }
    // The objects go before the library their models were copied from, and the device is released
    // last.
    ~Scene() {
        for (int i = 0; i < levelObjectCount; ++i) delete levelObjects[i];
        levelObjectCount = 0;
        geomObjectLibrary.Clear();
        ReleaseDirect3D();
    }
};

// Built on first use, so either benchmark can run alone. When both run they share the objects, and
// the second starts from the state the first left.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_PlainModelRender(benchmark::State& state) {
    TheScene();
    for (auto _ : state) {
        // The qualified call runs the base class's Render even though the objects are
        // LevelObjects, which leaves the work of the kinds out of the baseline.
        for (int i = 0; i < levelObjectCount; ++i) levelObjects[i]->CgoObject::Render();
        // Flushing inside the loop charges each frame for its own queued meshes and keeps them
        // from piling up across iterations.
        FlushMeshInstances();
    }
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_PlainModelRender)->Unit(benchmark::kMicrosecond);

void BM_MixedUpdateAndRender(benchmark::State& state) {
    TheScene();
    int sprites = 0;
    for (auto _ : state) {
        for (int i = 0; i < levelObjectCount; ++i) {
            LevelObject* o = levelObjects[i];
            // A lock whose sway timer is back at zero is knocked again; otherwise later iterations
            // would measure locks at rest.
            if (o->kind == 'z' && o->swayTimer == 0.0f) o->knocked = true;  // keep the locks wobbling
            o->Update();
            o->Render();
        }
        FlushMeshInstances();
        // Taken before the sprites are drawn, so it does not depend on what drawing does to the
        // count. The reported counter is that of the last iteration.
        sprites = effectSpriteCount;
        DrawEffectSprites();
    }
    state.counters["objects"] = kObjects;
    state.counters["sprites"] = sprites;
}
BENCHMARK(BM_MixedUpdateAndRender)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
