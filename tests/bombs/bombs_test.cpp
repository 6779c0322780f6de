// Bombs and blasts on small hand-made grids, null device: fuses, stocks, placement rules,
// triggers, the heat field, chains, damage, breakage, debris and the explosion light.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "platform/d3d8/d3d8.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace {

// An object that counts how often it breaks.
class CountingObject : public LevelObject {
public:
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

// Shared state is global: the grid, bomb pool, heat field, hero and object list all outlive a
// test. SetUp puts the ones used here into a known state, and several tests call it again between
// cases to start afresh. It leaves levelObjectCount and owned alone, so the tests that repeat it
// add no objects.
class BombTest : public testing::Test {
protected:
    void SetUp() override {
        InitMathTables();
        tickMs = 33;
        frameTimeMs = 16.0f;
        tickFraction = 0.0f;
        UseLevel(20);
        ResetBombs();
        ResetExplosions();
        hero.bombs[BombTimed] = hero.bombs[BombRadio] = hero.bombs[BombGrenade] = 5;
        hero.health = 100.0f;
        // The level spans -50 to 50 units, so this position lies outside it. Tests that hurt the
        // hero mark cells with CellHasHero instead, since heat finds him through the grid.
        hero.position = Vector3(1000.0f, 1000.0f, 0.0f);
        SetRandomState(0);
    }
    void TearDown() override {
        for (CountingObject* o : owned) delete o;
        // The entries in levelObjects now dangle, so the count must drop to 0 before other code
        // walks the list.
        levelObjectCount = 0;
        ClearLevelGrid();
    }

    // An empty W x W level with its border ring.
    static void UseLevel(int w) {
        ClearLevelGrid();
        levelSize = w;
        // Cells are 5 units wide and the level is centred on the origin: 20 cells give a half
        // extent of 50.
        levelHalfExtent = float(w) * 2.5f;
        for (int i = 0; i < w; ++i) {
            levelGrid[i][0].flags |= CellBlocksShots | CellBlocksWalk;
            levelGrid[0][i].flags |= CellBlocksShots | CellBlocksWalk;
            levelGrid[i][w - 1].flags |= CellBlocksShots | CellBlocksWalk;
            levelGrid[w - 1][i].flags |= CellBlocksShots | CellBlocksWalk;
        }
    }

    // One tick of what bombs and blasts do, in the game's order.
    static void Tick() {
        // Bombs go first, so the heat of a blast started on this tick is already spread and cooled
        // once by the UpdateExplosions that follows.
        TickBombs();
        UpdateExplosions();
    }

    // Lists one object and points all its cells at the same index, through the movable pair or the
    // object pair of flag and index. Heat summed over several cells therefore reaches a single
    // object. The fixture keeps ownership; callers must not delete the result.
    CountingObject* AddObject(uint8_t hitLimit, std::vector<std::pair<int, int>> cells, bool movable) {
        CountingObject* o = new CountingObject();
        owned.push_back(o);
        o->hitLimit = hitLimit;
        const int index = levelObjectCount++;
        levelObjects[index] = o;
        for (auto [x, y] : cells) {
            LevelCell& c = levelGrid[x][y];
            if (movable) {
                c.flags |= CellHasMovable;
                c.movableIndex = int16_t(index);
            } else {
                c.flags |= CellHasObject;
                c.objectIndex = int16_t(index);
            }
        }
        return o;
    }

