// Menu keys and clicks, page by page, with the sounds read back from the sound ring.
#include "tests/menu/menu_fixture.h"

namespace {

// Puts selection, focus and page globals into a known state, sends one key or click, and compares
// the globals afterwards. A key is first latched by its message handler and acted on later by
// HandleMenuKeys() or a frame, so several tests check the latch and the effect separately. Mouse
// tests aim at rectangles filled in by drawing, which is why a page must have been drawn before it
// is clicked. Sounds() hands over what has played since its last call, so a bare call discards
// earlier sounds.
class MenuInputTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Load();
    }
    // Gives the midpoint of a rectangle as last drawn; an x1 of 10 and an x2 of 30 put the pointer
    // at 20.
    static void Centre(const MenuControl& c) { PointAt((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2); }
    static void Centre(const MenuItemRect& r) { PointAt((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2); }
};

// One row of a key table: the state before, the key, and the state expected after it. An index of
// -1 means that no item is selected or no control has the focus.
struct SelectionCase {
    int selected, focused, key;
    int expectSelected, expectFocused;
};

// Both indexes are written before every key, so rows do not depend on one another. The key handler
// is called without drawing a frame, and none of the keys listed may start closing the page.
void RunSelectionTable(const char* page, const SelectionCase* cases, int count) {
    for (int i = 0; i < count; ++i) {
        const SelectionCase& c = cases[i];
        SCOPED_TRACE(std::string(page) + " case " + std::to_string(i));
        selectedMenuItem = c.selected;
        focusedControl = c.focused;
        MenuOnKeyDown(c.key);
        HandleMenuKeys();
        EXPECT_EQ(selectedMenuItem, c.expectSelected);
        EXPECT_EQ(focusedControl, c.expectFocused);
        EXPECT_FALSE(pageClosing);
    }
}

TEST_F(MenuInputTest, ItemKeysOnAPageWithoutControls) {
    Open("main");  // eight items
    // Up and Down wrap over indexes 0 to 7, and Up with nothing selected lands on 7. Tab moves
    // like Down because there are no controls to visit. Space, Left, Right and letters leave the
    // selection alone.
    const SelectionCase kCases[] = {
        {7, -1, kMenuKeyDown, 0, -1},  {0, -1, kMenuKeyUp, 7, -1},   {-1, -1, kMenuKeyUp, 7, -1},
        {3, -1, kMenuKeyDown, 4, -1},  {7, -1, kMenuKeyTab, 0, -1},  {2, -1, kMenuKeyTab, 3, -1},
        {2, -1, kMenuKeySpace, 2, -1}, {2, -1, kMenuKeyLeft, 2, -1}, {2, -1, kMenuKeyRight, 2, -1},
        {2, -1, 'A', 2, -1},
    };
    RunSelectionTable("main", kCases, static_cast<int>(std::size(kCases)));
}

TEST_F(MenuInputTest, ItemAndControlKeysOnAnOptionPage) {
    Open("audio");  // items default, back; controls: two sliders
    // Tab walks through the items, then the controls, then the items again: item 1 leads to
    // control 0, and control 1 leads to item 0. Left or Right on an item hands the focus to
    // control 0, while Up and Down on a control cycle among the controls.
    const SelectionCase kCases[] = {
        {1, -1, kMenuKeyTab, -1, 0},  {-1, 1, kMenuKeyTab, 0, -1}, {-1, 0, kMenuKeyTab, -1, 1},
        {0, -1, kMenuKeyLeft, -1, 0}, {1, -1, kMenuKeyRight, -1, 0},
        {-1, 0, kMenuKeyUp, -1, 1},   {-1, 1, kMenuKeyDown, -1, 0}, {-1, 0, kMenuKeyDown, -1, 1},
        {-1, 5, kMenuKeyDown, 0, 5},  // a focus past the controls drawn is no control
    };
    RunSelectionTable("audio", kCases, static_cast<int>(std::size(kCases)));
    // Sliders step within their ends; the effects volume sounds once per change.
    focusedControl = 0;
    selectedMenuItem = -1;
    menuControls[0].value = 0;
    sfxVolume = 0;
    // Sounds from opening the page are dropped so that the count below covers only the steps.
    Sounds();
    Press(kMenuKeyLeft);
    EXPECT_EQ(menuControls[0].value, 0);
    // Twelve presses from 0 reach the end at 9 after nine steps. The last three change nothing and
    // so make no sound.
    for (int i = 0; i < 12; ++i) Press(kMenuKeyRight);
    EXPECT_EQ(menuControls[0].value, 9);
    EXPECT_EQ(sfxVolume, 90);
    int chpoks = 0;
    for (const std::string& s : Sounds()) chpoks += s == "chpok1.ogg";
    EXPECT_EQ(chpoks, 9);
}

TEST_F(MenuInputTest, CheckboxesToggleWithEnterAndSpace) {
    Open("other");
    // With the focus on a checkbox, Enter toggles it instead of activating an item, so the page
    // must not begin to close.
    focusedControl = 1;
    selectedMenuItem = -1;
    Press(kMenuKeyEnter);
    EXPECT_TRUE(menuControls[1].checked);
    EXPECT_EQ(showFps, 1);
    Press(kMenuKeySpace);
    EXPECT_EQ(showFps, 0);
    EXPECT_FALSE(pageClosing);
    Press(kMenuKeyLeft);  // not a slider: the focus goes back to the items
    EXPECT_EQ(focusedControl, -1);
    EXPECT_EQ(selectedMenuItem, 0);
}

TEST_F(MenuInputTest, APageWithoutItemsIgnoresItemKeys) {
    Open("exit");
    for (int key : {kMenuKeyUp, kMenuKeyDown, kMenuKeyTab, kMenuKeyEnter, kMenuKeySpace}) {
        SCOPED_TRACE(key);
        Press(key);
        EXPECT_FALSE(pageClosing);
        EXPECT_FALSE(pendingActivate);
    }
    EXPECT_EQ(Current(), "exit");
    currentMenuPage = nullptr;  // and with no page at all nothing acts
    MenuOnLButtonDown();
    Press(kMenuKeyEscape);
    EXPECT_FALSE(pageClosing);
    EXPECT_FALSE(mouseDown);
}

TEST_F(MenuInputTest, NewGameKeys) {
    Open("new game");  // three packs of five levels, nothing passed
    Sounds();
    // Left and Right move the focus to their arrow even when the level cannot change, as at level
    // 0 or level 4. Changing the row sets the level back to 0 and clears no focus. A sound is made
    // only when the choice really changes.
    const struct {
        int pack, level, key;
        int expectPack, expectLevel, expectFocus;
        std::vector<std::string> sounds;
    } kCases[] = {
        {0, 0, kMenuKeyLeft, 0, 0, 0, {}},
        {0, 0, kMenuKeyRight, 0, 1, 1, {"menu.ogg"}},
        {0, 4, kMenuKeyRight, 0, 4, 1, {}},
        {0, 2, kMenuKeyUp, 0, 2, -1, {}},
        {0, 2, kMenuKeyDown, 1, 0, -1, {"menu2.ogg"}},
        {2, 3, kMenuKeyDown, 3, 0, -1, {"menu2.ogg"}},  // the download row
        {3, 0, kMenuKeyDown, 3, 0, -1, {}},
        {3, 0, kMenuKeyRight, 3, 0, 1, {}},  // the download row: only the focus moves
        {3, 0, kMenuKeyUp, 2, 0, -1, {"menu2.ogg"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.pack) + "/" + std::to_string(c.level) + " key " + std::to_string(c.key));
        selectedPack = c.pack;
        selectedLevel = c.level;
        focusedControl = -1;
        Press(c.key);
        EXPECT_EQ(selectedPack, c.expectPack);
        EXPECT_EQ(selectedLevel, c.expectLevel);
        EXPECT_EQ(focusedControl, c.expectFocus);
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(selectedMenuItem, 0);  // the item selection stays
    }
    // Tab cycles through the two items alone here, 0, 1, 0, and does not visit the level arrows as
    // it would visit controls on an option page.
    selectedMenuItem = -1;
    Press(kMenuKeyTab);
    EXPECT_EQ(selectedMenuItem, 0);
    Press(kMenuKeyTab);
    EXPECT_EQ(selectedMenuItem, 1);
    Press(kMenuKeyTab);
    EXPECT_EQ(selectedMenuItem, 0);
}

TEST_F(MenuInputTest, NewGameStartIsRefusedOnALockedLevel) {
    Open("new game");
    // With nothing passed, levels 0 to 2 are open and level 3 is locked. Row 3 is the download
    // row, which has no lock.
    const struct {
        int pack, level;
        bool starts;
    } kCases[] = {{0, 2, true}, {0, 3, false}, {3, 0, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.pack) + "/" + std::to_string(c.level));
        Open("new game");
        selectedPack = c.pack;
        selectedLevel = c.level;
        selectedMenuItem = 0;  // "start"
        Frame();  // the page keeps the choice once it stands
        Press(kMenuKeyEnter);
        // An accepted start shows itself by the page beginning to close; a refused one leaves the
        // page standing.
        EXPECT_EQ(pageClosing, c.starts);
        Settle();
    }
}

