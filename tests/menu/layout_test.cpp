// Transitions, the two item lists, hover, slider dragging and the key and joystick
// captures.
#include <cmath>

#include "core/input/input.h"
#include "platform/dinput/dinput.h"
#include "tests/menu/menu_fixture.h"

namespace {

class MenuLayoutTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Load();
        std::uint8_t none[256] = {};
        DInputSetTestKeyboard(none);
        DInputSetTestController(false, DIJoyState{});
    }
    void TearDown() override {
        DInputEndTest();
        MenuTest::TearDown();
    }
    static void HoldKey(int code) {
        std::uint8_t keys[256] = {};
        if (code >= 0) keys[code] = 0x80;
        DInputSetTestKeyboard(keys);
    }
    static void HoldButton(int button) {
        DIJoyState joy;
        if (button >= 0) joy.buttons[button] = 0x80;
        DInputSetTestController(true, joy);
    }
    // One update stepped by ms, as frames of any length step it.
    static void Step(float ms) {
        frameTimeMs = ms;
        UpdateMenu();
    }
    // Tab from the first item to control `index` of an option page.
    static void FocusControl(int index) {
        const int tabs = menuItemRectCount - selectedMenuItem;
        for (int i = 0; i < tabs; ++i) Press(kMenuKeyTab);
        for (int i = 0; i < index; ++i) Press(kMenuKeyTab);
        ASSERT_EQ(focusedControl, index);
    }
};

TEST_F(MenuLayoutTest, OpeningBouncesAndSettlesAt900Ms) {
    ASSERT_TRUE(GoToMenuPage(FindMenuPage("options")));
    // Each update computes the offset from the time reached before it, then steps on.
    const struct {
        float stepMs;     // length of the update that follows the reading
        float offset;     // pageOffset at the time reached so far
        float tolerance;
    } kSteps[] = {{356, 0, 0.01f}, {280, 182.4f, 0.5f}, {77, 0.2f, 0.5f}, {187, 18.6f, 0.5f}, {10, 0, 0.01f}};
    float time = 0;
    for (const auto& s : kSteps) {
        SCOPED_TRACE(time);
        Step(s.stepMs);
        EXPECT_NEAR(pageOffset, s.offset, s.tolerance);
        time += s.stepMs;
    }
    EXPECT_FALSE(pageOpening);
    EXPECT_EQ(transitionProgress, 0.0f);
}

TEST_F(MenuLayoutTest, ClosingSlidesUpAndRunsTheChosenItemInTheSameUpdate) {
    Open("main");
    selectedMenuItem = 2;  // "options"
    Frame();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"menu2.ogg"}));
    Press(kMenuKeyEnter);
    ASSERT_TRUE(pageClosing);
    EXPECT_TRUE(pendingActivate);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"menu.ogg"}));
    transitionTimer = 150;
    Step(150);
    EXPECT_NEAR(pageOffset, 150.0f, 0.01f);  // 600 p^2 at p = 0.5
    EXPECT_EQ(Current(), "main");
    Step(0);  // at 300: still closing
    EXPECT_NEAR(pageOffset, 600.0f, 0.01f);
    EXPECT_TRUE(pageClosing);
    Step(20);  // past 300: options opens and takes its first opening step in this update
    EXPECT_FALSE(pageClosing);
    EXPECT_EQ(Current(), "options");
    EXPECT_TRUE(pageOpening);
    EXPECT_FLOAT_EQ(transitionTimer, 20.0f);
    EXPECT_FLOAT_EQ(pageOffset, 0.0f);
    EXPECT_EQ(FindMenuPage("options")->parent, FindMenuPage("main"));
}

TEST_F(MenuLayoutTest, PagesAreRefusedWhileOneMovesAndUnknownNamesClose) {
    GoToMenuPageByName("options");
    Step(100);
    EXPECT_FALSE(GoToMenuPage(FindMenuPage("audio")));
    GoToMenuPageByName("video");
    EXPECT_EQ(Current(), "options");
    Settle();
    GoToMenuPageByName("no such page");
    EXPECT_TRUE(pageClosing);
    Settle();
    EXPECT_EQ(Current(), "options");  // still current, off screen
    EXPECT_GT(pageOffset, 599.0f);
    EXPECT_TRUE(Sounds().empty());  // opening a page is silent
}

