// What the laser suites share: the built Data opened on the null backend, the direction
// tables, tiny maps loaded through the level loader, a stand-in monster, sound samples that
// are only names (so the queued requests can be counted), and ticks of the active objects
// run as the shell runs them (the game stream swapped in and out).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/sound/sound.h"
#include "tests/effects/map_level.h"
#include "tests/support/built_data.h"
#include "world/creatures/creature.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/effects/lightning.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/laser.h"
#include "world/objects/level_object.h"
#include "world/objects/water.h"

namespace test_lasers {

inline constexpr unsigned char kMirror = 0xC7;  // "З"
inline constexpr unsigned char kBarrel = 0xC1;  // "Б"
inline constexpr int kLaserOnSample = 1;
inline constexpr int kSparkSample = 2;

class LaserTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!data.Open("geomobjs.dat", D3D8Backend::Null)) return;
        InitDirectionTables();
        hero.Load("pups.chr");
    }
    static void TearDownTestSuite() {
        hero.Release();
        hero.skinMesh = nullptr;
        data.Close();
    }

    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no Data folder at " << data.dataDir;
        // The loader makes lasers and water tiles through their own makers.
        ASSERT_EQ(levelObjectMakers[LevelClassWater], &MakeWaterTile);
        ASSERT_EQ(levelObjectMakers[LevelClassLaser], &MakeLaserObject);
        savedSampleCount = sampleCount;
        samples[0].sample = kLaserOnSample;
        std::strcpy(samples[0].name, "laservkl.ogg");
        samples[1].sample = kSparkSample;
        std::strcpy(samples[1].name, "objectspark.ogg");
        sampleCount = 2;
        ResetSoundRequests();
        tickMs = 33;
        gameRandomState = 0;
    }
    void TearDown() override {
        monsterCount = 0;
        sampleCount = savedSampleCount;
        ResetSoundRequests();
    }

    // The object whose footprint starts at (x, y).
    template <class T = LevelObject>
    static T* ObjectAt(int x, int y) {
        for (int i = 0; i < levelObjectCount; ++i)
            if (levelObjects[i]->cellX == x && levelObjects[i]->cellY == y) return dynamic_cast<T*>(levelObjects[i]);
        return nullptr;
    }

    // One tick of the active objects on the tick's own stream.
    static void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            PushRandomState();
            SetRandomState(gameRandomState);
            UpdateActiveObjects();
            gameRandomState = GetRandomState();
            PopRandomState();
        }
    }

    // Requests of a sample queued since the last ResetSoundRequests.
    static int Queued(int sample) {
        int n = 0;
        for (const SoundRequest& r : requests)
            if (r.state == -1 && r.sample == sample) ++n;
        return n;
    }

    // A stand-in monster standing on corner (x, y), slot 0 of the monster list.
    void PlaceMonster(int x, int y) {
        monster.health = monster.maxHealth = 100.0f;
        monster.creatureIndex = 0;
        monster.kind = 0;
        monster.cellX = x;
        monster.cellY = y;
        monster.position = Vector3(float(x) * kCellSize - levelHalfExtent, float(y) * kCellSize - levelHalfExtent, 0);
        monsters[0] = &monster;
        monsterCount = 1;
        monster.MarkGrid(x, y, CellHasMonster);
    }

    // A 2 x 2 mirror pushed along y: its marks leave rows y0..y1 of its two columns and are
    // stamped on its present cells, as the hero's push moves them.
    static void MoveMirrorMarks(LevelObject* mirror, int y0, int y1) {
        for (int x = mirror->cellX; x <= mirror->cellX + 1; ++x) {
            for (int y = y0; y <= y1; ++y) levelGrid[x][y].flags &= uint16_t(~mirror->cellFlags);
            for (int y = mirror->cellY; y <= mirror->cellY + 1; ++y) {
                levelGrid[x][y].flags |= mirror->cellFlags;
                levelGrid[x][y].movableIndex = int16_t(mirror->LevelIndex());
            }
        }
    }

    static int CountBeamCells() {
        int n = 0;
        for (int x = 0; x < kLevelGridSize; ++x)
            for (int y = 0; y < kLevelGridSize; ++y)
                if (levelGrid[x][y].flags & CellLaserBeam) ++n;
        return n;
    }

    Creature monster;
    int savedSampleCount = 0;
    static inline test_support::BuiltData data;
};

// The standard map of the trace table: W = 20, a laser on from the start at (4, 8) facing +x.
inline test_effects::MapLevel TraceMap(int size = 20) {
    test_effects::MapLevel level(size);
    level.Put(4, 8, "L>").Put(4, 9, "+");
    return level;
}

inline std::string Mirror(bool slash) { return slash ? std::string("\xC7/") : std::string("\xC7"); }

}  // namespace test_lasers
