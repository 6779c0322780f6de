// What the self-drawn pages register and keep between frames: the opening reload of the
// controls, the colour-depth pair, binding rows, the preview cross-fade, the credits
// scroller and the button panels.
#include <cmath>

#include "core/input/input.h"
#include "tests/menu/menu_fixture.h"

namespace {

class MenuPageDrawTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Load();
    }
    // The alpha of the recorded glyph quad nearest to height y.
    static int AlphaNear(float y) {
        int alpha = -1;
        float best = 1e9f;
        for (const RecordedQuad& q : Quads()) {
            const float d = std::fabs(Centre(q).y - y);
            if (d < best) {
                best = d;
                alpha = static_cast<int>(q.v[0].diffuse.value >> 24);
            }
        }
        return best < 15.0f ? alpha : -1;
    }
};

TEST_F(MenuPageDrawTest, ControlsFollowTheSettingsUntilThePageStands) {
    GoToMenuPageByName("audio");
    Frame();
    menuControls[0].value = 9;  // moved during the bounce
    menuControls[1].value = 0;
    Frame();
    EXPECT_EQ(menuControls[0].value, 5);
    EXPECT_EQ(menuControls[1].value, 5);
    EXPECT_EQ(sfxVolume, 50);
    Settle();
    menuControls[1].value = 2;
    Frame();
    EXPECT_EQ(musicVolume, 20);
    EXPECT_EQ(menuControls[0].steps, 10);
    EXPECT_EQ(menuControlCount, 2);
}

TEST_F(MenuPageDrawTest, ExactlyOneColourDepthBoxStaysChecked) {
    use32BitColour = 1;
    Open("video");
    const struct {
        bool deep, shallow;  // the boxes after a click
        bool expectDeep, expectShallow;
        int expectEdit;
    } kCases[] = {
        {true, true, false, true, 0},   // 16-bit clicked while 32-bit is chosen
        {true, true, true, false, 1},   // back to 32-bit
        {false, false, true, false, 1}, // the checked box clicked again: nothing changes
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(&c - kCases);
        menuControls[1].checked = c.deep;
        menuControls[2].checked = c.shallow;
        Frame();
        EXPECT_EQ(menuControls[1].checked, c.expectDeep);
        EXPECT_EQ(menuControls[2].checked, c.expectShallow);
        EXPECT_EQ(editUse32BitColour, c.expectEdit);
    }
    EXPECT_EQ(use32BitColour, 1);  // only "apply" takes it
    EXPECT_EQ(menuControls[0].steps, 3);
    EXPECT_EQ(menuControls[3].steps, 50);
}

TEST_F(MenuPageDrawTest, KeyRowsAreHitOverTheirNameWhenFocused) {
    Open("keyboard");
    ASSERT_EQ(menuControlCount, kKeyBindingCount);
    // Unfocused: the label's width ("SB", 14 units at size 14).
    EXPECT_FLOAT_EQ(menuControls[0].x2 - menuControls[0].x1, 14.0f);
    EXPECT_FLOAT_EQ(menuControls[4].y1, 180.0f - 40.0f - 80.0f + 14.0f);
    focusedControl = 0;
    selectedMenuItem = -1;
    Frame();
    char name[260];
    GetKeyName(editKeyBindings[0], name);
    const float nameWidth = UiTextWidth(name, 14.0f) + 14.0f;
    EXPECT_FLOAT_EQ(menuControls[0].x2 - menuControls[0].x1, nameWidth < 80.0f ? 80.0f : nameWidth);
    StartKeyCapture(0);
    Frame();
    EXPECT_FLOAT_EQ(menuControls[0].x2 - menuControls[0].x1, 80.0f);
    EndCaptures();
}

TEST_F(MenuPageDrawTest, JoystickRowsShowButtonsCountedFromOne) {
    Open("joystick");
    ASSERT_EQ(menuControlCount, 5);
    EXPECT_EQ(menuControls[1].steps, 30);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menuControls[2 + i].kind, ControlJoystickRow);
    EXPECT_FLOAT_EQ(menuControls[2].x2, 20.0f);
    // "????" for none, "Button 3" for button 2: both 14 units per glyph pair at size 14.
    editJoystickButtons[0] = -1;
    editJoystickButtons[1] = 2;
    RecordedQuads().clear();
    Frame();
    int glyphs0 = 0, glyphs1 = 0;
    const float row0 = 180.0f - 188.0f, row1 = row0 - 25.0f;
    for (const RecordedQuad& q : Quads()) {
        const Vector3 c = Centre(q);
        if (c.x > -80.0f && c.x < 40.0f && std::fabs(c.y - row0) < 7.0f) ++glyphs0;
        if (c.x > -80.0f && c.x < 40.0f && std::fabs(c.y - row1) < 7.0f) ++glyphs1;
    }
    EXPECT_EQ(glyphs0, 4);  // "????"
    EXPECT_EQ(glyphs1, 8);  // "Button 3"
}