TEST_F(MenuInputTest, ShowcaseArrowsWrapAndSwitchTheScene) {
    Open("monsters");
    EXPECT_EQ(scenePages, (std::vector<int>{2}));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"chpok1.ogg"}));
    // Left from page 0 wraps to 3, and Right wraps back to 0. The scene page is 2 plus the
    // showcase page, which gives 2, 5, 2.
    Press(kMenuKeyLeft);
    EXPECT_EQ(showcasePage, 3);
    EXPECT_EQ(focusedControl, 0);
    Press(kMenuKeyRight);
    EXPECT_EQ(showcasePage, 0);
    EXPECT_EQ(focusedControl, 1);
    EXPECT_EQ(scenePages, (std::vector<int>{2, 5, 2}));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"chpok1.ogg", "chpok1.ogg"}));
    Press(kMenuKeyTab);
    EXPECT_EQ(focusedControl, 0);
    // While the scene's flash runs the arrows wait; the key goes on to the general keys.
    sceneFlashIdle = false;
    focusedControl = -1;
    Press(kMenuKeyRight);
    EXPECT_EQ(showcasePage, 0);
    EXPECT_EQ(focusedControl, 0);  // the general Right: the first control takes the focus
    sceneFlashIdle = true;

    Settle();
    Press(kMenuKeyEscape);
    Settle();
    // Going back made sounds and scene changes of its own; both logs are emptied so the next
    // expectations start with "bonuses".
    Sounds();
    scenePages.clear();
    Open("bonuses");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"bomb.ogg"}));
    for (int i = 0; i < 4; ++i) Press(kMenuKeyRight);
    EXPECT_EQ(showcasePage, 4);
    // These belong to showcase pages 1 to 4 in order; page 0 played its sound on opening. The
    // scene pages start at 6 here.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"bomb.ogg", "bomb.ogg", "key1.ogg", "batareyka.ogg"}));
    EXPECT_EQ(scenePages, (std::vector<int>{6, 7, 8, 9, 10}));
}

