// The kinds' behaviours in small scripted scenes on the built Data's animations: direction
// choices from a known byte state, bites and kicks by distance and angle, the sniper's
// shots in a row, its looks to the sides and its corridor shot, a frozen vilka, the bugai's
// grunt, and a level without its border ring.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/app/app.h"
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

class MonsterBehaviourTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        if (IsSkipped()) return;
        if (!WithModels()) GTEST_SKIP() << "the kinds' animations need the built Data";
        ResetProjectiles();
        hero.state = HeroStand;
        hero.health = 300.0f;
        hero.invisible = 0;
        levelLost = 0;
    }

    // A fresh level of w x w with the hero at corner (hx, hy).
    static void Scene(int w, int hx, int hy) {
        DeleteMonsters();
        MakeLevel(w);
        for (int32_t& c : monsterAliveCounts) c = 0;
        PlaceHero(hx, hy, 0);
    }

    // A monster of kind (1 vilka .. 4 bugai) standing at corner (x, y) facing f, its corner
    // as its first Think takes it.
    static Monster* Spawn(int kind, int x, int y, int f) {
        SpawnMonster(kind, x - 1, y - 1, f);
        Monster* m = static_cast<Monster*>(monsters[monsterCount - 1]);
        m->cellX = x;
        m->cellY = y;
        return m;
    }

    // The hero at a point that need not be a corner, his block marked around WorldToCell.
    static void HeroAt(const Vector3& p) {
        hero.position = hero.drawPosition = p;
        WorldToCell(&hero.cellX, &hero.cellY, p, Vector3(1, 1, 0));
        hero.MarkGrid(hero.cellX, hero.cellY, CellHasHero);
    }
};

// The choice rule from the byte stream alone: candidates in direction order, drawn up to
// `draws` times, stopping at a turn of 45 or 90 degrees from `facing`.
int ExpectedChoice(int state, const std::vector<int>& candidates, int draws, int facing, int* used) {
    int index = state, c = candidates[0];
    *used = 0;
    for (int k = 0; k < draws; ++k) {
        index = (index + 23) & 0xFF;
        ++*used;
        c = candidates[size_t(randomTable[index] % int(candidates.size()))];
        const int turn = (c - facing) & 7;
        if (turn == 1 || turn == 2 || turn == 6 || turn == 7) break;
    }
    return c;
}

TEST_F(MonsterBehaviourTest, ChooseDirectionFromAKnownByteStateTakesTheDrawnCandidate) {
    struct Case {
        const char* name;
        int kind;
        bool closeDiagonals;  // walls on the four diagonal corners
        bool closeSides;      // and on the two sides of facing 0
        int draws;
    } cases[] = {
        {"vilka, four straight ways", 1, false, false, 3},
        {"vilka, ahead and back only", 1, false, true, 3},
        {"sniper, eight ways", 2, false, false, 6},
        {"dlinnyi, eight ways", 3, false, false, 3},
        {"bugai, straight ways only open", 4, true, false, 3},
    };
    for (const Case& k : cases) {
        for (int state : {0, 17, 99, 200}) {
            SCOPED_TRACE(testing::Message() << k.name << ", byte state " << state);
            Scene(24, 3, 3);
            Monster* m = Spawn(k.kind, 12, 12, 0);
            m->UnmarkGrid(12, 12, CellHasMonster);  // as its Think has it
            // Corner (12 + dx, 12 + dy) closed by a wall in its far cell.
            auto close = [](int d) {
                Wall(12 + directionSteps[d][0] + (directionSteps[d][0] > 0 ? 0 : -1),
                     12 + directionSteps[d][1] + (directionSteps[d][1] > 0 ? 0 : -1), CellBlocksWalk);
            };
            if (k.closeDiagonals)
                for (int d : {1, 3, 5, 7}) close(d);
            if (k.closeSides)
                for (int d : {2, 6}) close(d);
            std::vector<int> open;
            const bool straight = k.kind == 1;
            for (int d = 0; d < 8; d += straight ? 2 : 1)
                if (IsCornerOpenForMonsters(12 + directionSteps[d][0], 12 + directionSteps[d][1]) &&
                    (k.kind != 3 || IsCornerClear(12 + directionSteps[d][0], 12 + directionSteps[d][1], 0x2672)))
                    open.push_back(d);
            ASSERT_FALSE(open.empty());
            int used = 0;
            const int expected = ExpectedChoice(state, open, k.draws, 0, &used);
            SetByteRandomState(state);
            EXPECT_TRUE(m->ChooseDirection());
            EXPECT_EQ(m->facing, expected);
            EXPECT_EQ(GetByteRandomState(), (state + 23 * used) & 0xFF);
        }
    }

    // Shut in: no draw is made; the vilka pauses.
    Scene(24, 3, 3);
    Monster* m = Spawn(1, 12, 12, 0);
    m->UnmarkGrid(12, 12, CellHasMonster);
    for (int x = 10; x <= 13; ++x)
        for (int y = 10; y <= 13; ++y)
            if (x < 11 || x > 12 || y < 11 || y > 12) Wall(x, y, CellBlocksWalk);
    SetByteRandomState(40);
    EXPECT_FALSE(m->ChooseDirection());
    EXPECT_EQ(m->state, CreaturePause);
    EXPECT_EQ(GetByteRandomState(), 40);
}

