// The hero's frame side on the null backend: the invisibility and death looks advance once
// a frame (not once a pass) and stand still while paused; the body and the hat are drawn
// as their draw calls show, and a model without the head bone wears no hat.
#include <gtest/gtest.h>

#include <cmath>

#include "core/app/app.h"
#include "core/render/device.h"
#include "tests/creatures/creature_fixture.h"

namespace creature_test {
namespace {

using HeroDrawTest = CreatureTest;

// Draw calls of the hero's two passes.
int DrawCallsOfBothPasses() {
    ResetD3D8Counters();
    for (unsigned char pass : {1, 0}) {
        shadowPassActive = pass;
        hero.Render();
    }
    return d3d8Counters.drawCalls;
}

TEST_F(HeroDrawTest, LooksAdvanceOnceAFrameWhateverThePasses) {
    hero.invisible = 1;
    hero.invisibleTimer = 10000.0f;
    for (int frame = 0; frame < 3; ++frame) Frame(100.0f, 0.0f);
    EXPECT_EQ(hero.invisibleFade, 300.0f);
    Frame(400.0f, 0.0f);
    EXPECT_EQ(hero.invisibleFade, 500.0f);  // capped

    hero.state = HeroDeath;
    hero.stateTimer = -1;
    for (int frame = 0; frame < 4; ++frame) Frame(250.0f, 0.0f);
    EXPECT_EQ(hero.deathFade, 1000.0f);
    // A paused game draws without updating: the fades stand still.
    DrawCallsOfBothPasses();
    DrawCallsOfBothPasses();
    EXPECT_EQ(hero.deathFade, 1000.0f);
    for (int frame = 0; frame < 100; ++frame) Frame(250.0f, 0.0f);
    EXPECT_EQ(hero.deathFade, 20000.0f);
}

TEST_F(HeroDrawTest, HatOnlyWhileInvisibleAndOnlyWithTheHeadBone) {
    if (!WithModels()) GTEST_SKIP() << "no Data folder at " << data.dataDir;
    Frame(16.0f, 0.0f);
    const int plain = DrawCallsOfBothPasses();
    EXPECT_EQ(plain, 2);  // the body in each pass
    hero.invisible = 1;
    hero.invisibleTimer = 10000.0f;
    Frame(16.0f, 0.0f);
    EXPECT_EQ(DrawCallsOfBothPasses(), 4);  // and the hat in each
    const int headBone = hero.headBone;
    hero.headBone = -1;  // a model without "glavnyi HeadNub"
    EXPECT_EQ(DrawCallsOfBothPasses(), 2);
    hero.headBone = headBone;
    hero.invisible = 0;
}

TEST_F(HeroDrawTest, EyesWanderFromTheGameStreamOutsideTheTick) {
    Frame(16.0f, 0.0f);
    const float target = hero.eyeTargetY;
    int changes = 0;
    for (int frame = 0; frame < 400; ++frame) {
        Frame(16.0f, 0.0f);
        if (hero.eyeTargetY != target) ++changes;
    }
    EXPECT_GT(changes, 0);
    EXPECT_LE(hero.eyeTargetY, 25.0f);
    EXPECT_GE(hero.eyeTargetZ, -12.0f);
    EXPECT_LE(hero.eyeTargetZ, 22.0f);
    hero.Hit(1.0f);  // hurt eyes for 300 ms of frames
    Frame(100.0f, 0.0f);
    EXPECT_EQ(hero.headShakeTimer, 100.0f);
    for (int frame = 0; frame < 3; ++frame) Frame(100.0f, 0.0f);
    EXPECT_EQ(hero.headShakeTimer, 0.0f);
    EXPECT_FALSE(hero.headShakeStart);
}

// Slow frames, longer than twice the eyes' lag, must not swing them ever wider.
TEST_F(HeroDrawTest, EyesStayBetweenTheirTargetsOnSlowFrames) {
    for (float frame : {120.0f, 400.0f, 2000.0f}) {
        SCOPED_TRACE(frame);
        for (int i = 0; i < 300; ++i) {
            Frame(frame, 0.0f);
            ASSERT_LE(std::fabs(hero.eyeAngleY), 25.0f) << i;
            ASSERT_GE(hero.eyeAngleZ, -12.0f) << i;
            ASSERT_LE(hero.eyeAngleZ, 22.0f) << i;
        }
    }
}

}  // namespace
}  // namespace creature_test