TEST_F(MenuPageDrawTest, TwoLevelChangesWithinACrossFadeRunOneAfterTheOther) {
    Open("new game");
    EXPECT_EQ(previewFade, 0.0f);
    selectedLevel = 1;
    Frame(0, 50);  // the fade to level 1 starts
    EXPECT_GT(previewFade, 0.0f);
    selectedLevel = 2;  // changed again 50 ms into it
    Frame(0, 100);
    Frame(0, 100);  // the first fade ends at 200 ms: level 1 is the preview
    EXPECT_EQ(previewLevel, 1);
    EXPECT_EQ(previewFade, 0.0f);
    Frame(0, 100);  // the second fade starts from level 1
    EXPECT_GT(previewFade, 0.0f);
    EXPECT_EQ(previewLevel, 1);
    Frame(0, 150);
    EXPECT_EQ(previewLevel, 2);
}

TEST_F(MenuPageDrawTest, NewGameKeepsItsChoiceWithinThePacks) {
    currentPack = 1;
    currentLevel = 9;  // past the pack's five levels
    Open("new game");
    EXPECT_EQ(selectedPack, 1);
    EXPECT_EQ(selectedLevel, 4);
    EXPECT_EQ(menuItemRectCount, 2);
    EXPECT_EQ(menuControlCount, 2);
    selectedPack = packCount;  // the download row: no arrows
    Frame();
    EXPECT_EQ(menuControlCount, 0);
    EXPECT_EQ(selectedLevel, 0);
}

TEST_F(MenuPageDrawTest, SixteenPacksShowTheDownloadRowLast) {
    ResetCatalogue(16, 2);
    Load();
    Open("new game");
    selectedPack = 16;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(previewPack, 16);  // the download picture, not a seventeenth pack
    EXPECT_GT(packRowRects[16].y1, packRowRects[16].y2);
    EXPECT_FLOAT_EQ(packRowRects[15].y1 - packRowRects[16].y1, 28.0f);
}

TEST_F(MenuPageDrawTest, CreditsFadeInTheirLineAndStopWhereTheFourteenthIsClear) {
    std::string texts = kFixtureTexts;
    texts = texts.substr(0, texts.find("[credits/]")) + "[credits/]\n";
    for (int i = 0; i < 16; ++i) texts += "Role\nName\n";
    texts += "[/credits]\n";
    Load(kFixtureMenu, texts);
    ASSERT_EQ(creditCount, 16);
    Open("credits");
    EXPECT_EQ(selectedMenuItem, -1);
    EXPECT_EQ(menuItemRectCount, 0);
    for (int i = 0; i < 4000; ++i) Frame(0, 20);  // 80 s: long past the stop
    const float stopped = creditsClock;
    RecordedQuads().clear();
    Frame(0, 20);
    EXPECT_FLOAT_EQ(creditsClock, stopped);
    const float s = creditsClock * 0.03f - 200.0f;  // the first entry's line
    EXPECT_GE(s, 1860.0f);
    EXPECT_NEAR(AlphaNear(s - 140.0f * 13), 255, 2);
    EXPECT_NEAR(AlphaNear(s - 140.0f * 14), 76, 2);
    EXPECT_EQ(AlphaNear(s - 140.0f * 15), 0);
}

TEST_F(MenuPageDrawTest, ButtonPanelsAreRegisteredOnlyForItemsThePageHas) {
    Open("history");
    EXPECT_EQ(menuItemRectCount, 1);
    EXPECT_EQ(menuControlCount, 2);
    FindMenuPage("history")->childCount = 0;  // a list without its back item
    Frame();
    EXPECT_EQ(menuItemRectCount, 0);
    FindMenuPage("history")->childCount = 1;
    Open("congratulations");
    EXPECT_EQ(menuItemRectCount, 1);
    // Centred on x = 0: "Main" is 44 wide, its panel 104.
    EXPECT_NEAR(menuItemRects[0].x1, -52.0f + 47.6f - 22.0f, 0.01f);
}

}  // namespace
