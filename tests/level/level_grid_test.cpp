/*
 * Checks how world positions map to grid cells and how the questions about a corner read the flags
 * of the four cells around it. The tests load no level: they write flags straight into the shared
 * levelGrid and call the queries on it. The fixture therefore empties the grid and sets a level of
 * 20 cells before a test, and empties it again with size 0 afterwards. A test that needs another
 * size calls UseSize itself, which also drops the flags written so far.
 */
#include "world/level/level_grid.h"

#include <gtest/gtest.h>

namespace {

class LevelGridTest : public ::testing::Test {
protected:
    void SetUp() override { UseSize(20); }
    void TearDown() override { UseSize(0); }

    // Keeps levelSize and levelHalfExtent in step, since positions are converted with the half
    // extent: 20 cells of 5 units give 50, so the level spans -50 to 50.
    static void UseSize(int size) {
        ClearLevelGrid();
        levelSize = size;
        levelHalfExtent = float(size) * kCellSize / 2.0f;
    }

    // Sets the flags of the four cells of corner (x, y): (x-1, y-1), (x, y-1), (x-1, y), (x, y).
    static void SetBlock(int x, int y, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        // The grid is indexed [x][y], column first. Both coordinates must be at least 1, or x - 1
        // or y - 1 would index before the array.
        levelGrid[x - 1][y - 1].flags = a;
        levelGrid[x][y - 1].flags = b;
        levelGrid[x - 1][y].flags = c;
        levelGrid[x][y].flags = d;
    }
};

TEST_F(LevelGridTest, MasksHaveTheirSharedValues) {
    // 0x652 contains both bits of 0x12, so whatever blocks the hero blocks monsters too.
    EXPECT_EQ(kMonsterBlockMask, 0x652);
    EXPECT_EQ(kHeroBlockMask, 0x12);
    EXPECT_EQ(sizeof(levelGrid) / sizeof(LevelCell), 128u * 128u);
}

TEST_F(LevelGridTest, WorldToCellOnAndPastAGridLine) {
    // Grid line 7 lies at 7 x 5 - 50 = -15; lines are exact on both branches and a position
    // 0.1 past one floors to it for non-negative directions and ceils to the next otherwise.
    struct Case {
        float position, direction;
        int expected;
    };
    // At -14.9 the grid coordinate is (-14.9 + 50) / 5 = 7.02, which floors to 7 and ceils to 8;
    // at -15.1 it is 6.98, giving 6 and 7.
    const Case cases[] = {
        {-15.0f, 1.0f, 7},  {-15.0f, -1.0f, 7}, {-15.0f, 0.0f, 7},  {-14.9f, 1.0f, 7},
        {-14.9f, 0.0f, 7},  {-14.9f, -1.0f, 8}, {-15.1f, -1.0f, 7}, {-15.1f, 1.0f, 6},
        {0.0f, 1.0f, 10},   {0.0f, -1.0f, 10},  {-50.0f, 1.0f, 0},  {49.9f, 1.0f, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " direction " << c.direction);
        int x = -99, y = -99;
        WorldToCell(&x, &y, Vector3(c.position, 0.0f, 0.0f), Vector3(c.direction, 0.0f, 0.0f));
        EXPECT_EQ(x, c.expected);
        EXPECT_EQ(y, 10);
        WorldToCell(&x, &y, Vector3(0.0f, c.position, 0.0f), Vector3(0.0f, c.direction, 0.0f));
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, c.expected);
    }
}

TEST_F(LevelGridTest, IsCornerAllNeedsTheBitInEveryCell) {
    SetBlock(5, 5, CellLaserBeam, CellLaserBeam, CellLaserBeam, 0);
    EXPECT_FALSE(IsCornerAll(5, 5, CellLaserBeam));
    SetBlock(5, 5, CellLaserBeam, CellLaserBeam | CellBlocksWalk, CellLaserBeam, CellLaserBeam);
    EXPECT_TRUE(IsCornerAll(5, 5, CellLaserBeam));
    EXPECT_FALSE(IsCornerAll(5, 5, CellBlocksWalk));

    // With a mask of two bits, one bit common to all four cells is enough. Two cells with one bit
    // and two with the other share none, although each cell matches the mask.
    const uint16_t twoBits = CellBlocksShots | CellBlocksWalk;
    SetBlock(5, 5, CellBlocksWalk, CellBlocksWalk, CellBlocksWalk, CellBlocksWalk);
    EXPECT_TRUE(IsCornerAll(5, 5, twoBits));
    SetBlock(5, 5, CellBlocksShots, CellBlocksShots, CellBlocksWalk, CellBlocksWalk);
    EXPECT_FALSE(IsCornerAll(5, 5, twoBits));
}