TEST_F(MenuLayoutTest, PageListPlacesItemsInAWindowAndTheLastInItsPanel) {
    Open("options");  // Video, Audio, Keyboard, Joystick, Other, Back: widest 88 units
    ASSERT_EQ(menuItemRectCount, 6);
    const float w = 88.0f;
    // Centred on 247.6; every rectangle as wide as the widest caption.
    const float x0 = 247.6f - 27.5f;
    EXPECT_NEAR(menuItemRects[0].x1, x0 - 22.0f, 0.01f);
    EXPECT_NEAR(menuItemRects[0].x2, x0 + w, 0.01f);
    EXPECT_NEAR(menuItemRects[0].y1, 180.0f - 45.4f + 19.8f, 0.01f);
    EXPECT_NEAR(menuItemRects[2].y2, 180.0f - 45.4f - 66.0f - 13.2f, 0.01f);
    // The last item: 54 below the place after the fifth, in a panel at the window's x.
    const float panelTop = std::trunc(180.0f - 45.4f - 33.0f * 5 - 54.0f);
    const float tx = (230.0f - 74.0f) + 47.6f, ty = panelTop - 34.5f;
    EXPECT_NEAR(menuItemRects[5].x1, tx - 22.0f, 0.01f);
    EXPECT_NEAR(menuItemRects[5].x2, tx + 44.0f, 0.01f);
    EXPECT_NEAR(menuItemRects[5].y1, ty + 19.8f, 0.01f);
    // The pointer right of a short caption still selects its item.
    PointAt(x0 + 80.0f, 180.0f - 45.4f);
    EXPECT_EQ(HoverMenu(), 0);
}

TEST_F(MenuLayoutTest, CompactListOfTheInGamePages) {
    Open("gameplay");  // Resume, Restart, Main: widest 77 units
    ASSERT_EQ(menuItemRectCount, 3);
    const float x = (220.0f - 68.0f) + 30.0f + 17.6f, y = 180.0f - 30.0f - 15.4f;
    EXPECT_NEAR(menuItemRects[0].x1, x - 22.0f, 0.01f);
    EXPECT_NEAR(menuItemRects[0].x2, x + 77.0f, 0.01f);
    EXPECT_NEAR(menuItemRects[1].y1, y - 33.0f + 19.8f, 0.01f);
    EXPECT_NEAR(menuItemRects[2].y2, y - 66.0f - 13.2f, 0.01f);
}

TEST_F(MenuLayoutTest, PageWithoutItemsDrawsOnlyThePointer) {
    Open("exit");  // a leaf page (it is never opened in play; drawn here as a plain page)
    RecordedQuads().clear();
    DrawMenu();
    EXPECT_EQ(Quads().size(), 2u);  // the pointer's glow and the pointer
    EXPECT_EQ(menuItemRectCount, 0);
}

TEST_F(MenuLayoutTest, SelectionChangesPlayTheHighlightSoundOnlyWhenStanding) {
    Open("options");
    Sounds();
    PointAt(250.0f, 180.0f - 45.4f - 33.0f);
    MenuOnMouseMove();
    Frame();
    EXPECT_EQ(selectedMenuItem, 1);
    Frame();
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"menu2.ogg"}));
    // Hover and keys wait while a page moves.
    GoToMenuPageByName("no such page");
    PointAt(250.0f, 180.0f - 45.4f);
    MenuOnMouseMove();
    Press(kMenuKeyDown);
    EXPECT_EQ(selectedMenuItem, 1);
}

TEST_F(MenuLayoutTest, DraggingASliderSetsItsValueAlongTheTrack) {
    Open("audio");
    Sounds();
    MenuControl& effects = menuControls[0];
    ASSERT_EQ(effects.kind, ControlSlider);
    const float y = (effects.y1 + effects.y2) / 2;
    const struct {
        float x;
        int value;
    } kCases[] = {{-180.0f + 160.0f * 0.35f, 3}, {-190.0f, 0}, {-15.0f, 9}, {-100.0f, 5}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.x);
        PointAt(c.x, y);
        mouseDown = true;
        Frame();
        EXPECT_EQ(effects.value, c.value);
    }
    mouseDown = false;
    Frame();
    EXPECT_EQ(sfxVolume, 50);
    EXPECT_EQ(focusedControl, -1);  // dragging does not move the focus
}

