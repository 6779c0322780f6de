// The hero's states: the exit, death and the fall of the body, fidgets, the dance, the
// shock after a hit, and the kick's blow.
#include <gtest/gtest.h>

#include "core/assets/animation.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "tests/creatures/creature_fixture.h"
#include "world/creatures/directions.h"
#include "world/gameplay/gameplay.h"
#include "world/objects/level_object.h"

namespace creature_test {
namespace {

using HeroStateTest = CreatureTest;

// The exit has to be entered from another corner. With the last monster dead the hero still stands
// on its centre and nothing happens; he steps off to corner (11, 8), and the walk back wins the
// level.
TEST_F(HeroStateTest, ExitOnlyWhenArrivingAfterTheLastDeath) {
    LevelObject* exit = AddObject('E', 8, 6, 4, 4, CellHasObject);  // centre corner (10, 8)
    TestMonster* m = AddMonster(13, 13, 0);
    m->hurts = false;
    PlaceHero(10, 8);
    Ticks(3, 0);
    m->health = 0.0f;
    Ticks(3, 0);
    ASSERT_TRUE(allMonstersDead);
    EXPECT_EQ(hero.state, HeroStand);  // standing on the centre is not arriving
    Ticks(5, InputRight);
    Ticks(2, 0);
    // The way back must start exactly one corner to the right, or the arrival tested below would
    // not be a full step onto the centre.
    ASSERT_EQ(hero.position.x, Corner(11, 8).x);
    EXPECT_FALSE(exit->activated);
    // The loop stops on the tick that enters HeroExit, so the win flags and the sound are checked
    // in that same tick. The snap onto the centre and the turn to facing 2 are checked one tick
    // later.
    for (int t = 0; t < 12 && hero.state != HeroExit; ++t) Tick(InputLeft);
    EXPECT_EQ(hero.state, HeroExit);
    EXPECT_TRUE(exit->activated);
    EXPECT_TRUE(levelWon);
    EXPECT_TRUE(lastAttemptWon);
    EXPECT_EQ(SoundCount("teleport.ogg"), 1);
    Tick(InputLeft);
    EXPECT_EQ(hero.position.x, Corner(10, 8).x);  // snapped onto the centre
    EXPECT_EQ(hero.facing, 2);
}

TEST_F(HeroStateTest, DeathAtEachPointTheStatesNotice) {
    struct Case {
        const char* where;
        int ticksBefore;  // ticks of the word before health drops
        uint16_t word;
        int ticksToDeath;  // ticks after, until Death
    };
    // The hero starts on corner (4, 8), covering cells (3..4, 7..8). Walking right he gains one
    // corner before the walls in column 6 stop him. Going up he meets the box on (3..4, 5..6),
    // which the walls in row 4 hold in place. Going down, three ticks leave him between corners,
    // and death waits until the sixth tick.
    const Case cases[] = {
        {"standing", 2, 0, 1},
        {"walking blocked", 8, InputRight, 1},  // against a wall without a surface
        {"walking, at the next corner", 3, InputDown, 3},
        {"pushing with no push under way", 8, InputUp, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        SetUp();
        Wall(6, 7, CellBlocksWalk);
        Wall(6, 8, CellBlocksWalk);
        AddBox(3, 5);  // above the hero, with a wall behind it
        Wall(3, 4);
        Wall(4, 4);
        Ticks(c.ticksBefore, c.word);
        hero.health = 0.0f;
        // Death must come exactly on tick ticksToDeath, so the ticks before it are checked for its
        // absence. With 1 this loop does not run.
        for (int t = 0; t < c.ticksToDeath - 1; ++t) {
            Tick(c.word);
            EXPECT_NE(hero.state, HeroDeath) << t;
        }
        Tick(c.word);
        EXPECT_EQ(hero.state, HeroDeath);
        EXPECT_TRUE(levelLost);
        EXPECT_FALSE(lastAttemptWon);
        TearDown();
    }
}

TEST_F(HeroStateTest, DeadBodyKeepsItsBlockAndLeavesTheHeroMarkUnder2000Ms) {
    hero.health = 0.0f;
    Tick(0);
    ASSERT_EQ(hero.state, HeroDeath);
    // The corner is read once, after the death tick, and the same four cells are watched to the
    // end. The right key is held to show that a dead hero does not walk off them.
    const int x = hero.cellX, y = hero.cellY;
    for (int t = 0; t < 200; ++t) {
        Tick(InputRight);
        for (int i = x - 1; i <= x; ++i)
            for (int j = y - 1; j <= y; ++j) {
                ASSERT_TRUE(levelGrid[i][j].flags & CellBlocksWalk) << t;
                // Both sides are compared as booleans, so the mark must be present at a timer of
                // 2000 and gone at 1999, while the walk block stays through both.
                ASSERT_EQ((levelGrid[i][j].flags & CellHasHero) != 0, hero.stateTimer >= 2000) << t;
            }
    }
    EXPECT_EQ(hero.speedFactor, 0.0f);
    EXPECT_EQ(hero.position.x, Corner(4, 8).x);
}

TEST_F(HeroStateTest, DeathFacingPrefersTheWantedSideCounterClockwise) {
    struct Case {
        const char* what;
        int facing, k;
        std::vector<std::pair<int, int>> walls;  // cells, around the hero's corner (8, 8)
        int expected;
    };
    // With k = 0 the wanted facing is the current one, with k = 1 the opposite one. The wall at
    // (9, 8) turns the result one step down: 6 becomes 5, and 0 wraps round to 7. In the last case
    // the whole ring of twelve cells around the hero is blocked and he keeps facing 3.
    const std::vector<Case> cases = {
        {"open, first animation keeps", 0, 0, {}, 0},
        {"open, second turns 180", 0, 1, {}, 4},
        {"open, second from 2", 2, 1, {}, 6},
        {"wall ahead, first", 0, 0, {{9, 8}}, 7},
        {"wall on the wanted side, second", 2, 1, {{9, 8}}, 5},
        {"walled in", 3, 0, {{6, 6}, {7, 6}, {8, 6}, {9, 6}, {6, 9}, {7, 9}, {8, 9}, {9, 9}, {6, 7}, {6, 8}, {9, 7}, {9, 8}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlaceHero(8, 8, c.facing);
        for (const auto& w : c.walls) Wall(w.first, w.second, CellBlocksWalk);
        hero.ChooseDeathFacing(c.k);
        EXPECT_EQ(hero.facing, c.expected);
    }
}

TEST_F(HeroStateTest, FidgetsFollowTwoStandLoopsFromTheByteStream) {
    Wall(4, 9);  // the cell ahead of the hero (facing +y): the second exercise is swapped
    int draws = 0;
    for (int t = 0; t < 2000 && draws < 6; ++t) {
        // A changed random state is the sign that this tick drew a fidget. The state is then put
        // back and the draw repeated here, which gives the number the hero got and moves the
        // stream on again.
        const int before = GetByteRandomState();
        Tick(0);
        if (GetByteRandomState() == before) continue;
        SetByteRandomState(before);
        int k = ByteRandom(hero.fidgetAnimationCount);
        if (k == 2) k = 1;
        EXPECT_EQ(hero.blendTarget, hero.fidgetAnimations[k]) << t;
        EXPECT_GE(hero.fidgetCount, 2);
        // The full length is expected because the tick that picks a fidget does not count it down
        // yet.
        EXPECT_EQ(hero.stateTimer, hero.fidgetAnimations[k]->length);
        ++draws;
    }
    EXPECT_EQ(draws, 6);
}

TEST_F(HeroStateTest, SneezeSoundsOncePerSneeze) {
    Tick(0);
    Animation* sneeze = hero.fidgetAnimations[3];
    hero.BlendTo(sneeze);
    hero.stateTimer = sneeze->length;
    // The division rounds down and one more tick is left out, so the timer stays above zero and
    // the sneeze is not followed by another animation. A length of 1000 would give 30 ticks, of
    // which 29 run and leave 43 ms.
    const int ticks = sneeze->length / 33;
    Ticks(ticks - 1, 0);
    EXPECT_EQ(SoundCount("chihanie.ogg"), 1);
}

TEST_F(HeroStateTest, DanceChoiceTheLBorderAndItsEnd) {
    for (bool borderFree : {true, false}) {
        for (int seed = 0; seed < 6; ++seed) {
            SCOPED_TRACE(seed * 10 + borderFree);
            SetUp();
            if (!borderFree) Wall(2, 6);  // (x - 2, y - 2) of corner (4, 8)
            SetByteRandomState(seed * 37);
            // The draw is made here first to predict the dance, then the state is restored so that
            // the hero draws the same number. A blocked border forces dance 0 whatever the draw.
            const int before = GetByteRandomState();
            const int d = ByteRandom(3) != 0 && borderFree ? 1 : 0;
            SetByteRandomState(before);
            Tick(InputDance);
            EXPECT_TRUE(dancing);
            EXPECT_EQ(hero.blendTarget, hero.danceAnimations[d]);
            // The timer starts 300 ms short of the animation's length. For a length of 3000 it
            // would read 2667 after this tick and 2634 after the next.
            EXPECT_EQ(hero.stateTimer, hero.danceAnimations[d]->length - 300 - 33);  // and its first tick
            EXPECT_EQ(hero.facing, 2);
            Tick(InputDance);  // held again: no second start
            EXPECT_EQ(hero.stateTimer, hero.danceAnimations[d]->length - 300 - 66);
            Tick(InputLeft);
            EXPECT_FALSE(dancing);
            EXPECT_EQ(hero.state, HeroWalk);
        }
    }
    SetUp();
    Tick(InputDance);
    for (int t = 0; t < 400 && dancing; ++t) Tick(0);
    EXPECT_FALSE(dancing);  // the dance ends with its timer
}

TEST_F(HeroStateTest, ShockOnAHitUnlessAFadeRunsForTheTick) {
    Ticks(10, 0);  // the first stand loop's fade is over
    hero.Hit(1.0f);
    Tick(0);
    EXPECT_EQ(hero.blendTarget, hero.shockAnimation);
    EXPECT_EQ(hero.stateTimer, hero.shockAnimation->length);
    EXPECT_EQ(hero.fidgetCount, 0);

    SetUp();
    // One 33 ms tick leaves most of the 200 ms fade to run, so the hit lands inside it. The ten
    // ticks in the first half make 330 ms, enough to finish it.
    Tick(0);  // starts a 200 ms fade to the stand animation
    hero.Hit(1.0f);
    Tick(0);
    EXPECT_NE(hero.blendTarget, hero.shockAnimation);
}

// What the tick sees of the hero's animation, tick by tick.
struct FadeTrace {
    bool running;
    const Animation* chosen;
    int timer;
    float duration;
    // The comparison is exact, the float included, because both runs are expected to go through
    // the same arithmetic. The animation is compared by address.
    bool operator==(const FadeTrace& o) const {
        return running == o.running && chosen == o.chosen && timer == o.timer && duration == o.duration;
    }
};

TEST_F(HeroStateTest, RestartRightAfterAFadeBeganReplaysLikeAFreshStart) {
    auto run = [&](bool fadeBefore) {
        SetUp();
        if (fadeBefore) {
            // The fade is cut off part way: 33 of its 100 ms have passed when the reset comes.
            // Anything left of it would suppress the shock of the hit at tick 0.
            hero.BlendToTimed(hero.shockAnimation, 100.0f);
            hero.AdvanceFadeTick(33.0f);
            hero.ResetForLevel();
            PlaceHero(4, 8);
            // Neither clock keeps the fade: the frame's nor the tick's.
            EXPECT_FALSE(hero.blending);
            EXPECT_FALSE(hero.FadeRunningForTick());
            EXPECT_EQ(hero.stateTimer, 0);
        }
        std::vector<FadeTrace> trace;
        for (int t = 0; t < 30; ++t) {
            // The first hit meets whatever the restart left behind, the second comes 297 ms later,
            // and the single right key at tick 12 adds a walk to the compared trace.
            if (t == 0 || t == 9) hero.Hit(1.0f);
            Tick(t == 12 ? InputRight : 0);
            trace.push_back({hero.FadeRunningForTick(), hero.blendTarget, hero.stateTimer, hero.blendDuration});
        }
        return trace;
    };
    const std::vector<FadeTrace> fresh = run(false);
    const std::vector<FadeTrace> restarted = run(true);
    ASSERT_EQ(fresh.size(), restarted.size());
    for (size_t t = 0; t < fresh.size(); ++t) EXPECT_TRUE(fresh[t] == restarted[t]) << t;
}

TEST_F(HeroStateTest, KickStrikesOnceInItsTickWithinRange) {
    struct Case {
        float distance;
        bool hit;
    };
    // The last two distances bracket the reach of the blow between 14.1 and 14.2.
    for (const Case& c : {Case{5.0f, true}, Case{14.1f, true}, Case{14.2f, false}}) {
        SCOPED_TRACE(c.distance);
        SetUp();
        TestMonster* m = AddMonster(4, 10, 0);  // its block covers cells of the corner ahead (facing +y)
        m->hurts = false;
        // Only the position is moved; the grid still has the monster's block in front of the hero.
        // He therefore picks it as kickTarget in all three cases, and the distance decides whether
        // the blow lands.
        m->position = hero.position + Vector3(0, c.distance, 0);
        Ticks(15, 0);
        const float hitTime = float(hero.kickAnimation->length) * 0.4f;
        int blows = 0;
        for (int t = 0; t < 200; ++t) {
            // The timer is sampled before the tick because the blow falls in the tick that carries
            // it below hitTime. With a length of 1000, hitTime is 400 and a tick going from 410 to
            // 377 strikes.
            const int timer = hero.stateTimer;
            const bool kicking = hero.state == HeroKick;
            const float before = m->health;
            Tick(t == 0 ? InputKick : 0);
            if (m->health != before) {
                ++blows;
                EXPECT_TRUE(kicking);
                EXPECT_LE(hitTime, float(timer));
                EXPECT_LT(float(timer), hitTime + 33.0f);
            }
            // Tick 0 is exempt so that the loop cannot end before the kick has had a tick to
            // begin.
            if (t > 0 && hero.state == HeroStand) break;
        }
        EXPECT_EQ(hero.kickTarget, m);
        EXPECT_EQ(blows, c.hit ? 1 : 0);
        EXPECT_EQ(m->health, c.hit ? 15.0f : 25.0f);
        EXPECT_EQ(hero.state, HeroStand);
    }
}

TEST_F(HeroStateTest, NoKickTowardAWall) {
    Wall(4, 9, CellBlocksWalk);
    Tick(InputKick);
    EXPECT_FALSE(kickRequested);
    EXPECT_NE(hero.state, HeroKick);
}

}  // namespace
}  // namespace creature_test
