// Monsters on hand-painted levels: sight, the path wave, the kinds' event ticks, bullets, and
// the marks a dying monster leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "core/sound/sound.h"
#include "tests/creatures/creature_fixture.h"
#include "world/creatures/directions.h"
#include "world/creatures/monster.h"
#include "world/effects/projectiles.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_loader.h"

namespace creature_test {
namespace {

class MonsterTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        if (IsSkipped()) return;
        ResetProjectiles();
        hero.state = HeroStand;
        hero.health = 300.0f;
        hero.invisible = 0;
        levelLost = 0;
    }

    // A monster of kind (1 vilka .. 4 bugai) standing at corner (x, y) facing f, through
    // the loader's own spawn (block x-1..x, y-1..y).
    static Monster* Spawn(int kind, int x, int y, int f) {
        SpawnMonster(kind, x - 1, y - 1, f);
        return static_cast<Monster*>(monsters[monsterCount - 1]);
    }
};

// The kinds load their characters and animations from the built Data; without it (the
// sanitizer builds make none) their tests skip.
#define REQUIRE_KIND_MODELS() \
    if (!WithModels()) GTEST_SKIP() << "the monster kinds need the built Data"

// A bare creature standing at corner (5, 5) facing 0, for the sight queries.
struct Looker : Creature {};

