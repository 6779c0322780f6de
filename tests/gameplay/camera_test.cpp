// The camera: the tick's shake and input, the frame's follow camera with its clamps, the
// end sequence and the drift, the lightmap's ground point, and the tick's decoy point,
// which no frame schedule may move.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "core/app/app.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "platform/dinput/dinput.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/gameplay/camera.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_loader.h"

namespace {

using gameplay_test::GameplayTest;

class CameraTest : public GameplayTest {};

TEST_F(CameraTest, ShakeRunsNineteenTicksOnTheGameStream) {
    SetRandomState(4321);
    // The expected draws, from a copy of the stream: z, y, x per tick.
    std::vector<Vector3> expected;
    std::vector<float> amplitudes;
    for (float t = 1.0f; t <= 600.0f; t += 33.0f) {
        float a = (1.1f - t / 600.0f) * 0.7f;
        float z = RandomSigned(a), y = RandomSigned(a), x = RandomSigned(a);
        expected.emplace_back(x, y, z);
        amplitudes.push_back(a);
    }
    int afterDraws = GetRandomState();
    ASSERT_EQ(expected.size(), 19u);
    EXPECT_NEAR(amplitudes.front(), 0.7688f, 1e-4f);
    EXPECT_NEAR(amplitudes.back(), 0.0758f, 1e-4f);

    SetRandomState(4321);
    explosionShake = 1.0f;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        GameplayState::UpdateCameraInput();
        EXPECT_EQ(explosionShake, 0.0f);
        EXPECT_EQ(cameraShake.x, expected[i].x);
        EXPECT_EQ(cameraShake.y, expected[i].y);
        EXPECT_EQ(cameraShake.z, expected[i].z);
    }
    EXPECT_EQ(shakeTimer, 0.0f);
    EXPECT_EQ(GetRandomState(), afterDraws);
    GameplayState::UpdateCameraInput();
    EXPECT_EQ(cameraShake.x, 0.0f);
    EXPECT_EQ(cameraShake.z, 0.0f);
    EXPECT_EQ(GetRandomState(), afterDraws);  // no draws once it is over
}

TEST_F(CameraTest, SecondExplosionRestartsTheShake) {
    explosionShake = 1.0f;
    for (int i = 0; i < 5; ++i) GameplayState::UpdateCameraInput();
    EXPECT_EQ(shakeTimer, 1.0f + 5 * 33.0f);
    explosionShake = 1.0f;
    GameplayState::UpdateCameraInput();
    EXPECT_EQ(shakeTimer, 34.0f);
}

TEST_F(CameraTest, MouseAndKeysFeedOrbitPanAndZoom) {
    mouseDeltaX = 10;
    mouseDeltaY = -4;
    mouseRightDown = 1;
    keyState[DIK_LMENU] = 0x80;
    GameplayState::UpdateCameraInput();
    EXPECT_FLOAT_EQ(cameraOrbit.x, -23.0f);
    EXPECT_FLOAT_EQ(cameraOrbit.y, 9.2f);
    EXPECT_EQ(cameraPan.LengthSq(), 0.0f);

    keyState[DIK_LMENU] = 0;
    GameplayState::UpdateCameraInput();  // right button alone: along the look axis
    EXPECT_FLOAT_EQ(cameraPan.z, 0.3f * -4.0f);

    mouseRightDown = 0;
    mouseDeltaZ = 120;
    keyState[keyBindings[BindZoomIn]] = 0x80;
    GameplayState::UpdateCameraInput();
    EXPECT_FLOAT_EQ(cameraZoomSpeed, 0.24f + 0.2f);
}