    std::vector<CountingObject*> owned;
};

// Compares the bomb's corner cell, the one given to PlaceBomb, not the other three cells of its
// block.
Bomb* LiveBombAt(int cellX, int cellY) {
    for (Bomb& b : bombPool)
        if (b.active && b.cellX == cellX && b.cellY == cellY) return &b;
    return nullptr;
}

// Ticks until the bomb's slot goes inactive; the number of TickBombs calls, 0 if never.
int TicksUntilExplosion(const Bomb& b, int limit) {
    for (int t = 1; t <= limit; ++t) {
        TickBombs();
        if (!b.active) return t;
    }
    return 0;
}

// With 33 ms ticks, 84 ticks make 2772 ms and 85 make 2805; 43 make 1419 and 8485 make 280005. A
// change of tickMs would move all three expected ticks.
TEST_F(BombTest, FusesEndOnTheirTickAndStocksFallWhenTheKindSays) {
    struct Case { int kind; int tick; int timed, radio, grenade; } cases[] = {
        {BombTimed, 85, 4, 5, 5}, {BombGrenade, 43, 5, 5, 4}, {BombRadio, 8485, 5, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh pool makes the next bomb take slot 0, and the stocks return to 5 for each kind.
        SetUp();
        UseLevel(128);
        const Vector3 v = c.kind == BombGrenade ? Vector3(1, 0, 0) : Vector3();
        ASSERT_TRUE(PlaceBomb(20, 64, v, c.kind));
        // A reference to the slot, not a copy: the position is read again after the bomb has gone
        // inactive.
        Bomb& b = bombPool[0];
        const float startX = b.position.x;
        if (c.kind == BombRadio) EXPECT_EQ(hero.bombs[BombRadio], 5);  // taken only when it goes off
        EXPECT_EQ(TicksUntilExplosion(b, 9000), c.tick);
        EXPECT_EQ(hero.bombs[BombTimed], c.timed);
        EXPECT_EQ(hero.bombs[BombRadio], c.radio);
        EXPECT_EQ(hero.bombs[BombGrenade], c.grenade);
        // 43 ticks at 1.5 units each make 64.5 units, or 12.9 cells. The wide level keeps the
        // border out of that path, so the fuse ends the flight.
        if (c.kind == BombGrenade) EXPECT_FLOAT_EQ(b.position.x - startX, 64.5f);
        EXPECT_EQ(explosionShake, 1.0f);
        // A bomb placed at corner (x, y) covers cells x-1..x by y-1..y, so (19, 63) belongs to the
        // starting block. For the grenade this also shows that no mark stays behind where it was
        // thrown.
        EXPECT_EQ(levelGrid[19][63].flags & (CellHasBomb | CellNearBomb), 0);
    }
}

TEST_F(BombTest, ASecondRadioPressSetsTheLiveOneOffAtTheNextTickAndPlacesNothing) {
    ASSERT_TRUE(PlaceBomb(5, 5, Vector3(), BombRadio));
    // The press returns false although it has an effect: it arms the live bomb, which goes off
    // inside the next TickBombs. The stock stays at 5 until then.
    EXPECT_FALSE(PlaceBomb(10, 10, Vector3(), BombRadio));
    EXPECT_EQ(LiveBombAt(10, 10), nullptr);
    EXPECT_EQ(hero.bombs[BombRadio], 5);
    TickBombs();
    EXPECT_FALSE(bombPool[0].active);
    EXPECT_EQ(hero.bombs[BombRadio], 4);
    EXPECT_FALSE(DetonateRadioBomb());
}

TEST_F(BombTest, OneCornerTakesOneBomb) {
    ASSERT_TRUE(PlaceBomb(6, 6, Vector3(), BombTimed));
    EXPECT_FALSE(PlaceBomb(6, 6, Vector3(), BombTimed));
    EXPECT_FALSE(PlaceBomb(7, 7, Vector3(), BombTimed));  // shares cell (6, 6)
    // Corner (8, 6) covers columns 7..8, clear of columns 5..6 under the first bomb. Only the two
    // accepted bombs are paid for, which takes the stock from 5 to 3.
    EXPECT_TRUE(PlaceBomb(8, 6, Vector3(), BombTimed));
    EXPECT_EQ(hero.bombs[BombTimed], 3);
}

TEST_F(BombTest, FreeSlotsComeFirstAndAFullPoolReplacesWithItsMarks) {
    UseLevel(128);
    hero.bombs[BombTimed] = 100;
    ASSERT_TRUE(PlaceBomb(10, 10, Vector3(), BombRadio));
    // Twenty timed bombs, each gone before the next: the radio bomb keeps its slot.
    for (int i = 0; i < 20; ++i) {
        // Twenty placements exceed the sixteen slots, so a plain round robin would come back to
        // the radio bomb's slot. The whole loop lasts 20 x 85 = 1700 ticks, well short of that
        // bomb's 8485.
        ASSERT_TRUE(PlaceBomb(30 + 3 * (i % 10), 30 + 3 * (i / 10), Vector3(), BombTimed));
        for (int t = 0; t < 85; ++t) TickBombs();
    }
    ASSERT_NE(LiveBombAt(10, 10), nullptr);
    EXPECT_EQ(LiveBombAt(10, 10)->kind, BombRadio);

    // Sixteen live: the seventeenth replaces the slot bombNextSlot names and its marks go.
    ResetBombs();
    UseLevel(128);
    // Corners four cells apart leave two free columns between neighbouring blocks, so no placement
    // is refused for sharing a cell.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(PlaceBomb(10 + 4 * i, 10, Vector3(), BombTimed));
    const int slot = bombNextSlot;
    // Taken by value, because the next placement overwrites the slot and the old cell is needed to
    // check its marks.
    const Bomb old = bombPool[slot];
    ASSERT_TRUE(PlaceBomb(10, 100, Vector3(), BombTimed));
    EXPECT_EQ(bombPool[slot].cellY, 100);
    EXPECT_EQ(levelGrid[old.cellX][old.cellY].flags & (CellHasBomb | CellNearBomb), 0);
}

TEST_F(BombTest, AGrenadePassingAStillBombLeavesItsMarks) {
    UseLevel(40);
    ASSERT_TRUE(PlaceBomb(14, 12, Vector3(), BombTimed));
    // The grenade flies along rows 9..10, right beside the still bomb's rows 11..12. In 30 ticks
    // it covers 45 units, from corner 6 to about 15, and so passes the bomb before either fuse
    // ends.
    ASSERT_TRUE(PlaceBomb(6, 10, Vector3(1, 0, 0), BombGrenade));
    for (int t = 0; t < 30; ++t) {
        TickBombs();
        for (int x = 13; x <= 14; ++x)
            for (int y = 11; y <= 12; ++y) ASSERT_TRUE(levelGrid[x][y].flags & CellHasBomb) << "tick " << t;
    }
}

TEST_F(BombTest, GrenadesGoOffOnTheFirstTickTheirBlockTouchesATrigger) {
    const uint16_t triggers[] = {CellBlocksWalk, CellHasMonster, CellHasMovable, CellHasPickup};
    for (uint16_t flag : triggers) {
        SCOPED_TRACE(flag);
        SetUp();
        // Cell (9, 9) lies in row 9, one of the two rows (9 and 10) swept by the grenade's block.
        levelGrid[9][9].flags |= flag;
        ASSERT_TRUE(PlaceBomb(4, 10, Vector3(1, 0, 0), BombGrenade));
        int lastCorner = 0;
        while (bombPool[0].active) {
            // Read before the tick, so after the loop it holds the corner of the last tick on
            // which the grenade was still live. Ending at 8 and then 9 proves that it did not go
            // off a tick late.
            lastCorner = bombPool[0].cellX;
            TickBombs();
            // Keeps the fuse from passing for the trigger. The flight from corner 4 to 9 is 25
            // units, about 17 ticks or 561 ms.
            ASSERT_LT(bombPool[0].fuseElapsed, 1400);
        }
        EXPECT_EQ(bombPool[0].cellX, 9);  // its block reaches column 9
        EXPECT_EQ(lastCorner, 8);
    }
}

TEST_F(BombTest, ABeamOnAllFourCellsSetsABombOff) {
    for (int cells = 3; cells <= 4; ++cells) {
        SCOPED_TRACE(cells);
        SetUp();
        ASSERT_TRUE(PlaceBomb(8, 8, Vector3(), BombTimed));
        const int block[4][2] = {{7, 7}, {8, 7}, {7, 8}, {8, 8}};
        // The first round lights three cells of the block and must leave the bomb alone; the
        // second lights the fourth as well.
        for (int k = 0; k < cells; ++k) levelGrid[block[k][0]][block[k][1]].flags |= CellLaserBeam;
        TickBombs();
        EXPECT_EQ(bombPool[0].active != 0, cells == 3);
    }
}

TEST_F(BombTest, GrenadesIntoEachBorderStayInsideTheArray) {
    for (int w : {20, 128}) {
        const Vector3 directions[] = {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, -1, 0)};
        for (const Vector3& d : directions) {
            SCOPED_TRACE(w);
            SetUp();
            UseLevel(w);
            ASSERT_TRUE(PlaceBomb(w / 2, w / 2, d, BombGrenade));
            // Sixty ticks outlast the grenade's 43-tick fuse, so it is gone whether or not it met
            // a wall.
            for (int t = 0; t < 60; ++t) Tick();
            EXPECT_FALSE(bombPool[0].active);
            // For a level of 20, all cells from 20 to 127 in either direction must stay cold. A
            // level of 128 fills the array and leaves no such cells.
            for (int x = 0; x < 128; ++x)
                for (int y = 0; y < 128; ++y)
                    if (x >= w || y >= w) ASSERT_EQ(heatField[x][y], 0) << x << "," << y;
        }
    }
}

TEST_F(BombTest, APowerThreeBlastHeatsTheBlockTheArmEndsAndTheDiagonals) {
    StartBlast(10, 10, 3);
    int expected[20][20] = {};
    // The pattern is not symmetric: the block rises from 16 at (9, 9) to 18 at (10, 10), and the +
    // arms end one warmer than the - arms. The exact values pin this down.
    expected[9][9] = 16;
    expected[10][9] = 17;
    expected[9][10] = 17;
    expected[10][10] = 18;
    expected[8][9] = expected[8][10] = 7;    // -x
    expected[9][8] = expected[10][8] = 7;    // -y
    expected[11][9] = expected[11][10] = 8;  // +x
    expected[9][11] = expected[10][11] = 8;  // +y
    expected[8][8] = expected[8][11] = expected[11][8] = expected[11][11] = 9;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) EXPECT_EQ(heatField[x][y], expected[x][y]) << x << "," << y;
}