TEST_F(MenuLayoutTest, KeyCaptureTakesAKeyHeldPast300MsAndMovesItFromOtherBindings) {
    Open("keyboard");
    editKeyBindings[5] = 0x2C;
    FocusControl(0);
    Press(kMenuKeyEnter);
    ASSERT_TRUE(keyCapture);
    HoldKey(0x2C);
    for (int i = 0; i < 3; ++i) Step(100);  // 300 ms: not yet
    EXPECT_NE(editKeyBindings[0], 0x2C);
    Step(20);
    EXPECT_EQ(editKeyBindings[0], 0x2C);
    EXPECT_EQ(editKeyBindings[5], 0);  // the other action is unbound
    EXPECT_TRUE(keyCapture);           // the key's own message ends it
    HoldKey(-1);
    Press('Z');
    EXPECT_FALSE(keyCapture);
    EXPECT_EQ(Current(), "keyboard");
}

TEST_F(MenuLayoutTest, EscapeEndsACaptureWithoutBindingOrGoingBack) {
    Open("keyboard");
    FocusControl(2);
    const int before = editKeyBindings[2];
    Press(kMenuKeyEnter);
    HoldKey(1);
    for (int i = 0; i < 5; ++i) Step(100);
    EXPECT_EQ(editKeyBindings[2], before);
    Press(kMenuKeyEscape);
    EXPECT_FALSE(keyCapture);
    EXPECT_FALSE(pageClosing);
    EXPECT_FALSE(pendingBack);
}

TEST_F(MenuLayoutTest, ACaptureEndedEarlyDoesNotLetTheNextOneTakeTheKeyThatStartedIt) {
    Open("keyboard");
    FocusControl(0);
    const int before = editKeyBindings[0];
    Press(kMenuKeyEnter);
    for (int i = 0; i < 5; ++i) Step(50);
    Press('A');  // ends the capture at 250 ms, before any key was taken
    ASSERT_FALSE(keyCapture);
    HoldKey(0x1C);  // Enter is still held when it starts the next capture
    Press(kMenuKeyEnter);
    ASSERT_TRUE(keyCapture);
    Step(100);
    EXPECT_EQ(editKeyBindings[0], before);
}

TEST_F(MenuLayoutTest, HoveringAnItemDuringACaptureKeepsTheCaptureOnItsRow) {
    Open("keyboard");
    FocusControl(3);
    Press(kMenuKeyEnter);
    ASSERT_TRUE(keyCapture);
    // The pointer over "apply": the item takes the selection and the focus goes, but
    // the capture still writes row 3.
    PointAt((menuItemRects[0].x1 + menuItemRects[0].x2) / 2, (menuItemRects[0].y1 + menuItemRects[0].y2) / 2);
    MenuOnMouseMove();
    Frame();
    EXPECT_EQ(selectedMenuItem, 0);
    EXPECT_EQ(focusedControl, -1);
    // Hovering a control does not take the focus while the capture waits.
    PointAt((menuControls[7].x1 + menuControls[7].x2) / 2, (menuControls[7].y1 + menuControls[7].y2) / 2);
    MenuOnMouseMove();
    Frame();
    EXPECT_EQ(focusedControl, -1);
    HoldKey(0x30);
    for (int i = 0; i < 4; ++i) Step(100);
    EXPECT_EQ(editKeyBindings[3], 0x30);
}

TEST_F(MenuLayoutTest, JoystickCaptureTakesAButtonFromTheOtherRows) {
    Open("joystick");
    editJoystickButtons[2] = 4;
    FocusControl(2);  // button row 0
    Press(kMenuKeyEnter);
    ASSERT_TRUE(joystickCapture);
    HoldButton(4);
    Step(20);
    EXPECT_FALSE(joystickCapture);
    EXPECT_EQ(editJoystickButtons[0], 4);
    EXPECT_EQ(editJoystickButtons[2], -1);
}

TEST_F(MenuLayoutTest, EscapeDuringAJoystickCaptureGoesBackAndEndsIt) {
    Open("options");
    selectedMenuItem = 3;
    Press(kMenuKeyEnter);
    Settle();
    ASSERT_EQ(Current(), "joystick");
    FocusControl(3);  // button row 1
    Press(kMenuKeyEnter);
    ASSERT_TRUE(joystickCapture);
    int buttons[3];
    std::memcpy(buttons, editJoystickButtons, sizeof buttons);
    Press(kMenuKeyEscape);
    EXPECT_FALSE(joystickCapture);
    HoldButton(6);
    Settle();
    EXPECT_EQ(Current(), "options");
    EXPECT_EQ(std::memcmp(buttons, editJoystickButtons, sizeof buttons), 0);
    // The options page's hover works again.
    PointAt(250.0f, 180.0f - 45.4f);
    MenuOnMouseMove();
    Frame();
    EXPECT_EQ(selectedMenuItem, 0);
}

}  // namespace