TEST_F(CameraTest, TargetStopsAtTheBorders) {
    struct Case {
        int size;
        Vector3 hero, target;
    };
    const Case cases[] = {
        {128, Vector3(400, 400, 0), Vector3(240, 280, 0)},
        {128, Vector3(-400, -400, 0), Vector3(-240, -245, 0)},
        {128, Vector3(10, -20, 0), Vector3(10, -20, 0)},
        {20, Vector3(400, 400, 0), Vector3(30, 25, 0)},
        {20, Vector3(-400, -400, 0), Vector3(30, 25, 0)},
        {20, Vector3(0, 0, 0), Vector3(30, 25, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        gameplay_test::ResetGameplayValues(c.size);
        frameTimeMs = 100.0f;  // k = 1: the target reaches the hero in one frame
        hero.drawPosition = c.hero;
        gameplayState.UpdateCamera();
        EXPECT_FLOAT_EQ(cameraTarget.x, c.target.x);
        EXPECT_FLOAT_EQ(cameraTarget.y, c.target.y);
    }
}

TEST_F(CameraTest, FollowViewOverTheHeroAndItsGroundPoint) {
    gameplay_test::ResetGameplayValues(128);
    gameplayState.UpdateCamera();
    Vector3 eye = viewMatrix.GetEyePosition();
    EXPECT_NEAR(eye.x, 0.0f, 0.01f);
    EXPECT_NEAR(eye.y, 55.17f, 0.01f);
    EXPECT_NEAR(eye.z, 54.61f, 0.01f);

    // Without its texture the lightmap pass draws nothing but still finds the ground point.
    sunDirection = Vector3(0.4f, 0.3f, -1.0f);
    ResetD3D8Counters();
    gameplayState.RenderShadowMap();
    EXPECT_EQ(d3d8Counters.drawCalls, 0);
    EXPECT_EQ(d3d8Counters.clears, 0);
    EXPECT_NEAR(cameraFocusPoint.x, 0.0f, 0.01f);
    EXPECT_NEAR(cameraFocusPoint.y, -19.0f, 0.02f);
    EXPECT_NEAR(cameraFocusPoint.z, 0.0f, 0.01f);
    EXPECT_EQ(shadowCenter.y, cameraFocusPoint.y);  // moved: more than 10 away
    Vector3 before = shadowCenter;
    hero.drawPosition = Vector3(0, 8, 0);
    frameTimeMs = 100.0f;
    gameplayState.UpdateCamera();
    gameplayState.RenderShadowMap();
    EXPECT_EQ(shadowCenter.y, before.y);  // 8 units: the lightmap stays
}

TEST_F(CameraTest, EndSequenceClosesInBacksAwayAndDrifts) {
    gameplay_test::ResetGameplayValues(64);
    levelWon = 1;
    levelEndTimer = 3500.0f;  // e = 0.5
    gameplayState.UpdateCamera();
    EXPECT_NEAR(cameraDistance, 68.75f, 1e-4f);

    levelEndTimer = 7029.0f;
    endCameraTimer = 0.0f;
    frameTimeMs = 100.0f;
    for (int frame = 0; frame < 69; ++frame) gameplayState.UpdateCamera();
    EXPECT_NEAR(cameraDistance, 60.0f, 0.01f);
    while (endCameraTimer < 9950.0f) gameplayState.UpdateCamera();
    EXPECT_NEAR(cameraDistance, 66.0f, 0.25f);
    while (endCameraTimer < 13850.0f) gameplayState.UpdateCamera();
    EXPECT_EQ(outroDrift, 0);
    gameplayState.UpdateCamera();
    EXPECT_EQ(outroDrift, 1);
    EXPECT_EQ(cameraTarget.LengthSq(), 0.0f);

    // The first drift frame picks a target and a goal far enough apart.
    gameplayState.UpdateCamera();
    EXPECT_GE((driftGoal - cameraTarget).Length(), float(64 - 35) * 5.0f - 2.0f);
    EXPECT_GT(cameraDistance, 0.69f * kDefaultCameraDistance);
    EXPECT_LT(cameraDistance, 1.01f * kDefaultCameraDistance);
}

// A frame long enough to carry the drifting target past its goal (a step over 10 units)
// must not send it off the level for good: new points are picked once it is past.
TEST_F(CameraTest, DriftCarriedPastItsGoalPicksNewPoints) {
    gameplay_test::ResetGameplayValues(64);
    outroDrift = 1;
    frameTimeMs = 33.0f;
    gameplayState.UpdateCamera();  // picks a target, a goal and the direction between them
    Vector3 direction = driftGoal - cameraTarget;
    direction.Normalize();
    const Vector3 goal = driftGoal;
    cameraTarget = goal - direction * 7.0f;
    frameTimeMs = 1000.0f;  // 15 units a frame: the first lands 8 past the goal
    gameplayState.UpdateCamera();
    EXPECT_NEAR((cameraTarget - goal).Length(), 8.0f, 1e-3f);
    const float h = levelHalfExtent;
    for (int frame = 0; frame < 100; ++frame) {
        gameplayState.UpdateCamera();
        ASSERT_LE(std::fabs(cameraTarget.x), h) << frame;
        ASSERT_LE(std::fabs(cameraTarget.y), h) << frame;
    }
}

// The decoy point comes from the tick's values alone, whatever frames run in between.
TEST_F(CameraTest, DecoyPointIsTheSameUnderAnyFrameRate) {
    std::vector<std::vector<Vector3>> runs;
    for (float frame : {7.0f, 33.0f, 100.0f}) {
        SCOPED_TRACE(frame);
        gameplay_test::ResetGameplayValues(64);
        hero.position = hero.drawPosition = Vector3(12.5f, -30.0f, 0.0f);
        std::vector<Vector3> points;
        float frameClock = 0.0f;
        for (int tick = 0; tick < 260; ++tick) {
            if (tick == 20) levelWon = 1;
            GameplayState::UpdateDecoyPoint();
            GameplayState::AdvanceLevelEnd();
            points.push_back(decoyPoint);
            for (frameClock += 33.0f; frameClock >= frame; frameClock -= frame) {
                frameTimeMs = frame;
                tickFraction = 0.5f;
                gameplayState.UpdateCamera();
            }
        }
        runs.push_back(points);
    }
    for (size_t i = 0; i < runs[0].size(); ++i) {
        SCOPED_TRACE(i);
        for (size_t r = 1; r < runs.size(); ++r) {
            EXPECT_EQ(runs[r][i].x, runs[0][i].x);
            EXPECT_EQ(runs[r][i].y, runs[0][i].y);
        }
    }
    // Before the end it is the follow view's ground point at the hero; at the end's half
    // way it matches the view the end camera builds with the distance it has then.
    EXPECT_NEAR(runs[0][0].x, 12.5f, 1e-3f);
    EXPECT_NEAR(runs[0][0].y, -30.0f - 19.0f, 0.02f);
    Matrix view = BuildFollowView(Vector3(12.5f, -30.0f, 0.0f), 0.0f, 68.75f);
    ApplyEndTilt(view, Vector3(12.5f, -30.0f, 0.0f), 0.5f);
    Vector3 half = GroundPointOfView(view);
    Vector3 decoy = ComputeDecoyPoint(Vector3(12.5f, -30.0f, 0.0f), 3500.0f);
    EXPECT_FLOAT_EQ(decoy.x, half.x);
    EXPECT_FLOAT_EQ(decoy.y, half.y);
}

}  // namespace