TEST_F(BombTest, ArmsReachPowerMinusOneCellsAndStopAtWalls) {
    // Reach is counted from the block's far side: toward -x from column 10 to 10 - 7 = 3, toward
    // +x from column 9 to 9 + 7 = 16.
    StartBlast(10, 10, 8);
    EXPECT_GT(heatField[3][10], 0);
    EXPECT_EQ(heatField[2][10], 0);
    EXPECT_GT(heatField[16][10], 0);
    EXPECT_EQ(heatField[17][10], 0);

    SetUp();
    // Each arm is two cells wide, and the wall stands in one lane only. Row 10 stops there, though
    // power 6 would carry it to column 14, while row 9 goes on.
    levelGrid[11][10].flags |= CellBlocksShots;
    StartBlast(10, 10, 6);
    EXPECT_EQ(heatField[11][10], 0);
    EXPECT_EQ(heatField[12][10], 0);
    EXPECT_GT(heatField[11][9], 0);
}

TEST_F(BombTest, UniformHeatFallsByAboutOneATick) {
    const int table[][2] = {{11, 10}, {10, 9}, {5, 4}, {2, 1}, {1, 0}};
    for (auto [v, next] : table) {
        SCOPED_TRACE(v);
        ResetExplosions();
        // With equal neighbours no heat flows in or out of cell (10, 10), so the change seen there
        // is the loss alone. Integer heat must still reach 0 from 1, or cells would stay warm for
        // good.
        for (int x = 1; x < 19; ++x)
            for (int y = 1; y < 19; ++y) heatField[x][y] = int16_t(v);
        UpdateExplosions();
        EXPECT_EQ(heatField[10][10], next);
    }
}

