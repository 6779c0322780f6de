// The hero pushing boxes: what lets a push start, how box and hero land, the level's edge,
// objects that share a movable's index, the cells a running push keeps, and a box that
// goes while it is pushed.
#include <gtest/gtest.h>

#include "core/input/input.h"
#include "tests/creatures/creature_fixture.h"
#include "world/creatures/directions.h"
#include "world/objects/level_object.h"

namespace creature_test {
namespace {

class HeroPushTest : public CreatureTest {
protected:
    // Hero at corner (5, 8) facing +x, a box on cells (6..7, 7..8) in front of him.
    LevelObject* BoxAhead() {
        PlaceHero(5, 8, 0);
        hero.FaceDirection(0);
        return AddBox(6, 7);
    }
    // Ticks with `word` until the push starts; false when it does not within n ticks.
    static bool PushWithin(int n, uint16_t word) {
        for (int t = 0; t < n; ++t) {
            Tick(word);
            if (hero.pushing) return true;
        }
        return false;
    }
};

TEST_F(HeroPushTest, BoxWithFreeFarCellsMovesOneCellAndBothLandExactly) {
    LevelObject* box = BoxAhead();
    const Vector3 start = box->position;
    ASSERT_TRUE(PushWithin(5, InputRight));
    EXPECT_EQ(hero.state, HeroPush);
    EXPECT_EQ(SoundCount("push.ogg"), 1);
    EXPECT_TRUE(box->moving);
    // The pair the box moves into is kept blocked while it travels.
    EXPECT_TRUE(levelGrid[8][7].flags & CellBlocksWalk);
    EXPECT_TRUE(levelGrid[8][8].flags & CellBlocksWalk);
    // Keys released mid-push: the box finishes its cell, both land one tick after the corner.
    Tick(InputRight);
    Tick(InputRight);
    for (int t = 0; t < 20 && (hero.pushing || box->moving); ++t) Tick(0);
    EXPECT_FALSE(hero.pushing);
    EXPECT_FALSE(box->moving);
    EXPECT_EQ(box->position.x, start.x + 5.0f);
    EXPECT_EQ(box->position.y, start.y);
    EXPECT_EQ(hero.position.x, Corner(6, 8).x);
    EXPECT_EQ(hero.position.y, Corner(6, 8).y);
    EXPECT_EQ(box->cellX, 7);
    const int boxIndex = 0;
    for (int x = 7; x <= 8; ++x)
        for (int y = 7; y <= 8; ++y) {
            SCOPED_TRACE(x * 100 + y);
            EXPECT_TRUE(levelGrid[x][y].flags & CellHasMovable);
            EXPECT_EQ(levelGrid[x][y].movableIndex, boxIndex);
        }
    EXPECT_FALSE(levelGrid[6][7].flags & (CellHasMovable | CellBlocksWalk));
    EXPECT_FALSE(levelGrid[9][7].flags & CellBlocksWalk);
    EXPECT_FALSE(levelGrid[9][8].flags & CellBlocksWalk);
}

TEST_F(HeroPushTest, TakenFarCellsKeepTheBoxWhereItIs) {
    struct Case {
        const char* what;
        uint16_t flags;  // on the far cells (8, 7) and (8, 8)
        bool secondBox;
    };
    const Case cases[] = {{"wall", CellBlocksWalk, false},
                          {"monster", CellHasMonster, false},
                          {"pickup", CellHasPickup, false},
                          {"box behind", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        LevelObject* box = BoxAhead();
        if (c.secondBox)
            AddBox(8, 7);
        else
            Wall(8, c.what[0] == 'p' ? 7 : 8, c.flags);
        const Vector3 start = box->position;
        EXPECT_FALSE(PushWithin(15, InputRight));
        EXPECT_EQ(hero.state, HeroPush);
        EXPECT_EQ(hero.velocity.x, 0.0f);
        EXPECT_EQ(box->position.x, start.x);
        EXPECT_FALSE(box->moving);
        TearDown();
    }
}

TEST_F(HeroPushTest, PushRunningOnKeepsTheNextPairBlockedAndMonstersOff) {
    LevelObject* box = BoxAhead();
    TestMonster* m = AddMonster(11, 4, 2, true);  // walks +y across the box's way at x = 10..11
    (void)m;
    ASSERT_TRUE(PushWithin(5, InputRight));
    int maxX = box->cellX;
    for (int t = 0; t < 40; ++t) {
        Tick(InputRight);
        maxX = box->cellX > maxX ? box->cellX : maxX;
        if (!hero.pushing) break;
        if (hero.pushReservedSet) {
            // The cells the box moves into next are blocked for walking.
            for (const auto& c : hero.pushReserved) ASSERT_TRUE(levelGrid[c[0]][c[1]].flags & CellBlocksWalk) << t;
        }
        // The box never shares a cell with the monster.
        for (int x = box->cellX; x < box->cellX + 2; ++x)
            for (int y = box->cellY; y < box->cellY + 2; ++y)
                ASSERT_FALSE(levelGrid[x][y].flags & CellHasMonster) << t;
    }
    EXPECT_GE(maxX, 8);
}

TEST_F(HeroPushTest, BoxesAtTheBorderStayInsideOnEverySide) {
    // A box in the border ring, the hero pushing it outward: cells past the level read as
    // blocked, so nothing moves and nothing is read outside the grid.
    struct Case {
        int w;
        int boxX, boxY;  // top-left cell
        int heroX, heroY, facing;
    };
    const Case cases[] = {
        {16, 0, 7, 3, 8, 4},      // -x
        {16, 14, 7, 13, 8, 0},    // +x
        {16, 7, 0, 8, 3, 6},      // -y
        {16, 7, 14, 8, 13, 2},    // +y
        {128, 126, 60, 125, 61, 0},  // +x on a level as wide as the grid
        {128, 60, 126, 61, 125, 2},  // +y on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxX * 1000 + c.boxY);
        SetUp();
        MakeLevel(c.w);
        LevelObject* box = AddBox(c.boxX, c.boxY);
        PlaceHero(c.heroX, c.heroY, c.facing);
        hero.FaceDirection(c.facing);
        const Vector3 start = box->position;
        const uint16_t word = c.facing == 0 ? InputRight : c.facing == 4 ? InputLeft : c.facing == 2 ? InputDown : InputUp;
        for (int t = 0; t < 20; ++t) Tick(word);
        EXPECT_FALSE(hero.pushing);
        EXPECT_EQ(box->position.x, start.x);
        EXPECT_EQ(box->position.y, start.y);
        TearDown();
    }
}

TEST_F(HeroPushTest, ObjectCarryingAMovablesIndexUnflaggedIsNotPushed) {
    // A barrel on cells (6..7, 5..6) whose lower-left cell a gate took: the cell keeps the
    // barrel's movable index under the gate's flags, without CellHasMovable. Pushed from
    // below (toward -y), the barrel must stay and the gate's cell keep its flags.
    LevelObject* barrel = AddObject('b', 6, 5, 2, 2, CellBlocksWalk | CellBlocksShots | CellSurface | CellHasMovable);
    const uint16_t gateFlags = CellBlocksWalk | CellBlocksShots | CellSurface | CellHasObject;
    LevelCell& seam = levelGrid[6][6];
    seam.flags = gateFlags;
    seam.objectIndex = 1;
    PlaceHero(7, 8, 6);
    hero.FaceDirection(6);
    const Vector3 start = barrel->position;
    EXPECT_FALSE(PushWithin(15, InputUp));
    EXPECT_EQ(hero.state, HeroPush);
    EXPECT_EQ(barrel->position.y, start.y);
    EXPECT_EQ(seam.flags, gateFlags);
}

TEST_F(HeroPushTest, BoxDestroyedMidPushLeavesNoCellBlocking) {
    for (int ticksIn : {2, 9, 10, 11}) {
        SCOPED_TRACE(ticksIn);
        SetUp();
        LevelObject* box = BoxAhead();
        ASSERT_TRUE(PushWithin(5, InputRight));
        Ticks(ticksIn, InputRight);
        box->RemoveFromGrid();
        Tick(InputRight);
        EXPECT_FALSE(hero.pushing);
        EXPECT_FALSE(hero.pushFinishing);
        Ticks(8, 0);
        for (int x = 1; x < 15; ++x)
            for (int y = 1; y < 15; ++y) ASSERT_FALSE(levelGrid[x][y].flags & CellBlocksWalk) << x << "," << y;
        EXPECT_EQ(hero.state, HeroStand);
        TearDown();
    }
}

}  // namespace
}  // namespace creature_test
