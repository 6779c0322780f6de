// Pickups and boxes: the pickups' load-time draws and pack drawing on the built Data's
// models (null device), and boxes breaking on hand-made grids.
#include <gtest/gtest.h>

#include "core/app/app.h"
#include "core/assets/geom_object.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/resources/texture_cache.h"
#include "platform/d3d8/d3d8.h"
#include "tests/support/built_data.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/box.h"
#include "world/objects/pickup.h"

namespace {

class PickupTest : public testing::Test {
protected:
    static void SetUpTestSuite() { data.Open("geomobjs.dat", D3D8Backend::Null); }
    static void TearDownTestSuite() { data.Close(); }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no built Data folder";
        InitMathTables();
        frameTimeMs = 16.0f;
        shadowPassActive = 0;
        viewFrustum = Frustum();
        ResetEffects();
        LoadPickupBombTextures();
    }

    // A pickup of map character `kind` copied from its model.
    static PickupObject* Make(int kind, const char* model) {
        PickupObject* p = new PickupObject();
        *static_cast<CgoObject*>(p) = *static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad(model));
        p->kind = kind;
        return p;
    }

    static inline test_support::BuiltData data;
};

TEST_F(PickupTest, BuildShadowDrawsTheClockThenThePhaseAndMakesNoTexture) {
    PickupObject* p = Make(0x6B, "key.cgo");
    const int textures = textureCache.Count();
    SetRandomState(5);
    p->BuildShadow();
    SetRandomState(5);
    const float clock = RandomSigned(1000.0f);
    const float phase = float(RandomInt(360));
    EXPECT_FLOAT_EQ(p->spinClock, clock);
    EXPECT_FLOAT_EQ(p->spinPhase, phase);
    EXPECT_EQ(textureCache.Count(), textures);
    EXPECT_EQ(p->shadowTexture, nullptr);
    delete p;
}

TEST_F(PickupTest, TwoOfAKindTurnOutOfStep) {
    PickupObject* a = Make(0xE1, "batareyka.cgo");
    PickupObject* b = Make(0xE1, "batareyka.cgo");
    SetRandomState(0);
    a->BuildShadow();
    b->BuildShadow();
    a->Update();
    b->Update();
    EXPECT_NE(a->spinPhase, b->spinPhase);
    EXPECT_NE(a->world.m11, b->world.m11);
    delete a;
    delete b;
}

TEST_F(PickupTest, APackDrawsFourSpheresInBothPassesAndGlowsOnlyInTheMain) {
    PickupObject* pack = Make(0xF1, "bomb2.cgo");
    pack->Update();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        shadowPassActive = static_cast<unsigned char>(pass == 0);
        ResetD3D8Counters();
        const int sprites = effectSpriteCount;
        pack->Render();
        EXPECT_EQ(d3d8Counters.drawCalls, 4);
        EXPECT_EQ(effectSpriteCount - sprites, pass == 0 ? 0 : 4);
    }
    shadowPassActive = 0;
    delete pack;
}

// Boxes need no models: their cells and the pickups' placement are what breaking changes.
class BoxTest : public testing::Test {
protected:
    void SetUp() override {
        InitMathTables();
        ClearLevelGrid();
        levelSize = 20;
        levelHalfExtent = 50.0f;
        ResetExplosions();
        ResetEffects();
        levelObjectCount = 0;
    }
    void TearDown() override {
        for (int i = 0; i < levelObjectCount; ++i) delete levelObjects[i];
        levelObjectCount = 0;
        ClearLevelGrid();
    }

    // An object listed at the next index and stamped on its cells, as the loader does.
    template <typename T>
    static T* Add(int kind, int x, int y, int w, int h, uint16_t flags, bool movable) {
        T* o = new T();
        const int index = levelObjectCount++;
        levelObjects[index] = o;
        o->kind = kind;
        o->cellX = x;
        o->cellY = y;
        o->width = w;
        o->height = h;
        o->cellFlags = uint16_t(flags | (movable ? CellHasMovable : CellHasObject));
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j) {
                LevelCell& c = levelGrid[x + i][y + j];
                c.flags = o->cellFlags;
                (movable ? c.movableIndex : c.objectIndex) = int16_t(index);
            }
        return o;
    }
};