TEST_F(BombTest, ACellTurnedShotBlockingWhileWarmKeepsNoHeat) {
    StartBlast(10, 10, 6);
    UpdateExplosions();
    UpdateExplosions();
    ASSERT_GT(heatField[10][10], 0);
    levelGrid[10][10].flags |= CellBlocksShots;  // a pushed box arrives
    for (int t = 0; t < 3; ++t) UpdateExplosions();
    EXPECT_EQ(heatField[10][10], 0);
    // Both buffers are checked, as a value left in just one of them would mean the blocked cell
    // still holds heat.
    EXPECT_EQ(heatFieldNext[10][10], 0);
    for (int t = 0; t < 60; ++t) UpdateExplosions();
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) EXPECT_EQ(heatField[x][y], 0);
}

TEST_F(BombTest, ABombTwoCellsFromABlastGoesOffLongBeforeItsFuse) {
    ASSERT_TRUE(PlaceBomb(8, 10, Vector3(), BombTimed));
    for (int t = 0; t < 40; ++t) Tick();
    ASSERT_TRUE(PlaceBomb(10, 10, Vector3(), BombTimed));
    int first = 0, second = 0;
    // The second bomb was placed after 40 ticks, so its own fuse would end on tick 125. The loop
    // runs past that, and a missed chain then fails the bound of 93 rather than leaving second at
    // 0.
    for (int t = 41; t <= 140 && !second; ++t) {
        Tick();
        if (!first && !bombPool[0].active) first = t;
        if (!second && !bombPool[1].active) second = t;
    }
    EXPECT_EQ(first, 85);
    ASSERT_GT(second, 0);
    EXPECT_LT(second, first + 8);
}