TEST_F(MonsterBehaviourTest, BitesAndKicksLandByDistanceAndAngleOnTheirTicks) {
    struct Case {
        const char* name;
        int kind;
        float distance, degrees;
        int hits;
    } cases[] = {
        {"vilka at 14.14 on the facing", 1, 14.14f, 0.0f, 1},
        {"vilka at 14.2", 1, 14.2f, 0.0f, 0},
        {"vilka 28 degrees off", 1, 10.0f, 28.0f, 1},
        {"vilka 30 degrees off", 1, 10.0f, 30.0f, 0},
        {"bugai at 14.1", 4, 14.1f, 0.0f, 2},
        {"bugai at 14.3 attacks and misses", 4, 14.3f, 0.0f, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Scene(40, 3, 3);
        hero.UnmarkGrid(3, 3, CellHasHero);
        Monster* m = Spawn(k.kind, 20, 20, 0);
        HeroAt(m->position + Vector3(CosDeg(k.degrees), SinDeg(k.degrees), 0.0f) * k.distance);
        if (k.kind == 4) {
            // The bugai finds the hero itself: seen with a clear line and within its reach.
            m->SetState(CreaturePause);
            ThinkAllMonsters();
            ASSERT_EQ(m->state, CreatureAttack);
        } else {
            m->SetState(CreatureAttack);
        }
        int hits = 0, kicks = 0, swings = 0;
        // One attack: the vilka's lasts 25 ticks, the bugai's 43.
        for (int t = 0; t < (k.kind == 1 ? 30 : 45) && m->state == CreatureAttack; ++t) {
            const float before = hero.health;
            ResetSoundRequests();
            ThinkAllMonsters();
            hits += hero.health < before;
            kicks += SoundCount("bugaykick.ogg");
            swings += SoundCount("bugaymah.ogg");
        }
        EXPECT_EQ(hits, k.hits);
        if (k.kind == 4) {
            EXPECT_EQ(kicks, k.hits);  // the kick sound comes only with a kick that lands
            EXPECT_EQ(swings, 2);
        }
    }
}

TEST_F(MonsterBehaviourTest, TheBugaiSwingsAndKicksTwiceAnAttack) {
    Scene(40, 3, 3);
    hero.UnmarkGrid(3, 3, CellHasHero);
    Monster* m = Spawn(4, 20, 20, 0);
    HeroAt(m->position + Vector3(10.0f, 0.0f, 0.0f));
    m->SetState(CreatureAttack);
    std::vector<int> swings, kicks;
    for (int t = 1; t <= 40; ++t) {
        ResetSoundRequests();
        ThinkAllMonsters();
        if (SoundCount("bugaymah.ogg")) swings.push_back(t);
        if (SoundCount("bugaykick.ogg")) kicks.push_back(t);
    }
    EXPECT_EQ(swings, (std::vector<int>{9, 26}));
    EXPECT_EQ(kicks, (std::vector<int>{13, 30}));
}

TEST_F(MonsterBehaviourTest, TheBugaiGruntsOnPauseTick46WhenTheGameStreamSaysSo) {
    for (bool grunt : {true, false}) {
        SCOPED_TRACE(grunt);
        Scene(40, 30, 30);
        hero.invisible = 1;  // nothing to look for
        Monster* m = Spawn(4, 10, 10, 0);
        m->SetState(CreaturePause);
        int state = 0;
        for (;; ++state) {
            SetRandomState(state);
            if ((RandomInt(3) == 0) == grunt) break;
        }
        SetRandomState(state);
        std::vector<int> heard;
        for (int t = 1; t <= 70 && m->state == CreaturePause; ++t) {
            ResetSoundRequests();
            ThinkAllMonsters();
            if (SoundCount("bugaystand.ogg")) heard.push_back(t);
        }
        EXPECT_EQ(heard, grunt ? std::vector<int>{46} : std::vector<int>{});
    }
}

TEST_F(MonsterBehaviourTest, TheVilkaBitesThreeTimesThenTurnsAway) {
    Scene(30, 8, 10);
    Monster* m = Spawn(1, 10, 10, 4);  // the hero two corners ahead
    m->SetState(CreaturePause);
    int bites = 0, ticks = 0;
    bool attacked = false;
    for (; ticks < 200; ++ticks) {
        const float before = hero.health;
        ThinkAllMonsters();
        bites += hero.health < before;
        attacked = attacked || m->state == CreatureAttack;
        if (attacked && m->state != CreatureAttack) break;
    }
    EXPECT_EQ(bites, 3);
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(static_cast<MonsterVilka*>(m)->attackCount, 0);
}

TEST_F(MonsterBehaviourTest, TheBugaiAttacksFourTimesThenTurnsAwayAndStopsPursuing) {
    Scene(30, 8, 10);
    Monster* m = Spawn(4, 10, 10, 4);  // the hero 10 units ahead
    m->SetState(CreaturePause);
    int kicks = 0, ticks = 0;
    bool attacked = false;
    for (; ticks < 400; ++ticks) {
        hero.health = 300.0f;
        ResetSoundRequests();
        ThinkAllMonsters();
        kicks += SoundCount("bugaykick.ogg");
        attacked = attacked || m->state == CreatureAttack;
        if (attacked && m->state != CreatureAttack) break;
    }
    EXPECT_EQ(kicks, 8);  // two a attack
    EXPECT_LT(ticks, 400);
    EXPECT_FALSE(m->hunting);
    EXPECT_EQ(static_cast<MonsterBugai*>(m)->attackCount, 0);
}

TEST_F(MonsterBehaviourTest, TheDlinnyisBoltIgnoresHitsAndItNeverPausesBesideABomb) {
    Scene(30, 8, 10);
    Monster* m = Spawn(3, 12, 10, 4);
    m->SetState(CreatureAttack);
    int harmed = 0;
    for (int t = 0; t < 30; ++t) {
        m->wasHit = 1;  // shot or blasted every tick
        const float before = hero.health;
        ThinkAllMonsters();
        harmed += hero.health < before;
        ASSERT_EQ(m->state, CreatureAttack) << t;
    }
    EXPECT_EQ(harmed, 30 - 6);  // from the seventh tick on

    // On a cell next to a bomb MaybePause draws nothing and keeps walking.
    m->SetState(CreatureWalk);
    Wall(m->cellX, m->cellY, CellNearBomb);
    for (int state = 0; state < 256; state += 5) {
        SetByteRandomState(state);
        m->MaybePause();
        EXPECT_EQ(m->state, CreatureWalk);
        EXPECT_EQ(GetByteRandomState(), state);
    }
}

TEST_F(MonsterBehaviourTest, TheSniperNeverShootsAlongADiagonalAndLinesUpWithAnInvisibleHero) {
    // Facing 1 with the hero on that diagonal: no shot.
    Scene(40, 26, 26);
    Monster* m = Spawn(2, 20, 20, 1);
    m->SetState(CreaturePause);
    const int before = nextProjectile;
    for (int t = 0; t < 40; ++t) ThinkAllMonsters();
    EXPECT_EQ(nextProjectile, before);

    // An invisible hero ahead, two corners off its row: not shot, but it turns along y to
    // line up with him and hunts.
    Scene(40, 30, 22);
    hero.invisible = 1;
    MonsterSniper* s = static_cast<MonsterSniper*>(Spawn(2, 20, 20, 0));
    s->UnmarkGrid(20, 20, CellHasMonster);
    const Vector3 v = hero.position - s->position;
    s->heroDistance = FastSqrt(v.x * v.x + v.y * v.y);
    s->toHero = v * (1.0f / s->heroDistance);
    EXPECT_EQ(s->ScanLine(0), 3);  // only the ring, far ahead
    EXPECT_EQ(s->LookForHero(), 1);
    EXPECT_EQ(s->facing, 2);
    EXPECT_TRUE(s->hunting);
}

TEST_F(MonsterBehaviourTest, AVilkaBeyond150IsFrozenWithItsMarkAndTimer) {
    Scene(80, 50, 10);  // 200 units east
    Monster* m = Spawn(1, 10, 10, 0);
    m->SetState(CreaturePause);
    const Vector3 at = m->position;
    const int timer = m->stateTimer;
    for (int t = 0; t < 20; ++t) ThinkAllMonsters();
    EXPECT_EQ(m->position.x, at.x);
    EXPECT_EQ(m->stateTimer, timer);
    for (int x = 9; x <= 10; ++x)
        for (int y = 9; y <= 10; ++y) EXPECT_TRUE(levelGrid[x][y].flags & CellHasMonster);
    // Within 150 it thinks again at once.
    hero.UnmarkGrid(50, 10, CellHasHero);
    PlaceHero(39, 10, 0);  // 145 units
    ThinkAllMonsters();
    EXPECT_EQ(m->stateTimer, timer - tickMs);
}

TEST_F(MonsterBehaviourTest, TheSniperShootsThreeTimesInARowThenLetsTheHeroBe) {
    Scene(40, 8, 20);
    Monster* m = Spawn(2, 20, 20, 4);  // the hero 12 corners ahead on its line
    MonsterSniper* s = static_cast<MonsterSniper*>(m);
    s->SetState(CreaturePause);
    int shots = 0, ticks = 0;
    for (; ticks < 200; ++ticks) {
        hero.health = 300.0f;
        const int before = nextProjectile;
        ThinkAllMonsters();
        UpdateProjectiles();
        shots += nextProjectile != before;
        if (shots == 3 && s->state != CreatureAttack) break;
    }
    EXPECT_EQ(shots, 3);
    EXPECT_EQ(s->shotsInRow, 0);
    EXPECT_NE(s->state, CreatureAttack);
    EXPECT_LT(ticks, 200);
}

TEST_F(MonsterBehaviourTest, TheSniperLooksToEachSideOnTicks25And49) {
    struct Case { int side; int tick; } cases[] = {{6, 25}, {2, 49}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.side);
        // Facing 0 at corner (20, 20): side 6 looks toward -y, side 2 toward +y.
        Scene(40, 20, k.side == 6 ? 10 : 30);
        Monster* m = Spawn(2, 20, 20, 0);
        m->SetState(CreaturePerekrest);
        int attackAt = 0;
        for (int t = 1; t <= 80 && !attackAt; ++t) {
            ThinkAllMonsters();
            if (m->state == CreatureAttack) attackAt = t;
        }
        EXPECT_EQ(attackAt, k.tick);
        EXPECT_EQ(m->facing, k.side);
    }
}