TEST_F(MenuInputTest, HistoryArrowsStopAtTheEnds) {
    Open("history");
    EXPECT_EQ(scenePages, (std::vector<int>{15}));
    Press(kMenuKeyLeft);
    EXPECT_EQ(showcasePage, 0);
    // Three pages exist, so the third and fourth presses stay on index 2. The scene page remains
    // 15 throughout, unlike in the showcases.
    for (int i = 0; i < 4; ++i) Press(kMenuKeyRight);
    EXPECT_EQ(showcasePage, 2);
    EXPECT_EQ(scenePages, (std::vector<int>{15}));
}

TEST_F(MenuInputTest, CreditsGoBackOnEnterSpaceOrEscapeOnly) {
    for (int key : {kMenuKeyTab, kMenuKeyDown, kMenuKeyLeft, kMenuKeyEnter, kMenuKeySpace, kMenuKeyEscape}) {
        SCOPED_TRACE(key);
        Open("credits");
        Press(key);
        const bool back = key == kMenuKeyEnter || key == kMenuKeySpace || key == kMenuKeyEscape;
        // The key only marks the request; the page changes after Settle() has let the closing
        // finish.
        EXPECT_EQ(pendingBack, back);
        EXPECT_FALSE(pendingActivate);
        Settle();
        EXPECT_EQ(Current(), back ? "main" : "credits");
    }
}

TEST_F(MenuInputTest, HiddenMainMenuReopensOnAKeyOrAClick) {
    Open("main");
    Press(kMenuKeyEscape);
    Settle();
    EXPECT_TRUE(menuHidden);
    // The key is used up by bringing the menu back, so even one without a menu function works.
    Press('A');
    EXPECT_FALSE(menuHidden);
    EXPECT_TRUE(pageOpening);
    Settle();
    Press(kMenuKeyEscape);
    Settle();
    ASSERT_TRUE(menuHidden);
    MenuOnLButtonDown();
    EXPECT_FALSE(menuHidden);
    EXPECT_TRUE(pageOpening);
    // The reopening click is not recorded as a press, so it cannot also act on an item underneath.
    EXPECT_FALSE(mouseDown);
}