TEST_F(BombTest, ALaterBombInPoolOrderSeesThisTicksBlast) {
    ASSERT_TRUE(PlaceBomb(8, 10, Vector3(), BombTimed));
    ASSERT_TRUE(PlaceBomb(10, 10, Vector3(), BombTimed));
    // Makes slot 0 go off on the next call. Slot 1 is visited later in that same call and must
    // already read the new heat, without an UpdateExplosions between.
    bombPool[0].fuseLength = 0;
    TickBombs();
    EXPECT_GT(bombPool[1].heat, 0);
}

TEST_F(BombTest, HeatHurtsFromSixteenAtTheHeroesCell) {
    for (int s : {15, 16}) {
        SCOPED_TRACE(s);
        SetUp();
        levelGrid[10][10].flags |= CellHasHero;
        // The cell's s is summed from its four side neighbours, of which only this one is warm. At
        // 16 the damage is the square root, 4, leaving 96; at 15 there is none.
        heatField[9][10] = int16_t(s);
        UpdateExplosions();
        EXPECT_FLOAT_EQ(hero.health, s == 15 ? 100.0f : 96.0f);
    }
}

TEST_F(BombTest, ObjectsBreakWhenTheirHotCellsSumsReachTheLimit) {
    // One cell at s = 9 against a limit of 10: stands. Two cells at 9: breaks.
    CountingObject* one = AddObject(10, {{5, 5}}, true);
    heatField[4][5] = 9;
    // Both cells count toward one object: 9 + 9 = 18 passes the limit of 10, where a single 9 does
    // not.
    CountingObject* two = AddObject(10, {{10, 5}, {10, 6}}, true);
    heatField[9][5] = 9;
    heatField[9][6] = 9;
    // Sums past 255 saturate: a box reaching 260 breaks, a 255 limit never does.
    CountingObject* big = AddObject(10, {{15, 5}, {15, 6}}, false);
    heatField[14][5] = 130;
    heatField[14][6] = 130;
    CountingObject* exit = AddObject(255, {{15, 10}, {15, 11}}, false);
    heatField[14][10] = 200;
    heatField[14][11] = 200;
    UpdateExplosions();
    EXPECT_EQ(one->destroyed, 0);
    EXPECT_EQ(two->destroyed, 1);
    EXPECT_EQ(big->destroyed, 1);
    EXPECT_EQ(exit->destroyed, 0);
    EXPECT_TRUE(exit->knocked);
    // The sum belongs to one update only and is back at 0 afterwards, so heat does not add up from
    // tick to tick.
    EXPECT_EQ(exit->hits, 0);
}

