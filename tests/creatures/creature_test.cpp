// Creatures: hits, the death effect, grid marks, the monster passes, the laugh, the decoy
// and the life-bar queue.
#include <gtest/gtest.h>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/render/device.h"
#include "tests/creatures/creature_fixture.h"
#include "world/creatures/directions.h"
#include "world/gameplay/gameplay.h"

namespace creature_test {
namespace {

using CreatureHitTest = CreatureTest;

// The expected spray sizes fit 8 + amount / 3 rounded up: 50 gives 24.67, so 25. The size goes by
// the amount asked for, not the health lost: 30 against 25 health still gives 18.
TEST_F(CreatureHitTest, SprayBarAndHealthByAmount) {
    struct Case {
        float health, amount;
        int particles;
        bool bar;
        float healthAfter;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 9, false, 0.0f},  // killed: no bar
        {25.0f, 10.0f, 12, true, 15.0f},
        {25.0f, 30.0f, 18, false, 0.0f},  // never below 0
        {100.0f, 50.0f, 25, true, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        TestMonster* m = AddMonster(8, 8, 0);
        m->health = c.health;
        // Starting from 0 means that a running timer afterwards can only come from this hit.
        m->lifeBarTimer = 0.0f;
        const int start = nextParticle;
        m->Hit(c.amount);
        EXPECT_EQ(ParticlesSince(start), c.particles);
        EXPECT_EQ(particles[start].type, 5);  // the vilka's spray
        EXPECT_EQ(m->lifeBarTimer > 0.0f, c.bar);
        EXPECT_EQ(m->health, c.healthAfter);
        EXPECT_TRUE(m->wasHit);
        DeleteMonsters();
    }
}

TEST_F(CreatureHitTest, SprayTypeAndPainSoundByKind) {
    const char* sounds[] = {"vilkapunish.ogg", "sniperpunish.ogg", "dlinnypunish.ogg", "bugaypunish.ogg"};
    // The last two kinds share particle type 7, so only the sound tells them apart here.
    const int types[] = {5, 6, 7, 7};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        InstallSoundNames();
        TestMonster* m = AddMonster(8, 8, 0, false, kind);
        const int start = nextParticle;
        m->Hit(1.0f);
        EXPECT_EQ(particles[start].type, types[kind]);
        EXPECT_EQ(SoundCount(sounds[kind]), 1);
        DeleteMonsters();
    }
}

// 15 ticks take 495 ms off the cooldown, 5 ms too few, while 16 take off 528.
TEST_F(CreatureHitTest, PainSoundCoolsDownOverTicksNotFrames) {
    // The cooldown is 500 ms counted down by 33 a tick before each Think: a second hit 15
    // ticks later is silent, 16 ticks later it plays. Frames in between change nothing.
    for (int apart : {15, 16}) {
        SCOPED_TRACE(apart);
        // Installing the names again starts the sound counts over; without it the second round
        // would count the first round's sound too and find 3 instead of 2.
        InstallSoundNames();
        TestMonster* m = AddMonster(8, 8, 0);
        // Enough health that neither hit kills, since a dying monster would not test the cooldown.
        m->health = 1000.0f;
        m->Hit(1.0f);
        for (int t = 0; t < apart; ++t) {
            Tick(0);
            // 15 such frames add up to 3750 ms, so a cooldown that also ran on frame time would
            // let the second hit sound in the 15-tick round.
            frameTimeMs = 250.0f;
            m->Update();
        }
        m->Hit(1.0f);
        EXPECT_EQ(SoundCount("vilkapunish.ogg"), apart == 15 ? 1 : 2);
        DeleteMonsters();
    }
}

// Calls DyingStep directly, so each entry of spawned is the work of one 33 ms tick. A stream that
// followed the 100 ms frame would give about 100 particles a step instead of 33.
TEST_F(CreatureHitTest, DyingStepBurstsStreamsAndEnds) {
    TestMonster* m = AddMonster(8, 8, 0);
    m->state = CreatureDying;
    m->stateTimer = kDyingMs;
    int calls = 0;
    int start = nextParticle;
    std::vector<int> spawned;
    frameTimeMs = 100.0f;  // the stream follows the tick, not the frame
    // The limit of 100 calls ends the loop even if the monster never turns inactive; the count of
    // 32 then fails.
    while (m->active && calls < 100) {
        start = nextParticle;
        m->DyingStep();
        ++calls;
        spawned.push_back(ParticlesSince(start));
    }
    EXPECT_EQ(calls, 32);
    // An assertion rather than an expectation, because the lines below index the first five
    // entries.
    ASSERT_GE(spawned.size(), 5u);
    EXPECT_EQ(spawned[0], 34);  // the type 4 burst and 33 of the kind's
    EXPECT_EQ(spawned[1], 33);
    EXPECT_EQ(spawned[2], 33);
    EXPECT_EQ(spawned[3], 33);
    EXPECT_EQ(spawned[4], 0);
    EXPECT_EQ(SoundCount("chpok1.ogg"), 1);
}

// The bar timer is running and SetUp left the main pass selected, so the dying state alone must
// keep the bar out of the queue. With 950 ms left the model is at half scale.
TEST_F(CreatureHitTest, DyingRenderShrinksThenDrawsNothingAndShowsNoBar) {
    TestMonster* m = AddMonster(8, 8, 0);
    m->lifeBarTimer = 2000.0f;
    m->state = CreatureDying;
    m->stateTimer = 950;
    m->Render();
    EXPECT_FLOAT_EQ(m->modelMatrix.m11, 0.5f);
    EXPECT_FLOAT_EQ(m->modelMatrix.m33, 0.5f);
    EXPECT_EQ(lifeBarCount, 0);
}

using CreatureGridTest = CreatureTest;

// A corner covers the cells x-1..x and y-1..y, so (0, 0) has only cell (0, 0) inside the grid and
// (128, 128) only (127, 127), while (-3, 5) and (130, 4) have none. The loop expects nothing of
// its own: it runs the edge cases so that a bad access can show.
TEST_F(CreatureGridTest, MarksSkipCellsOutsideTheGrid) {
    TestMonster* m = AddMonster(8, 8, 0);
    m->creatureIndex = 7;
    const int corners[][2] = {{0, 0}, {128, 128}, {0, 128}, {-3, 5}, {130, 4}};
    for (const auto& c : corners) {
        SCOPED_TRACE(c[0] * 1000 + c[1]);
        m->MarkGrid(c[0], c[1], CellHasMonster);
        m->UnmarkGrid(c[0], c[1], CellHasMonster);
    }
    m->MarkGrid(0, 0, CellHasMonster);
    EXPECT_TRUE(levelGrid[0][0].flags & CellHasMonster);
    EXPECT_EQ(levelGrid[0][0].creatureIndex, 7);
    m->UnmarkGrid(0, 0, CellHasMonster);
    EXPECT_FALSE(levelGrid[0][0].flags & CellHasMonster);
    EXPECT_EQ(levelGrid[0][0].creatureIndex, 7);  // the index stays
    m->MarkGrid(128, 128, CellHasMonster);
    EXPECT_TRUE(levelGrid[127][127].flags & CellHasMonster);
}

// The fade is started and moved on by one tick first, so that Reset has both the frame side and
// the tick side to clear.
TEST_F(CreatureGridTest, ResetLeavesNoFadeOnEitherClock) {
    TestMonster* m = AddMonster(8, 8, 0);
    m->BlendTo(m->walkAnimation);
    m->AdvanceFadeTick(33.0f);
    m->Reset();
    EXPECT_FALSE(m->blending);
    EXPECT_FALSE(m->FadeRunningForTick());
    EXPECT_EQ(m->animation, m->pauseAnimation);
    EXPECT_TRUE(m->active);
    EXPECT_EQ(m->eyeLagY, 100.0f);
}

using MonsterPassTest = CreatureTest;

TEST_F(MonsterPassTest, LaughOnceAtTheLastDeathNeverEarly) {
    TestMonster* a = AddMonster(8, 8, 0);
    TestMonster* b = AddMonster(11, 8, 0);
    Tick(0);
    EXPECT_FALSE(allMonstersDead);
    // Health is set directly instead of through Hit, so it is the next Think that finds the
    // monster dead and starts its dying.
    a->health = 0.0f;
    Tick(0);
    EXPECT_FALSE(allMonstersDead);
    b->health = 0.0f;
    Tick(0);  // b enters Dying: the count drops within this pass
    EXPECT_TRUE(allMonstersDead);
    EXPECT_EQ(SoundCount("herohaha.ogg"), 1);
    // 40 ticks are more than the 32 steps a death effect takes, so b has become inactive by the
    // end.
    Ticks(40, 0);  // the death effects end; no second laugh
    EXPECT_FALSE(b->active);
    EXPECT_EQ(SoundCount("herohaha.ogg"), 1);
}

// With no monsters the flag still turns true, but silently. ThinkAllMonsters is called without
// Tick so that levelTime stays at the value under test.
TEST_F(MonsterPassTest, NoLaughInALevelWithoutMonstersOrAtItsStart) {
    for (float time : {0.0f, 33.0f}) {
        SCOPED_TRACE(time);
        allMonstersDead = false;
        levelTime = time;
        ThinkAllMonsters();
        EXPECT_TRUE(allMonstersDead);
        EXPECT_EQ(SoundCount("herohaha.ogg"), 0);
    }
}

// The pass puts decoyPoint in place of hero.position and puts the hero back before it returns.
// Tick is avoided because Hero::Think could move the hero and spoil the comparison. toHero has
// unit length, hence the division by Length.
TEST_F(MonsterPassTest, DecoyStandsInForTheHeroWhileTheLevelIsOver) {
    TestMonster* m = AddMonster(8, 8, 0);
    const Vector3 heroAt = hero.position;
    decoyPoint = Vector3(3.0f, 4.0f, 0.0f);
    levelLost = 1;
    ThinkAllMonsters();
    EXPECT_NEAR(m->toHero.x, (decoyPoint - m->position).x / (decoyPoint - m->position).Length(), 1e-3f);
    EXPECT_EQ(hero.position.x, heroAt.x);  // restored
    EXPECT_EQ(hero.position.y, heroAt.y);
    levelLost = 0;
    ThinkAllMonsters();
    const Vector3 toHero = heroAt - m->position;
    EXPECT_NEAR(m->toHero.x, toHero.x / toHero.Length(), 1e-3f);
}

// The timer is tested before the frame time comes off: the three frames start at 40, 24 and 8 ms
// and each queues a bar, and the fourth finds the time used up.
TEST_F(MonsterPassTest, LifeBarQueuedWhileItsTimerRunsOnDrawnFramesOnly) {
    TestMonster* m = AddMonster(8, 8, 0);
    m->health = 10.0f;
    m->lifeBarTimer = 40.0f;
    frameTimeMs = 16.0f;
    shadowPassActive = 1;
    DrawAllMonsters();
    EXPECT_EQ(lifeBarCount, 0);  // the shadow pass queues nothing and keeps the clock
    EXPECT_EQ(m->lifeBarTimer, 40.0f);
    shadowPassActive = 0;
    for (int frame = 0; frame < 3; ++frame) DrawAllMonsters();
    EXPECT_EQ(lifeBarCount, 3);
    EXPECT_EQ(lifeBars[0].health, 10.0f);
    EXPECT_EQ(lifeBars[0].maxHealth, 25.0f);
    EXPECT_FLOAT_EQ(lifeBars[0].position.z, m->drawPosition.z + m->height);
    DrawAllMonsters();
    EXPECT_EQ(lifeBarCount, 3);  // 40 ms of frames are over
    DrawLifeBars();
    EXPECT_EQ(lifeBarCount, 0);
}

// Bars 0 to 256 are offered. The last slot still holding x = 255 shows that the extra bar is
// dropped and does not overwrite an earlier one.
TEST_F(MonsterPassTest, BarQueueDropsThe257thBar) {
    for (int i = 0; i < kMaxLifeBars + 1; ++i) QueueLifeBar(Vector3(float(i), 0, 0), 1.0f, 2.0f);
    EXPECT_EQ(lifeBarCount, kMaxLifeBars);
    EXPECT_EQ(lifeBars[kMaxLifeBars - 1].position.x, float(kMaxLifeBars - 1));
    DrawLifeBars();  // a bar with no maximum draws red rather than dividing by zero
    QueueLifeBar(Vector3(), 0.0f, 0.0f);
    DrawLifeBars();
    EXPECT_EQ(lifeBarCount, 0);
}

// The running bar timer would queue a bar for an active monster, so an empty queue shows that the
// draw pass skipped this one.
TEST_F(MonsterPassTest, InactiveMonstersDrawNothing) {
    TestMonster* m = AddMonster(8, 8, 0);
    m->lifeBarTimer = 500.0f;
    m->active = 0;
    DrawAllMonsters();
    EXPECT_EQ(lifeBarCount, 0);
}

}  // namespace
}  // namespace creature_test
