// The hero walking: cells, the clock bonus, reversal, the direction bits, diagonal
// staircases and slides around half-blocked walls.
#include <gtest/gtest.h>

#include "core/input/input.h"
#include "tests/creatures/creature_fixture.h"
#include "world/creatures/directions.h"
#include "world/objects/level_object.h"

namespace creature_test {
namespace {

using HeroWalkTest = CreatureTest;

TEST_F(HeroWalkTest, FiveTicksACellLandingExactly) {
    const float x0 = Corner(4, 8).x;
    // Right held for five ticks: the first turns and starts, then one unit a tick; the
    // word of the fifth move has no direction, so the hero stops on the next corner.
    const float expected[] = {0, 0, 1, 2, 3, 4, 5, 5};
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(t);
        Tick(t < 5 ? InputRight : 0);
        EXPECT_EQ(hero.position.x - x0, expected[t]);
        EXPECT_EQ(hero.position.y, Corner(4, 8).y);
    }
    EXPECT_EQ(hero.state, HeroStand);
    EXPECT_EQ(hero.position.x, Corner(5, 8).x);
    EXPECT_EQ(hero.facing, 0);
}

TEST_F(HeroWalkTest, ClockBonusCrossesOnTheFourthMoveAndLandsOnlyWhenStopping) {
    hero.clockTimer = 10000.0f;
    hero.speedFactor = 1.5f;
    const float x0 = Corner(4, 8).x;
    Ticks(6, InputRight);  // start, then moves of 1.5: the fourth passes corner 5
    EXPECT_EQ(hero.position.x - x0, 6.0f);
    EXPECT_EQ(hero.state, HeroWalk);

    SetUp();
    hero.clockTimer = 10000.0f;
    hero.speedFactor = 1.5f;
    Ticks(4, InputRight);  // at 4.5, the next move crosses the corner line
    EXPECT_EQ(hero.position.x - x0, 3.0f);
    Tick(0);
    Tick(0);
    EXPECT_EQ(hero.position.x, Corner(5, 8).x);
    EXPECT_EQ(hero.state, HeroStand);
}

TEST_F(HeroWalkTest, OppositeDirectionTurnsAtOnce) {
    const float x0 = Corner(4, 8).x;
    Ticks(4, InputRight);
    EXPECT_EQ(hero.position.x - x0, 2.0f);
    Tick(InputLeft);  // moves on to 3, then reverses without waiting for a corner
    EXPECT_EQ(hero.facing, 4);
    EXPECT_EQ(hero.velocity.x, -1.0f);
    Tick(InputLeft);
    EXPECT_EQ(hero.position.x - x0, 2.0f);
}

TEST_F(HeroWalkTest, DirectionSetsResolveToTheLastMatchingLine) {
    const uint16_t L = InputLeft, R = InputRight, U = InputUp, D = InputDown;
    struct Case {
        uint16_t word;
        int facing;
    };
    const Case cases[] = {{0, -1},         {R, 0},         {D, 2},         {L, 4},         {U, 6},
                          {R | D, 1},      {L | D, 3},     {L | U, 5},     {U | R, 7},     {L | R, 4},
                          {U | D, 6},      {L | R | D, 3}, {L | R | U, 7}, {U | D | R, 7}, {U | D | L, 5},
                          {L | R | U | D, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(DesiredFacingFromInput(c.word), c.facing);
        if (c.facing < 0) continue;
        SetUp();
        PlaceHero(8, 8);
        Tick(c.word);
        EXPECT_EQ(hero.facing, c.facing);
        EXPECT_EQ(hero.state, HeroWalk);
    }
}

TEST_F(HeroWalkTest, DiagonalAgainstAWallBecomesAStaircase) {
    // A wall along line y = 6: the diagonal (+x, +y) walk reaches corner (5, 5),
    // then slides along x at 0.9 from corner to corner, landing on each.
    for (int x = 1; x < 15; ++x) Wall(x, 6);
    PlaceHero(4, 4);
    bool landed[16] = {};
    for (int t = 0; t < 60; ++t) {
        Tick(InputRight | InputDown);
        for (int x = 5; x < 12; ++x)
            if (hero.position.x == Corner(x, 5).x && hero.position.y == Corner(x, 5).y) landed[x] = true;
        ASSERT_LE(hero.position.y, Corner(5, 5).y) << t;
    }
    EXPECT_TRUE(landed[5]);
    EXPECT_TRUE(landed[6]);
    EXPECT_TRUE(landed[7]);
    EXPECT_EQ(hero.facing, 1);
    EXPECT_GT(hero.position.x, Corner(8, 5).x);
}

TEST_F(HeroWalkTest, StraightWalkSlidesAroundAHalfBlockedWall) {
    Wall(6, 8);  // A of the corner (5, 8) facing +x; B = (6, 7) is free
    Ticks(8, InputRight);
    EXPECT_EQ(hero.facing, 7);  // turned diagonally toward the free half
    EXPECT_TRUE(hero.sliding);
    Ticks(20, InputRight);
    EXPECT_GT(hero.position.x, Corner(6, 8).x);  // around the wall
    EXPECT_EQ(StrayHeroCells(), 0);
}

TEST_F(HeroWalkTest, NoSlideBesideASign) {
    AddObject('1', 6, 8, 1, 1, CellBlocksWalk | CellHasObject | CellUsable | CellSurface);
    Ticks(12, InputRight);
    EXPECT_EQ(hero.facing, 0);
    EXPECT_FALSE(hero.sliding);
    EXPECT_EQ(hero.position.x, Corner(5, 8).x);
    EXPECT_EQ(hero.position.y, Corner(5, 8).y);
}

TEST_F(HeroWalkTest, MarksFollowTheHeroAndNothingIsLeftBehind) {
    const uint16_t words[] = {InputRight, InputDown, InputLeft | InputUp, InputUp, 0, InputRight | InputDown};
    for (int t = 0; t < 120; ++t) {
        Tick(words[(t / 9) % 6]);
        ASSERT_EQ(StrayHeroCells(), 0) << t;
        int bx, by;
        WorldToCell(&bx, &by, hero.position, -directionVectors[hero.facing]);
        ASSERT_TRUE(levelGrid[bx][by].flags & CellHasHero) << t;
    }
}

}  // namespace
}  // namespace creature_test