TEST_F(BombTest, ThreeHundredHotObjectsAllBreakInOneTick) {
    UseLevel(128);
    ResetExplosions();
    std::vector<CountingObject*> objects;
    for (int i = 0; i < 300; ++i) {
        // A spacing of three cells puts each warm cell beside exactly one object, which then gets
        // s = 20 against its limit of 10.
        const int x = 2 + 3 * (i % 40);
        const int y = 2 + 3 * (i / 40);
        objects.push_back(AddObject(10, {{x, y}}, false));
        heatField[x - 1][y] = 20;
    }
    UpdateExplosions();
    for (CountingObject* o : objects) EXPECT_EQ(o->destroyed, 1);
}

TEST_F(BombTest, DebrisDrawsItsNineNumbersInOrder) {
    heatField[10][10] = 16;
    heatField[10][11] = 9;
    heatField[10][9] = 4;
    heatField[9][10] = 25;
    heatField[11][10] = 1;
    SetRandomState(77);
    SpawnBlastDebris(10, 10);
    const int after = GetRandomState();
    SetRandomState(77);
    // Braced initialisers are evaluated left to right, so r[0] to r[3] match the order of the
    // draws. As function arguments they would have no fixed order.
    const float r[4] = {RandomFloat(0.0001f), RandomFloat(0.0001f), RandomFloat(0.0001f), RandomFloat(0.0001f)};
    const float vz = RandomFloat(0.002f) - 0.004f;
    const float angle = RandomSigned(100.0f);
    const float spin = RandomSigned(0.03f);
    const float a = RandomSigned(1.0f);
    const float b = RandomSigned(1.0f);
    EXPECT_EQ(GetRandomState(), after);
    const BlastDebris& d = blastDebris[0];
    // Debris flies away from the hotter side: 25 at -x against 1 at +x pushes it toward +x. The y
    // line does the same with 4 and 9, using the first two draws.
    EXPECT_FLOAT_EQ(d.velocity.x, FastSqrt(25) * r[2] - FastSqrt(1) * r[3]);
    EXPECT_FLOAT_EQ(d.velocity.y, FastSqrt(4) * r[1] - FastSqrt(9) * r[0]);
    EXPECT_FLOAT_EQ(d.velocity.z, vz);
    EXPECT_FLOAT_EQ(d.angle, angle);
    EXPECT_FLOAT_EQ(d.spin, spin);
    // 52.5 is the centre of cell 10, (10 + 0.5) x 5, before the half extent of 50 comes off. The
    // last draw goes to x and the one before it to y.
    EXPECT_FLOAT_EQ(d.position.x, 52.5f - 50.0f + b);
    EXPECT_FLOAT_EQ(d.position.y, 52.5f - 50.0f + a);
    EXPECT_FLOAT_EQ(d.size, FastSqrt(0.15f * 16) + 2.2f);
    EXPECT_EQ(d.heat, 16);
    EXPECT_EQ(nextBlastDebris, 1);
}

TEST_F(BombTest, DebrisLifeFollowsTheFourthRootOfItsHeat) {
    // With no heat the life is 0 from the start, a case where dividing by the lifetime would give
    // NaN.
    SpawnBlastDebris(5, 5);  // heat 0
    AnimateBlastDebris(0.0f);
    EXPECT_EQ(blastDebris[0].life, 0.0f);
    EXPECT_FALSE(std::isnan(blastDebris[0].position.x));

    ResetExplosions();
    heatField[5][5] = 16;
    SpawnBlastDebris(5, 5);
    int frames = 0;
    while (blastDebris[0].life > 0.0f && frames < 1000) {
        AnimateBlastDebris(10.0f);
        ++frames;
    }
    // The fourth root of 16 is 2, so 1600 ms comes to 800 ms for each unit of the root.
    EXPECT_NEAR(frames, 160, 1);  // 1600 ms of 10 ms frames
}