TEST_F(MonsterBehaviourTest, TheSniperFiresDownAnOpenCorridorEverySixSeconds) {
    // A corridor one corner wide along y = 20 from x = 9 to x = 55, the hero behind its
    // wall, within the activity radius wherever the sniper walks.
    Scene(64, 32, 36);
    const uint16_t wall = CellBlocksWalk | CellBlocksShots | CellBlocksSight;
    for (int x = 1; x < 63; ++x) {
        Wall(x, 18, wall);
        Wall(x, 21, wall);
    }
    for (int y = 19; y <= 20; ++y) {
        Wall(8, y, wall);
        Wall(56, y, wall);
    }
    Monster* m = Spawn(2, 10, 20, 0);
    m->SetState(CreatureWalk);
    std::vector<int> shots;
    for (int t = 1; t <= 900; ++t) {
        const int before = nextProjectile;
        ThinkAllMonsters();
        UpdateProjectiles();
        if (nextProjectile != before) shots.push_back(t);
    }
    ASSERT_GE(shots.size(), 3u);
    for (size_t i = 1; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE((shots[i] - shots[i - 1]) * tickMs, 6000);
        EXPECT_LE((shots[i] - shots[i - 1]) * tickMs, 6000 + 100 * tickMs);
    }
    EXPECT_EQ(hero.health, 300.0f);
}

