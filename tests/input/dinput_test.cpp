/*
 * Feeds synthetic key, mouse and controller events to the platform input layer and reads them back
 * as snapshots. Both tests start the test event source before DInputInit and stop it after
 * DInputShutdown. Pushed key and mouse events show up at the next read, while a controller change
 * is followed by a pump or a capture before it is read.
 */
#include <gtest/gtest.h>

#include "platform/dinput/dinput.h"

namespace {

// Events queued by the event pump reach the snapshot as DirectInput codes and mouse
// movement. Keys are given by USB HID usage code.
TEST(DInput, EventsFillTheSnapshot) {
    ASSERT_TRUE(DInputStartTestEvents());
    DInputInit();
    DInputEndTest();
    struct Case {
        int usage;
        int code;
    };
    // The digits are checked at both ends of their row: usage 30 is 1 and usage 39 is 0, which
    // comes after 9 in both numberings.
    const Case keys[] = {{44, DIK_SPACE}, {224, DIK_LCONTROL}, {80, DIK_LEFT}, {75, DIK_PRIOR},
                         {20, DIK_Q},     {230, DIK_RMENU},    {88, 0x9C},    {69, DIK_F12},
                         {41, DIK_ESCAPE}, {30, DIK_1},        {39, DIK_0},   {226, DIK_LMENU}};
    std::uint8_t state[256];
    for (const Case& c : keys) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(DInputPushTestEvent(DInputTestEvent::KeyDown, c.usage));
        DInputReadKeyboard(state);
        EXPECT_EQ(state[c.code], 0x80);
        // Each key is released before the next is pressed, so exactly one entry may be set; a
        // usage that also filled a second code would fail here.
        int pressed = 0;
        for (std::uint8_t s : state) pressed += s != 0;
        EXPECT_EQ(pressed, 1);
        ASSERT_TRUE(DInputPushTestEvent(DInputTestEvent::KeyUp, c.usage));
        DInputReadKeyboard(state);
        EXPECT_EQ(state[c.code], 0);
    }

    // Motion adds up between reads: 4 + 4 gives 8 and -2 - 2 gives -4. One wheel step of -1
    // becomes -120, and button number 3 lands in buttons[1].
    DInputPushTestEvent(DInputTestEvent::MouseMotion, 4, -2);
    DInputPushTestEvent(DInputTestEvent::MouseMotion, 4, -2);
    DInputPushTestEvent(DInputTestEvent::Wheel, -1);
    DInputPushTestEvent(DInputTestEvent::ButtonDown, 3);
    DIMouseState mouse;
    DInputReadMouse(&mouse);
    EXPECT_EQ(mouse.x, 8);
    EXPECT_EQ(mouse.y, -4);
    EXPECT_EQ(mouse.z, -120);
    EXPECT_EQ(mouse.buttons[0], 0);
    EXPECT_EQ(mouse.buttons[1], 0x80);
    DInputReadMouse(&mouse);  // movement is taken once; buttons stay
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.z, 0);
    EXPECT_EQ(mouse.buttons[1], 0x80);

    char name[32];
    DInputKeyName(DIK_NEXT, name, sizeof name);
    EXPECT_STREQ(name, "Page Down");
    DInputKeyName(0, name, sizeof name);
    EXPECT_STREQ(name, "");
    DInputShutdown();
    DInputStopTestEvents();
}

// The first controller: axes scaled to -1000 to 1000, buttons by number, both reaching
// the snapshot through the event pump.
TEST(DInput, FirstControllerThroughTheEventPump) {
    ASSERT_TRUE(DInputStartTestEvents());
    if (!DInputAttachTestController(6, 16)) {
        // The skip returns from the test at once, so the event source has to be stopped here.
        DInputStopTestEvents();
        GTEST_SKIP() << "no virtual controller";
    }
    DInputEndTest();
    DInputInit();
    ASSERT_TRUE(DInputHasController());
    struct Case {
        int raw;
        int scaled;
    };
    // Scaling is raw * 1000 / 32767, cut towards zero: 9830 gives 299.997, so 299, and -32768
    // gives just past -1000, so -1000.
    const Case axes[] = {{32767, 1000}, {-32768, -1000}, {0, 0}, {9830, 299}, {-16384, -500}};
    DIJoyState state;
    for (const Case& c : axes) {
        SCOPED_TRACE(c.raw);
        ASSERT_TRUE(DInputSetTestControllerAxis(0, c.raw));
        // The second axis gets half the value so that swapped axes would show: raw 9830 gives 4915
        // here, which scales to 149.
        ASSERT_TRUE(DInputSetTestControllerAxis(1, c.raw / 2));
        DInputPumpTestEvents();
        ASSERT_TRUE(DInputReadController(&state));
        EXPECT_EQ(state.x, c.scaled);
        EXPECT_EQ(state.y, c.raw / 2 * 1000 / 32767);
    }
    ASSERT_TRUE(DInputSetTestControllerButton(9, true));
    DInputPumpTestEvents();
    ASSERT_TRUE(DInputReadController(&state));
    EXPECT_EQ(state.buttons[9], 0x80);
    EXPECT_EQ(state.buttons[0], 0);
    ASSERT_TRUE(DInputSetTestControllerButton(9, false));
    DInputCapture();  // a direct read agrees with the events
    ASSERT_TRUE(DInputReadController(&state));
    EXPECT_EQ(state.buttons[9], 0);

    DInputCloseController();
    EXPECT_FALSE(DInputHasController());
    DInputShutdown();
    DInputDetachTestController();
    DInputStopTestEvents();
}

}  // namespace