TEST_F(BombTest, TheLightGoesOffWithTheNewestBlastOnly) {
    StartBlast(5, 5, 3);
    for (int t = 0; t < 10; ++t) UpdateExplosions();
    StartBlast(12, 12, 3);
    for (int t = 11; t <= 97 + 10; ++t) {
        UpdateExplosions();
        // The second blast starts after 10 updates, so the light must last until update 107. If
        // the first blast's end switched it off, it would go dark at 97.
        EXPECT_EQ(explosionLightOn, t < 97 + 10 ? 1 : 0) << t;
    }
}

TEST_F(BombTest, TheLightFadesFinitelyAndNeverNegatively) {
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    ASSERT_TRUE(InitDirect3D());
    StartBlast(5, 5, 3);
    // 350 is halfway to 700. The other values sit at the start, on both sides of 700 and far
    // beyond it, where a fade formula could turn infinite or negative.
    for (int elapsed : {0, 350, 699, 700, 3000}) {
        SCOPED_TRACE(elapsed);
        blasts[lastBlast].elapsed = elapsed;
        DrawExplosions();
        EXPECT_TRUE(std::isfinite(explosionLight.attenuation1));
        EXPECT_GE(explosionLight.attenuation1, 0.0f);
        if (elapsed == 350) EXPECT_NEAR(explosionLight.attenuation1, 0.03f, 1e-4f);
    }
    ReleaseDirect3D();
}

TEST_F(BombTest, HeatHitsTheHeroOnceForEachOfHisCellsAndAMonsterThroughItsIndex) {
    for (int x = 9; x <= 10; ++x)
        for (int y = 9; y <= 10; ++y) levelGrid[x][y].flags |= CellHasHero;
    // The warm area reaches past the hero's cells 9..10 on every side, so each has four neighbours
    // at 4. Four hits of 4 take 16 from his health.
    for (int x = 7; x <= 12; ++x)
        for (int y = 7; y <= 12; ++y) heatField[x][y] = 4;  // s = 16 at each of his cells: 4 each
    // A monster on cell (15, 15), listed as monsters[0], takes its hit through its index.
    struct Target : Creature {
        void Hit(float amount) override { taken += amount; }
        float taken = 0.0f;
    } target;
    monsters[0] = &target;
    monsterCount = 1;
    levelGrid[15][15].flags |= CellHasMonster;
    levelGrid[15][15].creatureIndex = 0;
    heatField[14][15] = 25;  // s = 25: 5
    UpdateExplosions();
    EXPECT_FLOAT_EQ(hero.health, 100.0f - 4 * 4.0f);
    EXPECT_FLOAT_EQ(target.taken, 5.0f);
    // target is a local variable, so the global list must let go of it before the test returns.
    monsters[0] = nullptr;
    monsterCount = 0;
}

TEST_F(BombTest, ABarrelsBlastBesideTheExitNeverBreaksIt) {
    // An exit (limit 255) on 2 x 2 cells beside a barrel's power-8 blast, through the whole
    // blast: knocked, never broken.
    UseLevel(40);
    CountingObject* exit = AddObject(255, {{14, 10}, {15, 10}, {14, 11}, {15, 11}}, false);
    StartBlast(12, 11, 8);
    bool knocked = false;
    for (int t = 0; t < 120; ++t) {
        // Cleared before each update, so a knock is seen only on the tick that causes it and the
        // loop gathers them.
        exit->knocked = 0;
        UpdateExplosions();
        knocked = knocked || exit->knocked;
    }
    EXPECT_TRUE(knocked);
    EXPECT_EQ(exit->destroyed, 0);
}

}  // namespace