TEST_F(MonsterBehaviourTest, AHeroStandingExactlyOnAMonsterGivesNoDirection) {
    // toHero has no direction then: the path search takes its first candidate, the sniper
    // takes no aim, the nearest direction keeps the facing.
    Scene(40, 20, 20);
    MonsterSniper* s = static_cast<MonsterSniper*>(Spawn(2, 20, 20, 2));
    s->UnmarkGrid(20, 20, CellHasMonster);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    s->heroDistance = 0.0f;
    s->toHero = Vector3(nan, nan, nan);
    EXPECT_FALSE(s->TakeAim(2));
    EXPECT_FALSE(s->hunting);
    EXPECT_EQ(s->NearestDirection(s->toHero), 2);
    // Ten corners east: the three first steps tie by distance; the first listed, toward
    // (21, 19), is taken.
    EXPECT_TRUE(s->FindPathStep(30, 20));
    EXPECT_EQ(s->facing, 7);
    s->toHero = Vector3(1, 0, 0);
    EXPECT_TRUE(s->FindPathStep(30, 20));
    EXPECT_EQ(s->facing, 0);
}

// Bullets against the test creatures of the painted world (no models needed).
using BulletTest = CreatureTest;

TEST_F(BulletTest, HeightIsIgnoredTheHeroShieldsAMonsterAndAMonsterHitMakesOnlyItsOwnSpray) {
    struct Case {
        const char* name;
        bool heroThere;
        bool monsterThere;  // two corners behind the hero's place along the bullet's way
        float height;
        int particlesOnTheHit;  // the tick the bullet ends
    } cases[] = {
        // trail 2, the hero's hurt particles (50 / 4: 13), then the bullet's shot and sparks (26)
        {"hero at height 8", true, false, 8.0f, 2 + 13 + 26},
        {"hero, the bullet far above him", true, false, 60.0f, 2 + 13 + 26},
        {"hero in front of a monster", true, true, 8.0f, 2 + 13 + 26},
        // trail 2 and the monster's own spray (50 / 3 + 8: 25); the bullet adds nothing
        {"monster alone", false, true, 8.0f, 2 + 25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DeleteMonsters();
        MakeLevel(40);
        for (int32_t& c : monsterAliveCounts) c = 0;
        ResetProjectiles();
        hero.state = HeroStand;
        hero.health = 300.0f;
        if (k.heroThere) {
            PlaceHero(20, 20, 0);
        } else {
            hero.position = Corner(5, 35);
        }
        TestMonster* m = k.monsterThere ? AddMonster(k.heroThere ? 22 : 20, 20, 4) : nullptr;
        FireProjectile(Corner(8, 20) + Vector3(0, 0, k.height), Vector3(1, 0, 0), 50.0f);
        int since = nextParticle, ticks = 0;
        while (projectiles[0].active && ticks < 40) {
            since = nextParticle;
            UpdateProjectiles();
            ++ticks;
        }
        ASSERT_FALSE(projectiles[0].active);
        EXPECT_EQ(hero.health < 300.0f, k.heroThere);
        if (m) EXPECT_EQ(m->health < 25.0f, !k.heroThere);
        EXPECT_EQ(ParticlesSince(since), k.particlesOnTheHit);
    }
}

TEST_F(MonsterBehaviourTest, WithoutItsRingALevelKeepsBulletsLinesScansAndSearchesInside) {
    // The full width, so a read past the ring would leave the grid arrays.
    Scene(128, 64, 64);
    for (int i = 0; i < 128; ++i) levelGrid[i][0].flags = levelGrid[0][i].flags = levelGrid[i][127].flags =
        levelGrid[127][i].flags = 0;
    // Corners next to each edge (monsters are not spawned on the ring's cells), facing out.
    const int edges[4][3] = {{2, 64, 4}, {126, 64, 0}, {64, 2, 6}, {64, 126, 2}};
    for (const auto& e : edges) {
        SCOPED_TRACE(testing::Message() << e[0] << "," << e[1]);
        // Bullets toward the edge end silently past it.
        ResetProjectiles();
        FireProjectile(Corner(e[0], e[1]) + Vector3(0, 0, 8), directionVectors[e[2]], 50.0f);
        for (int t = 0; t < 10; ++t) UpdateProjectiles();
        EXPECT_FALSE(projectiles[0].active);

        // A sniper scanning and a vilka looking over the edge; a dlinnyi searching a window
        // that leaves the level.
        DeleteMonsters();
        for (int32_t& c : monsterAliveCounts) c = 0;
        Monster* sniper = Spawn(2, e[0], e[1], e[2]);
        sniper->UnmarkGrid(e[0], e[1], CellHasMonster);
        EXPECT_EQ(static_cast<MonsterSniper*>(sniper)->ScanLine(e[2]), 4);
        sniper->MarkGrid(e[0], e[1], CellHasMonster);
        Monster* vilka = Spawn(1, e[0] == 64 ? 66 : e[0], e[1] == 64 ? 66 : e[1], e[2]);
        hero.position = vilka->position + directionVectors[e[2]] * 20.0f;  // past the edge: a decoy
        vilka->toHero = directionVectors[e[2]];
        vilka->heroDistance = 20.0f;
        EXPECT_FALSE(vilka->HasLineOfFire());
        EXPECT_EQ(vilka->LookForHero(), 0);
        Monster* dlinnyi = Spawn(3, e[0] == 64 ? 60 : e[0], e[1] == 64 ? 60 : e[1], 0);
        dlinnyi->toHero = Vector3(1, 0, 0);
        const int tx = e[0] == 2 ? 0 : e[0] == 126 ? 128 : 60 + 3;
        const int ty = e[1] == 2 ? 0 : e[1] == 126 ? 128 : 60 + 3;
        dlinnyi->FindPathStep(tx, ty);  // whatever it finds, it reads only the level
        for (int t = 0; t < 30; ++t) ThinkAllMonsters();
        hero.position = Corner(64, 64);
    }
}

}  // namespace
}  // namespace creature_test