TEST_F(BoxTest, ABrokenBoxRevealsItsPickupsCentredWhereItStandsOnce) {
    // A key (index 0) right of the box and a battery below it, both under the box's cells.
    LevelObject* key = Add<LevelObject>(0x6B, 7, 5, 1, 1, CellHasPickup, false);
    LevelObject* battery = Add<LevelObject>(0xE1, 6, 6, 1, 1, CellHasPickup, false);
    Box* box = Add<Box>('#', 6, 5, 2, 2, 0x1803, true);
    box->hiddenPickups[0] = 0;
    box->hiddenPickups[2] = 1;
    // Pushed two cells toward +x before it breaks: it reveals around its new place.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) levelGrid[6 + i][5 + j] = LevelCell{};
    box->cellX = 8;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            levelGrid[8 + i][5 + j].flags = box->cellFlags;
            levelGrid[8 + i][5 + j].movableIndex = 2;
        }
    box->Destroy();
    EXPECT_EQ(levelGrid[8][5].flags, 0);
    EXPECT_EQ(levelGrid[9][5].flags, CellHasObject | CellHasPickup);
    EXPECT_EQ(levelGrid[9][5].objectIndex, 0);
    EXPECT_EQ(levelGrid[8][6].flags, CellHasObject | CellHasPickup);
    EXPECT_EQ(levelGrid[8][6].objectIndex, 1);
    EXPECT_EQ(levelGrid[9][6].flags, 0);
    EXPECT_EQ(key->cellX, 9);
    EXPECT_FLOAT_EQ(key->position.x, 9.5f * 5.0f - 50.0f);
    EXPECT_FLOAT_EQ(key->position.y, 5.5f * 5.0f - 50.0f);
    EXPECT_FLOAT_EQ(battery->world.m41, 8.5f * 5.0f - 50.0f);

    // Broken again (a second blast reaching its old index): nothing is revealed twice.
    levelGrid[9][5].flags = 0;
    box->Destroy();
    EXPECT_EQ(levelGrid[9][5].flags, 0);
}

TEST_F(BoxTest, AnEmptyBoxLeavesItsCellsFreeAndAFlowerUnderItStays) {
    Add<LevelObject>('F', 11, 11, 1, 1, 0, false);  // the flower's own cell
    Box* box = Add<Box>('#', 10, 10, 2, 2, 0x1803, true);
    // The box has been pushed onto the flower: the flower keeps its object mark.
    levelGrid[11][11].flags |= CellHasObject;
    levelGrid[11][11].objectIndex = 0;
    box->Destroy();
    EXPECT_EQ(levelGrid[10][10].flags, 0);
    EXPECT_EQ(levelGrid[11][10].flags, 0);
    EXPECT_EQ(levelGrid[11][11].flags, CellHasObject);
    EXPECT_EQ(levelGrid[11][11].objectIndex, 0);
}

TEST_F(BoxTest, ABoxBrokenMidPushLeavesNoMarkAndEndsThePush) {
    // Broken while the hero pushes it toward +x: its marks still on the cells it leaves, or
    // already on the cells it enters. Either way none of its bits stay and the push ends.
    for (int moved : {0, 1}) {
        SCOPED_TRACE(moved);
        TearDown();
        LevelObject* key = Add<LevelObject>(0x6B, 7, 5, 1, 1, CellHasPickup, false);
        Box* box = Add<Box>('#', 6, 5, 2, 2, 0x1803, true);
        box->hiddenPickups[0] = 0;
        box->position = Vector3(7.0f * 5.0f - 50.0f, 6.0f * 5.0f - 50.0f, 0.0f);
        box->StartPush(Vector3(5.0f / 8.0f, 0.0f, 0.0f));
        for (int t = 0; t < 3; ++t) box->AdvancePush();
        if (moved) {
            for (int j = 0; j < 2; ++j) {
                levelGrid[6][5 + j] = LevelCell{};
                levelGrid[8][5 + j].flags = box->cellFlags;
                levelGrid[8][5 + j].movableIndex = 1;
            }
        }
        box->Destroy();
        for (int x = 4; x <= 10; ++x)
            for (int y = 3; y <= 8; ++y) {
                const LevelCell& c = levelGrid[x][y];
                EXPECT_FALSE((c.flags & CellHasMovable) && c.movableIndex == 1) << x << "," << y;
                EXPECT_EQ(c.flags & CellBlocksWalk, 0) << x << "," << y;
            }
        EXPECT_FALSE(box->moving);
        EXPECT_EQ(box->pushOffset.x, 0.0f);
        // The key comes back once, right of the cell the tick keeps for the box.
        EXPECT_EQ(key->cellX, box->cellX + 1);
        EXPECT_EQ(levelGrid[box->cellX + 1][5].flags, CellHasObject | CellHasPickup);
        EXPECT_EQ(box->hiddenPickups[0], -1);
    }
}

}  // namespace
