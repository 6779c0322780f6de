// Mouse drags under the gameplay mode, through the real window and event pump (needs a
// display): the mode turns relative pointer mode on, motion keeps arriving past the edge of
// the window, the game's own pointer stays inside the client for the menus, and an orbit drag
// of 2000 pixels reaches the camera whole.
#include <gtest/gtest.h>

#include <cstring>

#include "core/app/app.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "platform/dinput/dinput.h"
#include "platform/window/window.h"
#include "tests/support/game_window.h"
#include "world/gameplay/gameplay.h"

namespace {

// Runs the event pump: the library's queue into window messages, which are dropped.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(GameplayMouse, OrbitDragRunsPastTheWindowsEdge) {
    if (!test_support::OpenGameTestWindow()) GTEST_SKIP() << "no display";
    InitMathTables();
    DInputInit();
    DInputEndTest();
    Pump();
    PollInput();  // whatever moved before

    gameplayState.Enter();
    EXPECT_EQ(GetRelativeMouseMode(), 1);
    Pump();
    PollInput();
    // Ten drags of 200 pixels to the right: far more than the 640-pixel client.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(DInputPushTestEvent(DInputTestEvent::MouseMotion, 200, -3));
    Pump();
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    RECT client;
    ASSERT_TRUE(GetClientRect(mainWindow, &client));
    EXPECT_EQ(p.x, client.right - 1);  // the game's pointer waits at the edge
    EXPECT_GE(p.y, 0);

    PollInput();
    EXPECT_EQ(mouseDeltaX, 2000);
    EXPECT_EQ(mouseDeltaY, -30);
    keyState[0x38] = 0x80;  // left Alt with the right button: orbit
    mouseRightDown = 1;
    cameraOrbit = Vector2();
    GameplayState::UpdateCameraInput();
    EXPECT_FLOAT_EQ(cameraOrbit.x, -2.3f * 2000.0f);
    EXPECT_FLOAT_EQ(cameraOrbit.y, -2.3f * -30.0f);

    gameplayState.Leave();
    EXPECT_EQ(GetRelativeMouseMode(), 0);
    std::memset(keyState, 0, sizeof keyState);
    mouseRightDown = 0;
    cameraOrbit = Vector2();
    DInputShutdown();
}

}  // namespace