TEST_F(LevelGridTest, OpenAndClearQueriesReadTheirMasks) {
    struct Case {
        uint16_t flag;
        bool monsters, hero;
    };
    const Case cases[] = {
        {0, true, true},
        {CellBlocksShots, true, true},
        {CellBlocksWalk, false, false},
        {CellHasMonster, false, false},
        {CellHasHero, true, true},
        {CellHasBomb, false, true},
        {CellHasPickup, false, true},
        {CellLaserBeam, false, true},
        {CellNearBomb, true, true},
        {CellHasObject, true, true},
    };
    for (const Case& c : cases) {
        for (int cell = 0; cell < 4; ++cell) {
            SCOPED_TRACE(testing::Message() << "flag " << c.flag << " in cell " << cell);
            SetBlock(8, 9, 0, 0, 0, 0);
            // Cells 0 to 3 become (7, 8), (8, 8), (7, 9) and (8, 9), the block of corner (8, 9),
            // so one flagged cell must decide wherever it lies.
            levelGrid[7 + cell % 2][8 + cell / 2].flags = c.flag;
            EXPECT_EQ(IsCornerOpenForMonsters(8, 9), c.monsters);
            EXPECT_EQ(IsCornerOpenForHero(8, 9), c.hero);
            EXPECT_EQ(IsCornerClear(8, 9, c.flag), c.flag == 0);
        }
    }
}

TEST_F(LevelGridTest, StaleIndexUnderNoFlagCountsAsEmpty) {
    // Cell (4, 4) belongs to the block of corner (5, 5). The flags alone say whether an index
    // means anything.
    levelGrid[4][4].objectIndex = 17;
    levelGrid[4][4].movableIndex = 3;
    levelGrid[4][4].creatureIndex = 2;
    EXPECT_TRUE(IsCornerOpenForMonsters(5, 5));
    EXPECT_TRUE(IsCornerOpenForHero(5, 5));
    EXPECT_TRUE(IsCornerClear(5, 5, 0xFFFF));
    EXPECT_FALSE(IsCornerAll(5, 5, 0xFFFF));
}

TEST_F(LevelGridTest, CornersWhoseBlockLeavesTheLevelReadBlocked) {
    // Every cell is empty, so only the bounds decide. Corners 1..W-1 have their whole block
    // inside; 0 and W reach one cell out, -1 and 128 further.
    for (int size : {20, 128}) {
        // At size 20, corner 20 still lies within the 128-cell array, so its refusal must come
        // from levelSize.
        UseSize(size);
        levelGrid[0][0].flags = CellLaserBeam;  // would make IsCornerAll true were it read alone
        for (int corner : {-1, 0, size, 128, 1000, -1000}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " corner " << corner);
            EXPECT_FALSE(IsCornerOpenForMonsters(corner, 5));
            EXPECT_FALSE(IsCornerOpenForHero(5, corner));
            // Mask 0 is clear on a corner inside the level, so false here comes from the bounds.
            EXPECT_FALSE(IsCornerClear(corner, corner, 0));
            EXPECT_FALSE(IsCornerAll(corner, 5, 0xFFFF));
        }
        // The hero's query is used because the beam left in cell (0, 0) would close this corner to
        // monsters.
        EXPECT_TRUE(IsCornerOpenForHero(1, 1));
        EXPECT_TRUE(IsCornerOpenForHero(size - 1, size - 1));
    }
    UseSize(128);
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 128; ++y) levelGrid[x][y].flags = CellLaserBeam;
    // Corner 127 reads cells 126 and 127, the last of the array; corner 128 would read column 128,
    // past its end.
    EXPECT_TRUE(IsCornerAll(127, 127, CellLaserBeam));
    EXPECT_FALSE(IsCornerAll(128, 127, CellLaserBeam));
}

}  // namespace