TEST_F(MonsterTest, HeroInSightWithinAbout83DegreesAndTheRange) {
    Looker c;
    c.sightRange = 50.0f;
    c.heroDistance = 20.0f;
    struct Case { float degrees; bool seen; } cases[] = {{0, true}, {80, true}, {84, false}, {90, false}, {180, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        c.toHero = Vector3(CosDeg(k.degrees), SinDeg(k.degrees), 0.0f);
        EXPECT_EQ(c.HeroInSight(0), k.seen);
    }
    c.toHero = Vector3(1, 0, 0);
    c.heroDistance = 50.01f;
    EXPECT_FALSE(c.HeroInSight(0));
}

TEST_F(MonsterTest, NearestDirectionOfNoNumberKeepsTheFacing) {
    Looker c;
    c.facing = 5;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(c.NearestDirection(Vector3(nan, nan, nan)), 5);
    EXPECT_EQ(c.NearestDirection(Vector3(0.1f, 1.0f, 0.0f)), 2);
}

TEST_F(MonsterTest, LineOfFireStopsAtSightBlockersAndMonstersAndTheLevelsEdge) {
    struct Case { const char* name; uint16_t flags; float distance; bool line; } cases[] = {
        {"open", 0, 20, true},
        {"sight only", CellBlocksSight, 20, false},
        {"walk only", CellBlocksWalk, 20, true},
        {"monster", CellHasMonster, 20, false},
        {"closer than a sample", CellBlocksSight, 2.4f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MakeLevel(16);
        Looker c;
        c.position = Corner(4, 8);
        c.toHero = Vector3(1, 0, 0);
        c.heroDistance = k.distance;
        // A sample 2.5 units on lies in cell (4, 8); the blocker sits two cells on.
        Wall(k.distance < 2.5f ? 4 : 6, 8, k.flags);
        EXPECT_EQ(c.HasLineOfFire(), k.line);
    }
    // Toward a decoy past the border: the samples leave the level and the line is blocked.
    MakeLevel(16);
    Looker c;
    c.position = Corner(8, 2);
    c.toHero = Vector3(0, -1, 0);
    c.heroDistance = 40.0f;
    for (int x = 0; x < 16; ++x) levelGrid[x][0].flags = 0;  // a broken ring
    EXPECT_FALSE(c.HasLineOfFire());
}

TEST_F(MonsterTest, PathWaveWindowTargetsAndBlocks) {
    MakeLevel(64);
    Looker c;
    c.toHero = Vector3(1, 0, 0);
    c.cellX = 10;
    c.cellY = 10;
    c.facing = 4;
    EXPECT_TRUE(c.FindPathStep(39, 10));   // 29 corners: searched
    EXPECT_EQ(c.facing, 0);
    c.facing = 4;
    EXPECT_FALSE(c.FindPathStep(40, 10));  // 30: refused
    EXPECT_EQ(c.facing, 4);
    EXPECT_FALSE(c.FindPathStep(10, 10));  // on the target

    // Its own block holds a pickup: never reached.
    Wall(10, 10, CellHasPickup);
    EXPECT_FALSE(c.FindPathStep(20, 10));
    levelGrid[10][10].flags = 0;

    // A target walled off: no path, facing kept.
    for (int i = 18; i <= 22; ++i) {
        Wall(i, 18);
        Wall(i, 22);
        Wall(18, i);
        Wall(22, i);
    }
    c.facing = 3;
    EXPECT_FALSE(c.FindPathStep(20, 20));
    EXPECT_EQ(c.facing, 3);
}

TEST_F(MonsterTest, PathWaveDetoursAndBreaksTiesBySmallerWindowCorner) {
    MakeLevel(40);
    Looker c;
    c.cellX = 10;
    c.cellY = 10;
    c.toHero = Vector3(1, 0, 0);
    for (int y = 8; y <= 11; ++y) Wall(12, y);
    EXPECT_TRUE(c.FindPathStep(20, 10));
    EXPECT_EQ(c.facing, 7);  // the two diagonal first steps tie; the smaller window y wins
}

TEST_F(MonsterTest, EventTicksFollowTheAnimationLengths) {
    REQUIRE_KIND_MODELS();
    struct Case {
        int kind;
        const char* sound;
        int soundTick;
        int hitTick;
    } cases[] = {{1, "vilkaataka.ogg", 16, 20}, {4, "bugaymah.ogg", 9, 13}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        DeleteMonsters();
        MakeLevel(20);
        InstallSoundNames();
        PlaceHero(8, 10, 0);
        Monster* m = Spawn(k.kind, 10, 10, 4);  // two corners east, facing the hero
        m->SetState(CreatureAttack);
        int heardAt = 0, hitAt = 0;
        for (int t = 1; t <= 40 && !(heardAt && hitAt); ++t) {
            const float before = hero.health;
            ResetSoundRequests();
            ThinkAllMonsters();
            if (!heardAt && SoundCount(k.sound) > 0) heardAt = t;
            if (!hitAt && hero.health < before) hitAt = t;
        }
        EXPECT_EQ(heardAt, k.soundTick);
        EXPECT_EQ(hitAt, k.hitTick);
    }
}

TEST_F(MonsterTest, TheDlinnyiDrainsAfterItsWindUpWithASoundEverySixthTick) {
    REQUIRE_KIND_MODELS();
    MakeLevel(30);
    InstallSoundNames();
    PlaceHero(8, 10, 0);
    Monster* m = Spawn(3, 12, 10, 4);
    m->SetState(CreatureAttack);
    std::vector<int> harm, sound;
    for (int t = 1; t <= 20; ++t) {
        const float before = hero.health;
        ResetSoundRequests();
        ThinkAllMonsters();
        if (hero.health < before) harm.push_back(t);
        if (SoundCount("dlinnyataka.ogg") > 0) sound.push_back(t);
    }
    ASSERT_FALSE(harm.empty());
    EXPECT_EQ(harm.front(), 7);
    EXPECT_EQ(sound, (std::vector<int>{7, 13, 19}));
}

TEST_F(MonsterTest, TheSniperShootsOnItsSeventhAttackTick) {
    REQUIRE_KIND_MODELS();
    MakeLevel(40);
    PlaceHero(8, 20, 0);
    Monster* m = Spawn(2, 20, 20, 4);
    m->SetState(CreatureAttack);
    int shotAt = 0;
    for (int t = 1; t <= 30 && !shotAt; ++t) {
        const int before = nextProjectile;
        ThinkAllMonsters();
        if (nextProjectile != before) shotAt = t;
    }
    EXPECT_EQ(shotAt, 7);
}

TEST_F(MonsterTest, BulletsStopAtShotBlockersAndHitWithinTwoAndAHalf) {
    struct Case {
        const char* name;
        float offset;  // the hero's distance beside the line
        bool wallOnly; // a walk-only cell on the way instead of a wall
        bool hits;
    } cases[] = {{"abreast at 2.4", 2.4f, false, true}, {"abreast at 3.0", 3.0f, false, false},
                 {"walk-only cell passes", 0.0f, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DeleteMonsters();
        MakeLevel(40);
        ResetProjectiles();
        // The bullet passes x = 0 exactly, where the hero's distance is the offset.
        const Vector3 start = Corner(5, 20) + Vector3(1, 0, 8);
        hero.position = Corner(20, 20) + Vector3(0, k.offset, 0);
        hero.health = 300.0f;
        for (int x = 19; x <= 20; ++x)
            for (int y = 19; y <= 20; ++y) Wall(x, y, CellHasHero);
        if (k.wallOnly) Wall(12, 19, CellBlocksWalk);
        FireProjectile(start, Vector3(1, 0, 0), 50.0f);
        for (int t = 0; t < 40; ++t) UpdateProjectiles();
        EXPECT_EQ(hero.health < 300.0f, k.hits);
    }

    // A wall ends the bullet with 25 sparks after the shot particle.
    MakeLevel(40);
    ResetProjectiles();
    Wall(10, 19, CellBlocksShots);
    Wall(10, 20, CellBlocksShots);
    const int slot = nextProjectile;
    FireProjectile(Corner(5, 20) + Vector3(0, 0, 8), Vector3(1, 0, 0), 50.0f);
    int since = nextParticle;
    int ticks = 0;
    while (projectiles[slot].active && ticks < 40) {
        since = nextParticle;
        UpdateProjectiles();
        ++ticks;
    }
    EXPECT_EQ(ParticlesSince(since), 2 + 1 + 25);  // trail, shot, sparks

    // The 65th shot overwrites slot 0.
    ResetProjectiles();
    const int first = nextProjectile;
    for (int i = 0; i < 65; ++i) FireProjectile(Corner(5, 5), Vector3(1, 0, 0), float(i));
    EXPECT_EQ(projectiles[first].damage, 64.0f);
}

TEST_F(MonsterTest, ADyingMonsterGlidesWithoutUnmarkingItsNeighbour) {
    REQUIRE_KIND_MODELS();
    MakeLevel(30);
    PlaceHero(4, 4, 0);
    Monster* dying = Spawn(1, 10, 10, 0);
    Monster* neighbour = Spawn(1, 12, 10, 4);
    neighbour->active = 0;  // stands still, keeping only its spawn marks
    dying->velocity = Vector3(0.8f, 0.0f, 0.0f);
    dying->health = 0.0f;
    for (int t = 0; t < 32; ++t) {
        ThinkAllMonsters();
        for (int x = 11; x <= 12; ++x)
            for (int y = 9; y <= 10; ++y) ASSERT_TRUE(levelGrid[x][y].flags & CellHasMonster) << "tick " << t;
    }
}

}  // namespace
}  // namespace creature_test
