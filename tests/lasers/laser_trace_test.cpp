// The beam's trace on tiny maps loaded through the level loader: where it stops and ends,
// which cells it marks, the hits at the stop, mirrors, the level's edge and long paths.
#include <functional>

#include "core/input/input.h"
#include "core/render/frustum.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"

#include "tests/lasers/laser_fixture.h"

namespace {

using test_effects::MapLevel;
using namespace test_lasers;

struct Segment {
    Vector3 from, to;
};

void ExpectSegment(const Segment& want, int index) {
    SCOPED_TRACE(testing::Message() << "segment " << index);
    ASSERT_LT(index, beamRequestCount);
    const BeamRequest& got = beamRequests[index];
    EXPECT_FLOAT_EQ(got.from.x, want.from.x);
    EXPECT_FLOAT_EQ(got.from.y, want.from.y);
    EXPECT_FLOAT_EQ(got.from.z, want.from.z);
    EXPECT_FLOAT_EQ(got.to.x, want.to.x);
    EXPECT_FLOAT_EQ(got.to.y, want.to.y);
    EXPECT_FLOAT_EQ(got.to.z, want.to.z);
}

const Vector3 kStart(-20, -5, 8.5f);

TEST_F(LaserTest, TraceStopsAndEndsWhereTheMapSays) {
    struct Case {
        const char* what;
        std::function<void(MapLevel&)> map;
        std::vector<Segment> segments;
        int cells;  // marked
    };
    const Case cases[] = {
        {"a 2 x 2 stone: its first pair marked, the end on its near face",
         [](MapLevel& m) { m.Put(12, 8, "OO").Put(12, 9, "OO"); }, {{kStart, Vector3(10, -5, 8.5f)}}, 14},
        {"a brick wall: the end on the wall's centre line",
         [](MapLevel& m) {
             for (int y = 6; y <= 11; ++y) m.Put(12, y, "W");
         },
         {{kStart, Vector3(12.5f, -5, 8.5f)}}, 14},
        {"two brick posts: no wall, the near face",
         [](MapLevel& m) { m.Put(12, 8, "W").Put(12, 9, "W"); }, {{kStart, Vector3(10, -5, 8.5f)}}, 14},
        {"a mirror with \"/\" turns the beam to -y, up to the ring",
         [](MapLevel& m) { m.Put(12, 8, Mirror(true)); },
         {{kStart, Vector3(15, -5, 8.5f)}, {Vector3(15, -5, 8.5f), Vector3(15, -45, 8.5f)}}, 14 + 16},
        {"a mirror without it turns the beam to +y",
         [](MapLevel& m) { m.Put(12, 8, Mirror(false)); },
         {{kStart, Vector3(15, -5, 8.5f)}, {Vector3(15, -5, 8.5f), Vector3(15, 45, 8.5f)}}, 14 + 20},
        {"a mirror in one half of the beam: passes to the ring",
         [](MapLevel& m) { m.Put(12, 9, Mirror(true)); }, {{kStart, Vector3(45, -5, 8.5f)}}, 28},
        {"a box in one half: passes", [](MapLevel& m) { m.Put(12, 9, "##").Put(12, 10, "##"); },
         {{kStart, Vector3(45, -5, 8.5f)}}, 28},
        {"a stone in the first pair: a beam of length 0",
         [](MapLevel& m) { m.Put(6, 8, "OO").Put(6, 9, "OO"); }, {{kStart, Vector3(-20, -5, 8.5f)}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapLevel level = TraceMap();
        c.map(level);
        level.Load();
        Tick();
        ASSERT_EQ(beamRequestCount, int(c.segments.size()));
        for (size_t i = 0; i < c.segments.size(); ++i) ExpectSegment(c.segments[i], int(i));
        EXPECT_EQ(CountBeamCells(), c.cells);
        const LaserObject* laser = ObjectAt<LaserObject>(4, 8);
        ASSERT_NE(laser, nullptr);
        EXPECT_EQ(laser->beamCellCount, c.cells);
    }
}

TEST_F(LaserTest, MovingMirrorStopsTheBeamUnturnedAndAtRestTurnsItAgain) {
    MapLevel level = TraceMap();
    level.Put(12, 8, Mirror(true));
    level.Load();
    LevelObject* mirror = ObjectAt(12, 8);
    ASSERT_NE(mirror, nullptr);
    mirror->StartPush(Vector3(0, 0, 0));
    Tick();
    ASSERT_EQ(beamRequestCount, 1);
    ExpectSegment({kStart, Vector3(10, -5, 8.5f)}, 0);
    mirror->FinishPush();
    Tick();
    EXPECT_EQ(beamRequestCount, 2);
}

TEST_F(LaserTest, MirrorPushedIntoTheBeamTurnsItFromTheTickThePushLands) {
    // The mirror stands beside the beam, rows 10-11; two pushes of 2.5 units a tick bring it
    // up into rows 8-9 (its cell follows in the tick), whether or not a frame ever drew it.
    MapLevel level = TraceMap();
    level.Put(12, 10, Mirror(true));
    level.Load();
    LevelObject* mirror = ObjectAt(12, 10);
    ASSERT_NE(mirror, nullptr);
    Tick();
    ASSERT_EQ(beamRequestCount, 1);
    // The grid marks move with it: the pusher's job, done here by hand.
    auto restamp = [&] { MoveMirrorMarks(mirror, 8, 11); };
    mirror->StartPush(Vector3(0, -5.0f, 0));
    mirror->AdvancePush();
    restamp();
    Tick();  // moving: the beam stops at it, unturned
    EXPECT_EQ(beamRequestCount, 1);
    mirror->FinishPush();
    restamp();
    EXPECT_EQ(mirror->cellY, 8);
    Tick();
    ASSERT_EQ(beamRequestCount, 2);
    ExpectSegment({Vector3(15, -5, 8.5f), Vector3(15, -45, 8.5f)}, 1);
}

TEST_F(LaserTest, BoxAndBarrelBreakOnTheEleventhTick) {
    const struct {
        const char* what;
        std::string piece;
    } cases[] = {{"box", "##"}, {"barrel", std::string(2, char(kBarrel))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapLevel level = TraceMap();
        level.Put(12, 8, c.piece).Put(12, 9, c.piece);
        level.Load();
        LevelObject* target = ObjectAt(12, 8);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->hitLimit, 10);
        for (int t = 1; t <= 10; ++t) {
            Tick();
            EXPECT_EQ(target->hits, t);
            EXPECT_TRUE(levelGrid[12][8].flags & CellHasMovable);
        }
        Tick();
        EXPECT_FALSE(levelGrid[12][8].flags & CellHasMovable) << "still on the grid after the 11th hit";
        // Only the barrel blows up: heat around its corner.
        int heat = 0;
        for (int x = 11; x <= 15; ++x)
            for (int y = 7; y <= 11; ++y) heat += heatField[x][y];
        EXPECT_EQ(heat > 0, c.piece[0] == char(kBarrel));
        // Once it is gone the beam passes to the ring.
        Tick();
        ExpectSegment({kStart, Vector3(45, -5, 8.5f)}, 0);
    }
}

TEST_F(LaserTest, MonsterSquarelyInTheBeamIsHitAndStopsItMidway) {
    MapLevel level = TraceMap();
    level.Load();
    PlaceMonster(13, 9);  // cells 12-13, rows 8-9
    Tick();
    ASSERT_EQ(beamRequestCount, 1);
    ExpectSegment({kStart, Vector3(15, -5, 8.5f)}, 0);
    EXPECT_FLOAT_EQ(monster.health, 97.0f);
    Tick(2);
    EXPECT_FLOAT_EQ(monster.health, 91.0f);
}

TEST_F(LaserTest, MonsterInOneHalfIsNeitherHitNorAnObstacle) {
    MapLevel level = TraceMap();
    level.Load();
    PlaceMonster(13, 10);  // rows 9-10: only the beam's lower half
    Tick();
    ExpectSegment({kStart, Vector3(45, -5, 8.5f)}, 0);
    EXPECT_FLOAT_EQ(monster.health, 100.0f);
}

TEST_F(LaserTest, HeroSquarelyInTheBeamStopsItAndLoses50TheNextTick) {
    MapLevel level = TraceMap();
    level.Load();
    // The hero on corner (13, 9): cells 12-13 x 8-9, facing +y.
    hero.position = Vector3(13 * 5 - 50.0f, 9 * 5 - 50.0f, 0);
    hero.drawPosition = hero.position;
    hero.facing = 2;
    hero.cellX = 13;
    hero.cellY = 9;
    hero.MarkGrid(13, 9, CellHasHero);
    const float health = hero.health;
    ASSERT_GT(health, 50.0f);
    // The game's order: the hero, then the active objects.
    auto gameTick = [] {
        inputWord = 0;
        hero.Think();
        Tick();
    };
    gameTick();
    ExpectSegment({kStart, Vector3(15, -5, 8.5f)}, 0);
    EXPECT_TRUE(IsCornerAll(13, 9, CellLaserBeam));
    EXPECT_FALSE(levelGrid[14][8].flags & CellLaserBeam);
    EXPECT_FLOAT_EQ(hero.health, health);
    gameTick();
    EXPECT_FLOAT_EQ(hero.health, health - 50.0f);
}

TEST_F(LaserTest, BombUnderFourBeamCellsGoesOffAtTheNextTick) {
    MapLevel level = TraceMap();
    level.Load();
    ResetBombs();
    ASSERT_TRUE(PlaceBomb(9, 9, Vector3(), BombTimed));  // corner (9, 9): cells 8-9 x 8-9
    const Bomb* bomb = nullptr;
    for (const Bomb& b : bombPool)
        if (b.active) bomb = &b;
    ASSERT_NE(bomb, nullptr);
    TickBombs();  // no beam yet
    EXPECT_TRUE(bomb->active);
    Tick();  // the beam marks the bomb's four cells
    EXPECT_TRUE(IsCornerAll(9, 9, CellLaserBeam));
    TickBombs();
    EXPECT_FALSE(bomb->active);
    ResetBombs();
}

TEST_F(LaserTest, BeamBlockedInItsFirstPairMakesNoBolt) {
    MapLevel level = TraceMap();
    level.Put(6, 8, "OO").Put(6, 9, "OO");
    level.Load();
    Tick();
    ASSERT_EQ(beamRequestCount, 1);
    // A view that sees everything.
    for (auto& plane : viewFrustum.planes) {
        plane[0] = plane[1] = plane[2] = 0;
        plane[3] = 1;
    }
    lightningBoltCount = 0;
    BuildBeamBolts();
    EXPECT_EQ(lightningBoltCount, 0);
    viewFrustum = Frustum();
}

TEST_F(LaserTest, BeamThroughTheRingEndsAtTheLevelsEdgeMarkingNothingOutside) {
    struct Case {
        const char* what;
        int size;
        int laserX;
        const char* aim;
        int waterX;
        float endX;
        int cells;
    };
    const Case cases[] = {
        {"W = 20 facing -x", 20, 4, "L<", 0, -50.0f, 8},
        {"W = 128 facing +x", 128, 120, "L>", 127, 320.0f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapLevel level(c.size);
        level.Put(c.laserX, 8, c.aim).Put(c.laserX, 9, "+");
        // Water in the ring: the two cells name different objects, so the ring holds nothing.
        level.Put(c.waterX, 8, "w").Put(c.waterX, 9, "w");
        level.Load();
        Tick();
        ASSERT_EQ(beamRequestCount, 1);
        EXPECT_FLOAT_EQ(beamRequests[0].to.x, c.endX);
        EXPECT_FLOAT_EQ(beamRequests[0].to.y, beamRequests[0].from.y);
        const LaserObject* laser = ObjectAt<LaserObject>(c.laserX, 8);
        ASSERT_NE(laser, nullptr);
        EXPECT_EQ(laser->beamCellCount, c.cells);
        for (int i = 0; i < laser->beamCellCount; ++i) {
            const LevelCell* cell = laser->beamCells[i];
            const long offset = cell - &levelGrid[0][0];
            EXPECT_TRUE(offset >= 0 && offset < kLevelGridSize * kLevelGridSize);
            const int x = int(offset / kLevelGridSize), y = int(offset % kLevelGridSize);
            EXPECT_TRUE(x >= 0 && x < c.size && y >= 0 && y < c.size);
        }
    }
}

TEST_F(LaserTest, LongMirrorPathMarks512CellsAndStillHitsAMonsterBeyond) {
    // Three segments across a W = 128 level: 121 + 121 pairs, then along the bottom towards
    // a monster at column 9-10; the marks stop at 512 cells, the trace does not.
    MapLevel level(128);
    level.Put(2, 2, "L>").Put(2, 3, "+");
    level.Put(124, 2, Mirror(false));
    level.Put(124, 124, Mirror(true));
    level.Load();
    PlaceMonster(10, 125);
    Tick();
    const LaserObject* laser = ObjectAt<LaserObject>(2, 2);
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->beamCellCount, kMaxBeamCells);
    EXPECT_EQ(CountBeamCells(), kMaxBeamCells);
    ASSERT_EQ(beamRequestCount, 3);
    EXPECT_FLOAT_EQ(beamRequests[2].to.x, 10.0f * 5 - 320);
    EXPECT_FLOAT_EQ(monster.health, 97.0f);
}

TEST_F(LaserTest, FourMirrorsInASquareGoRoundOnceAndOut) {
    // L -> M1 (12, 8) -> M2 (12, 14) -> M3 (18, 14, "/") -> M4 (18, 8) -> M1 again, which
    // sends the beam up to the ring.
    MapLevel level(24);
    level.Put(4, 8, "L>").Put(4, 9, "+");
    level.Put(12, 8, Mirror(false)).Put(12, 14, Mirror(false)).Put(18, 14, Mirror(true)).Put(18, 8, Mirror(false));
    level.Load();
    Tick();
    ASSERT_EQ(beamRequestCount, 6);
    const float m1x = 12 * 5 + 5 - 60.0f, m1y = 8 * 5 + 5 - 60.0f;
    EXPECT_FLOAT_EQ(beamRequests[4].to.x, m1x);
    EXPECT_FLOAT_EQ(beamRequests[4].to.y, m1y);
    EXPECT_FLOAT_EQ(beamRequests[5].from.x, m1x);
    EXPECT_FLOAT_EQ(beamRequests[5].to.x, m1x);
    EXPECT_FLOAT_EQ(beamRequests[5].to.y, -55.0f);  // the ring's row 0, entered from +y
}

}  // namespace