TEST_F(MenuInputTest, ClicksOnItemsWaitForTheStandingPageCheckboxesDoNot) {
    Open("main");
    // GoToMenuPage() leaves the page in its opening slide, the phase this test needs.
    ASSERT_TRUE(GoToMenuPage(FindMenuPage("other")));
    Frame();  // draws the opening page at its place
    ASSERT_TRUE(pageOpening);
    Centre(menuItemRects[0]);
    MenuOnMouseMove();
    MenuOnLButtonDown();
    MenuOnLButtonUp();
    // A click on an item is turned into a latched Enter, so it obeys the same rule as the key: it
    // does nothing while the page is opening.
    EXPECT_EQ(latchedKey, kMenuKeyEnter);
    Frame();
    Settle();
    EXPECT_EQ(Current(), "other");  // the click's Enter was dropped with its frame
    EXPECT_FALSE(pageClosing);

    ASSERT_TRUE(GoToMenuPage(currentMenuPage));
    Frame();
    const bool before = menuControls[0].checked;
    Centre(menuControls[0]);
    MenuOnLButtonDown();
    MenuOnLButtonUp();
    // The checkbox changes inside the mouse handler itself, before any frame runs, so the opening
    // slide does not hold it back.
    EXPECT_NE(menuControls[0].checked, before);
    EXPECT_EQ(focusedControl, 0);
}

TEST_F(MenuInputTest, SliderClicksStepAtTheEndArrowsAndFocusOnTheTrack) {
    Open("audio");
    const float y = (menuControls[0].y1 + menuControls[0].y2) / 2;
    // The slider starts at 5. Two clicks on the left arrow give 4 and 3, one on the right arrow
    // gives 4 again, and x = -100 lies on the track, which takes the focus without stepping. At
    // -230 the click misses the slider.
    const struct {
        float x;
        int value;
    } kCases[] = {{-200.0f, 4}, {-200.0f, 3}, {0.0f, 4}, {-100.0f, 4}, {-230.0f, 4}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.x);
        focusedControl = -1;
        ClickAt(c.x, y);
        EXPECT_EQ(menuControls[0].value, c.value);
        EXPECT_EQ(focusedControl, c.x > -222.0f ? 0 : -1);
        // The frame passes the new position on to the volume, so position 4 ends as 40.
        Frame();
    }
    EXPECT_EQ(sfxVolume, 40);
}

TEST_F(MenuInputTest, OneClickActsOnEveryControlItHits) {
    static auto twoBoxes = [] {
        // Controls are registered afresh on every draw; without this reset the list would grow
        // with each frame.
        menuControlCount = 0;
        AddCheckbox(0, 0);
        AddCheckbox(10, 0);
    };
    Open("exit");
    currentMenuPage->drawCallback = twoBoxes;
    Frame();
    menuControls[0].checked = menuControls[1].checked = false;
    // The boxes start 10 apart and overlap at x = 5. Both toggle, and the focus stays with the one
    // handled last.
    ClickAt(5, 0);
    EXPECT_TRUE(menuControls[0].checked);
    EXPECT_TRUE(menuControls[1].checked);
    EXPECT_EQ(focusedControl, 1);
    // The page outlives this test's use of it, so the callback is taken off again.
    currentMenuPage->drawCallback = nullptr;
}

TEST_F(MenuInputTest, PackRowsAndLevelArrowsOnTheNewGamePage) {
    Open("new game");
    Sounds();
    // Copied by value, since drawing fills packRowRects again.
    const MenuItemRect row = packRowRects[1];
    ClickAt(215.0f, (row.y1 + row.y2) / 2);
    EXPECT_EQ(selectedPack, 1);
    EXPECT_EQ(selectedLevel, 0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"menu2.ogg"}));
    ClickAt(215.0f, (row.y1 + row.y2) / 2);  // the selected row: nothing
    EXPECT_TRUE(Sounds().empty());
    // There is one rectangle more than there are packs; the last belongs to the download row.
    const MenuItemRect download = packRowRects[packCount];
    ClickAt(215.0f, (download.y1 + download.y2) / 2);
    EXPECT_EQ(selectedPack, packCount);
    Sounds();

    ClickAt(215.0f, (packRowRects[0].y1 + packRowRects[0].y2) / 2);
    selectedLevel = 2;
    Frame();
    ASSERT_EQ(menuControls[1].kind, ControlLevelRight);
    Centre(menuControls[1]);
    MenuOnMouseMove();
    MenuOnLButtonDown();
    // The arrow click becomes the same latched key as the keyboard's Right, so the level moves
    // only in the next frame. Level 3 is still locked, yet it may be selected; the lock applies to
    // starting it.
    EXPECT_EQ(latchedKey, kMenuKeyRight);
    Frame();
    EXPECT_EQ(selectedLevel, 3);
    EXPECT_EQ(selectedMenuItem, 0);  // hovering an arrow keeps the item selection here
    EXPECT_EQ(focusedControl, 1);
}

}  // namespace
