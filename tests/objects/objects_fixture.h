// Level objects on the null backend: small fixture models served from the file cache, and
// objects placed on the grid the way the loader places them (copy of the template, fields,
// cells stamped with the template flags and the object's index).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/assets/particles.h"
#include "core/sound/sound.h"
#include "tests/assets/asset_fixtures.h"
#include "tests/render/msh_fixture.h"
#include "world/effects/explosions.h"
#include "world/effects/lightning.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace objects_test {

inline std::string CgoText(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// A flat triangle mesh over the given points, placed at the model's origin.
inline Bytes TriangleMesh(std::initializer_list<Vector3> points) {
    MshFixture m;
    m.smooth = false;
    for (const Vector3& p : points) m.AddVertex(p.x, p.y, p.z);
    for (int i = 0; i + 2 < int(points.size()); i += 3) m.AddTriangle(i, i + 1, i + 2, 0, 0, 1, 0, 0, 1);
    return m.Bytes();
}

class ObjectsTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        ClearLevelGrid();
        levelSize = 40;
        levelHalfExtent = 100.0f;
        levelObjectCount = 0;
        levelTextureCount = 0;
        activeObjectCount = 0;
        sunDirection = Vector3(0.4f, 0.3f, -1.0f);
        sunDirection.Normalize();
        tickMs = 33;
        ResetEffects();
        ResetSoundRequests();
        nextRequest = 0;
        MakeTexture("wood.jpg");
        // A tall triangle: sphere centre (0, 0, 2), radius 3, so an extent of 5.
        AddFile("tri.msh", TriangleMesh({{-2, -1, 0}, {2, 1, 0}, {0, 0, 4}}));
        AddText("tri.cgo", CgoText({"nummeshes=1", "mesh0=tri.msh", "texture0=wood.jpg", "numbounds=1",
                                    "bound0.name=top", "bound0.b_circle=1", "bound0.center.z=3",
                                    "bound0.radius=1"}));
        // The lock: five parts (frame, two leaves, bar, padlock) and a bound at its keyhole.
        AddText("zamok.cgo", CgoText({"nummeshes=5", "mesh0=tri.msh", "texture0=wood.jpg", "mesh1=tri.msh",
                                      "texture1=wood.jpg", "mesh2=tri.msh", "texture2=wood.jpg", "mesh3=tri.msh",
                                      "texture3=wood.jpg", "mesh4=tri.msh", "texture4=wood.jpg", "numbounds=1",
                                      "bound0.name=hole", "bound0.b_circle=1", "bound0.center.z=4",
                                      "bound0.radius=1"}));
        AddText("empty.cgo", "nummeshes=0\r\nnumbounds=0\r\n");
    }
    void TearDown() override {
        for (int i = 0; i < levelObjectCount; ++i) delete levelObjects[i];
        levelObjectCount = 0;
        levelTextureCount = 0;
        activeObjectCount = 0;
        sampleCount = 0;
        ClearLevelGrid();
        ResetExplosions();
        ResetEffects();
        AssetTest::TearDown();
    }

    // An object of the model at cells x.., y.., as the loader makes it.
    template <class T = LevelObject>
    T* Place(int kind, int x, int y, int w, int h, float angle, const char* model, uint16_t flags,
             uint8_t hitLimit = 255) {
        T* o = new T;
        static_cast<CgoObject&>(*o) = *static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad(model));
        const int index = levelObjectCount;
        levelObjects[levelObjectCount++] = o;
        o->kind = kind;
        o->width = w;
        o->height = h;
        o->angle = angle;
        o->hitLimit = hitLimit;
        const int a = int(angle) % 360;
        o->quarterTurns = uint8_t(a == 90 || a == -270 ? 1 : a == 180 || a == -180 ? 2 : a == 270 || a == -90 ? 3 : 0);
        o->position = FootprintCentre(x, y, w, h);
        o->cellX = x;
        o->cellY = y;
        const bool movable = kind == '#' || kind == '%' || kind == 0xC1 || kind == 0xC7;
        o->cellFlags = uint16_t(flags | (movable ? CellHasMovable : CellHasObject));
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j) {
                LevelCell& c = levelGrid[x + i][y + j];
                c.flags = o->cellFlags;
                (movable ? c.movableIndex : c.objectIndex) = int16_t(index);
            }
        return o;
    }

    // Sound samples by name, so PlaySoundAt queues requests the test can read.
    static void NameSamples(std::initializer_list<const char*> names) {
        sampleCount = 0;
        for (const char* n : names) {
            samples[sampleCount].sample = 100 + sampleCount;
            std::snprintf(samples[sampleCount].name, sizeof samples[sampleCount].name, "%s", n);
            ++sampleCount;
        }
    }
    // The sample name of each request queued since `from`.
    static std::string SoundsSince(int from) {
        std::string out;
        for (int i = from; i != nextRequest; i = (i + 1) % kSoundRequestCount)
            for (int s = 0; s < sampleCount; ++s)
                if (samples[s].sample == requests[i].sample) {
                    if (!out.empty()) out += " ";
                    out += samples[s].name;
                }
        return out;
    }
};

}  // namespace objects_test
