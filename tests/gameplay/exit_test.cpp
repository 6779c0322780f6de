// The level exit through the real DrawVisibleObjects, two calls a frame as the shadow-map
// and main passes make them: nothing while closed, bursts of sparks and four bolts once
// open, the flicker's end, the spiral's end, and nothing off screen.
#include <gtest/gtest.h>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/math/random.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "world/creatures/creature.h"
#include "world/effects/lightning.h"
#include "world/gameplay/gameplay.h"
#include "world/objects/level_exit.h"

namespace {

using gameplay_test::GameplayTest;

class ExitTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        exit.position = Vector3(20.0f, -10.0f, 0.0f);
        exit.kind = 'E';
        visibleObjects[0] = &exit;
        visibleObjectCount = 1;
        frameTimeMs = 10.0f;
    }
    void TearDown() override {
        visibleObjectCount = 0;
        GameplayTest::TearDown();
    }
    // One frame's two passes; the bolts of the frame are counted and emptied as the main
    // pass's drawing does.
    int Frame() {
        lightningBoltCount = 0;
        gameplayState.DrawVisibleObjects();
        gameplayState.DrawVisibleObjects();
        int bolts = lightningBoltCount;
        lightningBoltCount = 0;
        return bolts;
    }
    LevelExit exit;
};

TEST_F(ExitTest, ClosedExitMakesNothing) {
    exit.Reset();
    int before = nextParticle;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(nextParticle, before);
    EXPECT_EQ(exit.burstTimer, 0.0f);
}

TEST_F(ExitTest, OpenExitBurstsAndJoinsTopToPosts) {
    exit.Reset();
    allMonstersDead = true;
    SetRandomState(77);
    float a = RandomSigned(4.0f), b = RandomSigned(4.0f);
    SetRandomState(77);
    int start = nextParticle;
    lightningBoltCount = 0;
    gameplayState.DrawVisibleObjects();
    ASSERT_EQ(nextParticle - start, 8);
    const int types[8] = {2, 15, 15, 15, 16, 16, 16, 16};
    const Vector3 at[8] = {exit.position + Vector3(b, a, 0), exit.position + kExitTop, exit.position + kExitTop,
                           exit.position + kExitTop, exit.position + kExitPosts[0], exit.position + kExitPosts[1],
                           exit.position + kExitPosts[2], exit.position + kExitPosts[3]};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Particle& p = particles[start + i];
        EXPECT_EQ(p.type, types[i]);
        // The type's own motion starts from here; the spawn point is where it was made.
        EXPECT_NEAR(p.position.x, at[i].x, 1e-4f);
        EXPECT_NEAR(p.position.y, at[i].y, 1e-4f);
        EXPECT_NEAR(p.position.z, at[i].z, 1e-4f);
    }
    EXPECT_EQ(exit.burstTimer, 90.0f);
    // Bolts, when the flicker shows them, run from the top to each post in turn.
    for (int frame = 0; frame < 100 && lightningBoltCount == 0; ++frame) gameplayState.DrawVisibleObjects();
    ASSERT_GE(lightningBoltCount, 4);
    for (int k = 0; k < 4; ++k) {
        const LightningBolt& bolt = lightningBolts[k];
        EXPECT_EQ(bolt.points[0].x, exit.position.x + kExitTop.x);
        EXPECT_EQ(bolt.points[0].z, exit.position.z + kExitTop.z);
        EXPECT_EQ(bolt.points[bolt.pointCount - 1].x, exit.position.x + kExitPosts[k].x);
        EXPECT_EQ(bolt.points[bolt.pointCount - 1].y, exit.position.y + kExitPosts[k].y);
        EXPECT_EQ(bolt.coreColour.value, ExitBoltColour().value);
    }
}

TEST_F(ExitTest, FlickerEndsAt1500MsAndTheSpiralAt4640Ms) {
    exit.Reset();
    allMonstersDead = true;
    exit.activated = true;
    int dark = 0;
    for (int frame = 1; frame <= 150; ++frame) dark += Frame() == 0;
    EXPECT_GT(dark, 0);  // flickering
    EXPECT_EQ(exit.flickerTimer, 0.0f);
    for (int frame = 151; frame <= 300; ++frame) EXPECT_EQ(Frame(), 8) << frame;  // both passes, steady

    // The spiral alone: a spark every 20 ms of timer time, the last in the frame that ends at
    // 4630 ms (the timer passes 9280 in the next one).
    allMonstersDead = false;
    exit.Reset();
    exit.activated = true;
    int lastSparkFrame = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        int before = nextParticle;
        Frame();
        if (nextParticle != before) lastSparkFrame = frame;
    }
    EXPECT_EQ(lastSparkFrame, 463);
}

TEST_F(ExitTest, OffScreenNothingAdvances) {
    exit.Reset();
    allMonstersDead = true;
    visibleObjectCount = 0;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(exit.burstTimer, 0.0f);
    EXPECT_EQ(exit.flickerTimer, 3000.0f);
    visibleObjectCount = 1;
    Frame();
    EXPECT_EQ(exit.flickerTimer, 2980.0f);
}

}  // namespace
