// The level object base: reset, the active list, shadow baking and sharing, pushing and
// taking an object off the grid.
#include <gtest/gtest.h>

#include "core/render/quads.h"
#include "tests/objects/objects_fixture.h"

namespace objects_test {
namespace {

TEST_F(ObjectsTest, ShadowSidePicksTheNearestPowerOfTwo) {
    struct Case {
        int target, side;
    };
    // A tie keeps the smaller side; 512 is the largest.
    const Case cases[] = {{0, 2}, {1, 2}, {3, 2}, {5, 4}, {6, 4}, {7, 8}, {15, 16}, {24, 16},
                          {25, 32}, {384, 256}, {385, 512}, {1000, 512}, {1024, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(ShadowTextureSide(c.target), c.side);
    }
}

TEST_F(ObjectsTest, OneMeshShadowWorkedByHand) {
    LevelObject* o = Place('$', 10, 12, 1, 1, 0, "tri.cgo", 0x0003);
    BakeLevelShadows();
    // eye = 500 x sun with z negated: yaw atan(0.3 / 0.4).
    EXPECT_NEAR(sunYaw, 36.869898f, 1e-3f);
    // slope 0.5, extent 5: size 7.5, offset 7.5 / 2 - 5, target 15 -> 16 x 16.
    EXPECT_NEAR(o->shadowOffset, -1.25f, 1e-3f);
    ASSERT_NE(o->shadowTexture, nullptr);
    EXPECT_STREQ(o->shadowTexture->name, "tri.cgo_shadow0");
    EXPECT_EQ(o->shadowTexture->width, 16);
    ASSERT_EQ(levelTextureCount, 1);
    EXPECT_EQ(levelTextures[0], o->shadowTexture);
    EXPECT_NEAR(o->shadowDecal.size.x, 0.94f * 7.5f, 1e-3f);
    EXPECT_NEAR(o->shadowDecal.size.y, 0.94f * 7.5f, 1e-3f);
    EXPECT_FLOAT_EQ(o->shadowDecal.uvOrigin.x, 0.03f);
    EXPECT_FLOAT_EQ(o->shadowDecal.uvSize.y, 0.94f);
    EXPECT_EQ(o->shadowDecal.texture, o->shadowTexture);
    // The decal's centre lies 1.25 units from the object along the sun's yaw, away from it.
    const Vector3 c = o->shadowDecal.world.GetTranslation();
    EXPECT_NEAR(c.x - o->position.x, -1.0f, 1e-3f);
    EXPECT_NEAR(c.y - o->position.y, -0.75f, 1e-3f);
    EXPECT_NEAR(o->shadowDecal.world.m11, 0.8f, 1e-4f);
    EXPECT_NEAR(o->shadowDecal.world.m12, 0.6f, 1e-4f);
    // The white clear, copied down and inverted: every pixel black, in either colour depth.
    D3DLOCKED_RECT locked{};
    D3DSURFACE_DESC desc{};
    o->shadowTexture->texture->GetLevelDesc(0, &desc);
    ASSERT_EQ(o->shadowTexture->texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const bool sixteen = desc.Format == D3DFMT_R5G6B5;
    int lit = 0;
    for (UINT y = 0; y < desc.Height; ++y) {
        const unsigned char* row = static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x) {
            const uint32_t colour = sixteen ? reinterpret_cast<const uint16_t*>(row)[x]
                                            : reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
            lit += colour != 0 ? 1 : 0;
        }
    }
    o->shadowTexture->texture->UnlockRect(0);
    EXPECT_EQ(lit, 0);
    // The scratch pair is gone; the object was reset after its bake.
    EXPECT_EQ(textureCache.Find("single_shadow"), nullptr);
    EXPECT_EQ(textureCache.Find("managed_shadow"), nullptr);
    EXPECT_EQ(shadowPassActive, 0);
    EXPECT_EQ(shadowBakeActive, 0);
    EXPECT_FLOAT_EQ(o->world.GetTranslation().x, o->position.x);
}

TEST_F(ObjectsTest, ShadowsAreSharedByModelAndQuarterTurns) {
    AddText("zabor01.cgo", CgoText({"nummeshes=1", "mesh0=tri.msh", "texture0=wood.jpg"}));
    AddText("zabor02.cgo", CgoText({"nummeshes=1", "mesh0=tri.msh", "texture0=wood.jpg"}));
    LevelObject* fenceA = Place('|', 1, 1, 1, 1, 180, "zabor01.cgo", 0x0002);
    LevelObject* fenceB = Place('|', 2, 1, 1, 1, 180, "zabor02.cgo", 0x0002);
    LevelObject* fenceDown = Place('|', 3, 1, 1, 1, -90, "zabor01.cgo", 0x0002);
    LevelObject* at0 = Place('@', 1, 5, 1, 1, 0, "tri.cgo", 0x1803);
    LevelObject* at180 = Place('@', 2, 5, 1, 1, 180, "tri.cgo", 0x1803);
    LevelObject* oddA = Place('B', 1, 8, 1, 1, 37.5f, "tri.cgo", 0);
    LevelObject* oddB = Place('B', 2, 8, 1, 1, -121.0f, "tri.cgo", 0);
    BakeLevelShadows();
    // Fences share by the fixed name whatever their model; a turned fence bakes its own.
    ASSERT_NE(fenceA->shadowTexture, nullptr);
    EXPECT_STREQ(fenceA->shadowTexture->name, "zabor_shadow2");
    EXPECT_EQ(fenceB->shadowTexture, fenceA->shadowTexture);
    ASSERT_NE(fenceDown->shadowTexture, nullptr);
    EXPECT_STREQ(fenceDown->shadowTexture->name, "zabor_shadow3");
    // 0 and 180 degrees are two bakes; angles off the quarter turns share turn 0's.
    EXPECT_NE(at0->shadowTexture, at180->shadowTexture);
    EXPECT_STREQ(at180->shadowTexture->name, "tri.cgo_shadow2");
    EXPECT_EQ(oddA->shadowTexture, at0->shadowTexture);
    EXPECT_EQ(oddB->shadowTexture, at0->shadowTexture);
    EXPECT_EQ(levelTextureCount, 4);
}

TEST_F(ObjectsTest, LocksAndEmptyModelsBakeNothingButAreReset) {
    LevelObject* lock = Place('z', 4, 4, 4, 1, 0, "zamok.cgo", 0x5803);
    LevelObject* empty = Place('$', 9, 9, 1, 1, 0, "empty.cgo", 0x0003);
    BakeLevelShadows();
    EXPECT_EQ(lock->shadowTexture, nullptr);
    EXPECT_EQ(empty->shadowTexture, nullptr);
    EXPECT_EQ(levelTextureCount, 0);
    ASSERT_NE(lock->partMatrices, nullptr);
    EXPECT_EQ(lock->meshTransforms[4], &lock->partMatrices[4]);
    ResetD3D8Counters();
    empty->DrawShadow();
    EXPECT_EQ(d3d8Counters.drawCalls, 0);
}

TEST_F(ObjectsTest, SunStraightAlongYStillGivesAFiniteYaw) {
    sunDirection = Vector3(0.0f, 0.3f, -1.0f);
    LevelObject* o = Place('$', 10, 12, 1, 1, 0, "tri.cgo", 0x0003);
    BakeLevelShadows();
    EXPECT_TRUE(std::isfinite(sunYaw));
    EXPECT_NEAR(sunYaw, 90.0f, 1e-3f);
    EXPECT_TRUE(std::isfinite(o->shadowDecal.world.m41));
    EXPECT_NE(o->shadowTexture, nullptr);
}

TEST_F(ObjectsTest, ATextureThatCannotBeMadeLeavesNoShadow) {
    struct Case {
        const char* what;
        int texturesBeforeFailure;  // counted from the bake's first texture
    };
    // 0: the first scratch texture fails; 1: the second; 2: the shadow itself.
    const Case cases[] = {{"render-target scratch", 0}, {"managed scratch", 1}, {"shadow", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelObject* o = Place('$', 10, 12, 1, 1, 0, "tri.cgo", 0x0003);
        const int texturesBefore = textureCache.Count();
        nullD3D8.texturesBeforeFailure = c.texturesBeforeFailure;
        testing::internal::CaptureStderr();
        SetRandomState(0);
        BakeLevelShadows();
        const std::string err = testing::internal::GetCapturedStderr();
        nullD3D8.texturesBeforeFailure = -1;
        EXPECT_NE(err.find("Couldn't create texture"), std::string::npos);
        EXPECT_EQ(o->shadowTexture, nullptr);
        EXPECT_EQ(levelTextureCount, 0);
        EXPECT_EQ(textureCache.Count(), texturesBefore);
        // Still reset (its phase drawn), and its shadow draws nothing.
        SetRandomState(0);
        EXPECT_EQ(o->phase, RandomInt(10000));
        ResetD3D8Counters();
        o->DrawShadow();
        EXPECT_EQ(d3d8Counters.drawCalls, 0);
        delete o;
        levelObjectCount = 0;
    }
}

TEST_F(ObjectsTest, ResetPlacesTheObjectAndDrawsItsPhase) {
    LevelObject* o = Place('$', 3, 4, 1, 1, 90, "tri.cgo", 0x0003);
    o->pushOffset = Vector3(0.5f, 0, 0);
    o->moving = o->activated = o->knocked = true;
    o->swayTimer = o->burnTimer = o->wobblePhase = o->activeTime = 7.0f;
    SetRandomState(0);
    o->Reset();
    SetRandomState(0);
    EXPECT_EQ(o->phase, RandomInt(10000));
    EXPECT_FLOAT_EQ(o->world.m41, o->position.x);
    EXPECT_FLOAT_EQ(o->world.m42, o->position.y);
    EXPECT_NEAR(o->world.m12, 1.0f, 1e-6f);  // turned 90 degrees
    EXPECT_FALSE(o->moving);
    EXPECT_FLOAT_EQ(o->pushOffset.x, 0.0f);
    EXPECT_EQ(o->swayTimer + o->burnTimer + o->wobblePhase + o->activeTime, 0.0f);
    EXPECT_TRUE(o->activated);  // left as it was
    EXPECT_TRUE(o->knocked);
    EXPECT_EQ(o->partMatrices, nullptr);
}

TEST_F(ObjectsTest, ALockMakesItsPartMatricesOnceAndFreesOnlyThose) {
    CgoObject* model = static_cast<CgoObject*>(geomObjectLibrary.GetOrLoad("zamok.cgo"));
    Matrix shared;
    model->meshTransforms[6] = &shared;  // a template slot beyond the lock's parts
    LevelObject* lock = Place('z', 4, 4, 4, 1, 0, "zamok.cgo", 0x5803);
    lock->Reset();
    Matrix* parts = lock->partMatrices;
    ASSERT_NE(parts, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lock->meshTransforms[i], &parts[i]);
    parts[1].SetRotationZ(40);
    lock->Reset();
    EXPECT_EQ(lock->partMatrices, parts);  // reused, and back to identity
    EXPECT_FLOAT_EQ(parts[1].m12, 0.0f);
    EXPECT_EQ(lock->meshTransforms[6], &shared);
    // Deleting the lock frees its own matrices only (ASan would catch the shared one).
    delete lock;
    levelObjectCount = 0;
    model->meshTransforms[6] = nullptr;
}

// A kind that counts its ticks, standing in for a laser behind a lock.
class CountingObject : public LevelObject {
public:
    void UpdateActive() override {
        ++updates;
        LevelObject::UpdateActive();
    }
    int updates = 0;
};

TEST_F(ObjectsTest, ActivationListsAnObjectOnce) {
    LevelObject* o = Place('$', 1, 1, 1, 1, 0, "tri.cgo", 0x0003);
    o->Activate();
    o->Activate();
    EXPECT_TRUE(o->activated);
    ASSERT_EQ(activeObjectCount, 1);
    EXPECT_EQ(activeObjects[0], o);
}

TEST_F(ObjectsTest, AFullListDropsThe128thButItStaysActivated) {
    for (int i = 0; i < kMaxActiveObjects; ++i) Place('$', i % 30, i / 30, 1, 1, 0, "tri.cgo", 3)->Activate();
    CountingObject* late = Place<CountingObject>('$', 35, 35, 1, 1, 0, "tri.cgo", 3);
    late->Activate();
    EXPECT_TRUE(late->activated);
    EXPECT_EQ(activeObjectCount, kMaxActiveObjects);
    UpdateActiveObjects();
    EXPECT_EQ(late->updates, 0);
    EXPECT_FLOAT_EQ(activeObjects[126]->activeTime, 33.0f);
}

TEST_F(ObjectsTest, ALockLeavingTheListDoesNotCostTheNextOneItsTick) {
    LevelObject* lock = Place('z', 4, 4, 4, 1, 0, "zamok.cgo", 0x5803);
    lock->Reset();
    CountingObject* laser = Place<CountingObject>('L', 10, 10, 2, 2, 0, "tri.cgo", 0x5003);
    CountingObject* other = Place<CountingObject>('L', 14, 10, 2, 2, 0, "tri.cgo", 0x5003);
    lock->Activate();
    laser->Activate();
    other->Activate();
    lock->activeTime = 3201.0f;  // opens fully this tick
    beamRequestCount = 5;
    UpdateActiveObjects();
    EXPECT_EQ(beamRequestCount, 0);  // cleared before the pass
    EXPECT_EQ(laser->updates, 1);
    EXPECT_EQ(other->updates, 1);
    ASSERT_EQ(activeObjectCount, 2);
    EXPECT_EQ(activeObjects[0], laser);
    EXPECT_EQ(activeObjects[1], other);
    EXPECT_TRUE(lock->activated);
}

TEST_F(ObjectsTest, RemovingKeepsTheOrderAndIgnoresStrangers) {
    LevelObject* o[4];
    for (int i = 0; i < 4; ++i) {
        o[i] = Place('$', i, 0, 1, 1, 0, "tri.cgo", 3);
        AddActiveObject(o[i]);
    }
    LevelObject* stranger = Place('$', 9, 0, 1, 1, 0, "tri.cgo", 3);
    RemoveActiveObject(stranger);
    EXPECT_EQ(activeObjectCount, 4);
    RemoveActiveObject(o[1]);
    ASSERT_EQ(activeObjectCount, 3);
    EXPECT_EQ(activeObjects[0], o[0]);
    EXPECT_EQ(activeObjects[1], o[2]);
    EXPECT_EQ(activeObjects[2], o[3]);
}

TEST_F(ObjectsTest, PushingMovesPositionAndCellOnTicksOnly) {
    LevelObject* box = Place(0xC1, 6, 8, 2, 2, 0, "tri.cgo", 0x1803, 10);
    box->Reset();
    const Vector3 start = box->position;
    box->StartPush(Vector3(0.5f, 0, 0));
    EXPECT_TRUE(box->moving);
    // Frames only draw: position and cell stay, the world glides with the tick fraction.
    tickFraction = 0.5f;
    box->Update();
    box->Update();
    EXPECT_FLOAT_EQ(box->position.x, start.x);
    EXPECT_EQ(box->cellX, 6);
    EXPECT_TRUE(box->moving);
    EXPECT_FLOAT_EQ(box->world.m41, start.x + 0.25f);
    EXPECT_FLOAT_EQ(box->shadowDecal.world.m41 - box->world.m41, box->shadowDecal.world.m11 * box->shadowOffset);
    // Ten ticks cross one cell: the cell follows the centre.
    for (int i = 0; i < 9; ++i) box->AdvancePush();
    EXPECT_EQ(box->cellX, 6);
    box->FinishPush();
    EXPECT_FLOAT_EQ(box->position.x, start.x + 5.0f);
    EXPECT_EQ(box->cellX, 7);
    EXPECT_EQ(box->cellY, 8);
    EXPECT_FALSE(box->moving);
    EXPECT_FLOAT_EQ(box->pushOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(box->world.m41, box->position.x);
    box->Update();
    EXPECT_FLOAT_EQ(box->world.m41, box->position.x);
}

TEST_F(ObjectsTest, DestroyMidPushLeavesNoCellNamingTheObject) {
    LevelObject* other = Place('%', 9, 8, 2, 2, 0, "tri.cgo", 0x1803);
    LevelObject* barrel = Place(0xC1, 6, 8, 2, 2, 0, "tri.cgo", 0x1803, 10);
    barrel->Reset();
    const int index = 1;
    // The hero has pushed it half a cell: its marks moved one column ahead (7..8), the
    // column it left (6) still carries the hero's reservation, and the hero stands by it.
    for (int y = 8; y < 10; ++y) {
        levelGrid[6][y].flags = CellHasHero;
        levelGrid[8][y].flags = barrel->cellFlags;
        levelGrid[8][y].movableIndex = int16_t(index);
        levelGrid[9][y].flags |= CellBlocksWalk;
    }
    levelGrid[7][8].flags |= CellLaserBeam;
    barrel->StartPush(Vector3(0.5f, 0, 0));
    for (int i = 0; i < 5; ++i) barrel->AdvancePush();
    barrel->Destroy();
    for (int x = 0; x < kLevelGridSize; ++x)
        for (int y = 0; y < kLevelGridSize; ++y) {
            const LevelCell& c = levelGrid[x][y];
            EXPECT_FALSE((c.flags & CellHasMovable) && c.movableIndex == index) << x << ", " << y;
        }
    EXPECT_FALSE(barrel->moving);
    EXPECT_FLOAT_EQ(barrel->pushOffset.x, 0.0f);
    // Other bits and the other object's cells stay.
    EXPECT_EQ(levelGrid[6][8].flags, CellHasHero);
    EXPECT_EQ(levelGrid[7][8].flags, CellLaserBeam);
    EXPECT_EQ(levelGrid[9][8].flags, other->cellFlags | CellBlocksWalk);
    EXPECT_EQ(levelGrid[9][8].movableIndex, 0);
    (void)other;
}

}  // namespace
}  // namespace objects_test
