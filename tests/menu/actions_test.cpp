// Item actions, Back, what pages prepare when they open, the option pages' apply and
// default, and the download link.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/app/game_state.h"
#include "core/input/input.h"
#include "platform/system/shell.h"
#include "tests/menu/menu_fixture.h"
#include "world/gameplay/gameplay.h"

namespace {

// Sets the menu's globals by hand, calls ActivateMenuItem() or MenuBack(), and reads the outcome
// from those globals and from flowCalls. The menu fixture points the settings path and the start
// directory at one temporary folder, so saved settings and the link file can be checked on disk.
// Addresses that reach the shell hook land in openedLinks, which both fixtures clear in SetUp()
// because it outlives a test. Choose() is the usual way in: it brings a page up, selects an item
// by name and activates it. ShellLinkTest works beneath the menu and calls ShellExecuteA()
// directly.
std::vector<std::string> openedLinks;
void RecordLink(const char* address) { openedLinks.push_back(address); }

class MenuActionsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Load();
        // mkdtemp writes the unique suffix over the X's in place, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/rg-menu-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Settings are saved below this folder and the link file is looked up in startDirectory,
        // which keeps the tests out of the user's own configuration.
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        std::snprintf(startDirectory, sizeof startDirectory, "%s", folder.c_str());
        openedLinks.clear();
        SetShellOpenTestHook(RecordLink);
        // These requests are globals, so a value left by an earlier test could satisfy an
        // expectation here by itself.
        restartLevelRequest = 0;
        stateChangePending = 0;
        nextState = nullptr;
        quitRequested = 0;
        deviceResetRequested = 0;
        // Two distinct objects let a test tell by address which state nextState was pointed at.
        menuStateInstance = &menuMode;
        gameplayStateInstance = &gameplayMode;
    }
    void TearDown() override {
        SetShellOpenTestHook(nullptr);
        // Both pointers lead into this fixture object, so they are cleared before it is destroyed.
        menuStateInstance = gameplayStateInstance = nullptr;
        stateChangePending = 0;
        quitRequested = 0;
        startDirectory[0] = 0;
        unsetenv("XDG_CONFIG_HOME");
        // The error_code overload reports a failed removal without throwing, so the base
        // TearDown() still runs.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        MenuTest::TearDown();
    }
    // Chooses item `item` of page `page`, as the end of the closing slide does.
    static void Choose(const char* page, const char* item) {
        // A page that is already current is only settled. Opening it again would prepare it afresh
        // and lose the edits a test has just made to its controls or edit copies.
        if (Current() == page)
            Settle();
        else
            Open(page);
        MenuPage* child = FindMenuPage(item);
        ASSERT_NE(child, nullptr);
        // MenuChildIndex() answers 0 for a page that is not a child, so the next check is what
        // catches an item missing from this page.
        selectedMenuItem = MenuChildIndex(currentMenuPage, child);
        ASSERT_EQ(currentMenuPage->children[selectedMenuItem], child);
        // The flag stands in for the key press that normally asks for the activation;
        // ActivateMenuItem() has to consume it.
        pendingActivate = true;
        ActivateMenuItem();
        EXPECT_FALSE(pendingActivate);
    }
    void WriteLink(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads the file.
        std::ofstream(folder + "/download_pack.url", std::ios::binary) << text;
    }
    std::string folder;
    GameState menuMode, gameplayMode;
};

TEST_F(MenuActionsTest, RequestsAndToggles) {
    const struct {
        const char* page;
        const char* item;
        std::vector<std::string> calls;
    } kCases[] = {
        {"gameplay", "resume game", {"toggle"}},
        {"replaywin", "resumereplay", {"toggle"}},
        {"defeat", "replay", {"replay"}},
        {"main", "exit", {"exit"}},
    };
    // flowCalls is emptied per case, so the comparison also fails on an extra call. None of these
    // items may ask for a level restart.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.item);
        flowCalls.clear();
        Choose(c.page, c.item);
        EXPECT_EQ(flowCalls, c.calls);
        EXPECT_EQ(restartLevelRequest, 0);
    }
    Choose("gameplay", "restart level");
    EXPECT_EQ(restartLevelRequest, 1);
    // Back selects the item of the parent page that led to the page being left.
    Choose("new game", "back");
    EXPECT_EQ(Current(), "main");
    EXPECT_EQ(selectedMenuItem, 0);  // "new game" is the main page's first item
    EXPECT_TRUE(pageOpening);
}

TEST_F(MenuActionsTest, DemoNeedsRecordings) {
    Choose("main", "demo");
    EXPECT_TRUE(flowCalls.empty());
    EXPECT_EQ(stateChangePending, 0);
    EXPECT_EQ(Current(), "main");
    EXPECT_TRUE(pageOpening);  // the page opens again
    Settle();
    // One recording is enough: the same item now makes the request and gameplay becomes the next
    // state.
    demoReplayCount = 1;
    Choose("main", "demo");
    EXPECT_EQ(flowCalls, (std::vector<std::string>{"demo"}));
    EXPECT_EQ(nextState, &gameplayMode);
}

TEST_F(MenuActionsTest, NextLevelAndMainMoveOnThroughThePacks) {
    // With five levels to a pack, level 1 leads to level 2, and level 4 of pack 0 leads to level 0
    // of pack 1. Pack 2 is the last one, so its level 4 leads back to its own level 0.
    const struct {
        int pack, level;
        int expectPack, expectLevel;
    } kCases[] = {{0, 1, 0, 2}, {0, 4, 1, 0}, {2, 4, 2, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.pack) + "/" + std::to_string(c.level));
        currentPack = c.pack;
        currentLevel = c.level;
        // Cleared per case so that each "next level" has to raise the request anew.
        restartLevelRequest = 0;
        Choose("victory", "next level");
        EXPECT_EQ(currentPack, c.expectPack);
        EXPECT_EQ(currentLevel, c.expectLevel);
        EXPECT_EQ(restartLevelRequest, 1);
    }
    currentPack = 0;
    currentLevel = 1;
    levelWon = 0;
    Choose("defeat", "main");
    EXPECT_EQ(currentLevel, 1);  // after a loss the level stays
    EXPECT_EQ(nextState, &menuMode);
    EXPECT_EQ(Current(), "main");
    Settle();
    // After a win, "main" also moves the progress on, here from level 1 to level 2, so a later
    // start continues from there.
    levelWon = 1;
    Choose("victory", "main");
    EXPECT_EQ(currentLevel, 2);
    EXPECT_EQ(restartLevelRequest, 1);  // left from the cases above; "main" sets none
}

TEST_F(MenuActionsTest, StartPlaysTheChosenLevelOrOpensTheLink) {
    Open("new game");
    selectedPack = 1;
    selectedLevel = 3;
    Choose("new game", "start");
    EXPECT_EQ(currentPack, 1);
    EXPECT_EQ(currentLevel, 3);
    EXPECT_EQ(restartLevelRequest, 1);
    EXPECT_EQ(nextState, &gameplayMode);

    // The download row without a link file: the page opens again, the game goes on.
    restartLevelRequest = 0;
    Settle();
    // Rows count from 0, so the index packCount is the row just past the last pack, which is the
    // download row.
    selectedPack = packCount;
    Choose("new game", "start");
    EXPECT_EQ(quitRequested, 0);
    EXPECT_TRUE(pageOpening);
    EXPECT_TRUE(openedLinks.empty());
    EXPECT_EQ(restartLevelRequest, 0);
    // With one beside Data, it is opened and the game ends.
    WriteLink("[InternetShortcut]\r\nURL=https://example.org/levels\r\n");
    Settle();
    // The page was opened again after the failed attempt, so the row is chosen anew once the page
    // stands.
    selectedPack = packCount;
    Choose("new game", "start");
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(openedLinks, (std::vector<std::string>{"https://example.org/levels"}));
}

// Opening "new game" works out levelOpen from levelCompleted: the first three levels of a pack are
// open, plus one more for a passed level. Pack 1 has one pass, so levels 0 to 3 are open and 4 is
// not. The pass at level 5 of pack 2 lies outside its five levels and opens nothing.
TEST_F(MenuActionsTest, OpenLevelsGrowWithPassedLevels) {
    levelCompleted[1][0] = 1;
    levelCompleted[2][5] = 1;
    Open("new game");
    const struct {
        int pack, level;
        bool open;
    } kCases[] = {{0, 0, true}, {0, 2, true}, {0, 3, false}, {1, 3, true},  {1, 4, false},
                  {2, 3, false}, {2, 5, false}, {15, 2, true}, {15, 23, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.pack) + "/" + std::to_string(c.level));
        EXPECT_EQ(levelOpen[c.pack][c.level], c.open);
    }
    // The table is global, so the passes set above are wiped before other tests run.
    std::memset(levelCompleted, 0, sizeof levelCompleted);
}

TEST_F(MenuActionsTest, VideoApplyCancelAndDefault) {
    Open("video");
    // Nothing changed: no device reset.
    Choose("video", "apply");
    EXPECT_EQ(deviceResetRequested, 0);
    EXPECT_EQ(Current(), "options");  // apply goes back

    Open("video");
    // Slider position 2 is the third listed size, 1024 by 768. The frame that follows lets the
    // page take over the new position before apply runs.
    menuControls[0].value = 2;  // the resolution slider
    Frame();
    Choose("video", "apply");
    EXPECT_EQ(deviceResetRequested, 1);
    EXPECT_EQ(screenWidth, 1024);
    EXPECT_EQ(screenHeight, 768);

    // Cancel restores the gamma of the moment the page opened.
    gammaSetting = 0.5f;
    Open("video");
    // Slider positions are fiftieths, so 10, 40 and 30 give 0.2, 0.8 and 0.6. Several changes in a
    // row show that cancel goes back to the 0.5 from opening, not to the previous step's 0.8.
    for (int v : {10, 40, 30}) {
        menuControls[3].value = static_cast<short>(v);
        Frame();
        EXPECT_FLOAT_EQ(gammaSetting, static_cast<float>(v) / 50.0f);  // live
    }
    Choose("video", "cancel");
    EXPECT_FLOAT_EQ(gammaSetting, 0.5f);

    // Default: the second size, or the only one.
    for (int count : {3, 1}) {
        SCOPED_TRACE(count);
        // The default index is 1 when the list has a second entry. With a single entry, index 1
        // would be past the end, so 0 is taken.
        resolutionCount = count;
        resolutionIndex = 0;
        Choose("video", "default");
        EXPECT_EQ(resolutionIndex, count > 1 ? 1 : 0);
        EXPECT_EQ(use32BitColour, 1);
        EXPECT_EQ(Current(), "video");
        EXPECT_TRUE(pageOpening);
    }
}

TEST_F(MenuActionsTest, StaleResolutionIndexIsKeptWithinTheList) {
    // The fixture lists three sizes, so 7 is brought down to the last index, 2, in both the slider
    // and the edit copy.
    resolutionIndex = 7;  // a stored size no longer listed
    Open("video");
    EXPECT_EQ(menuControls[0].value, 2);
    EXPECT_EQ(editResolutionIndex, 2);
}

TEST_F(MenuActionsTest, KeyboardDefaultTakesEffectAtOnceAndCancelKeepsIt) {
    // A binding changed before the page opens shows that cancel does not bring it back once
    // default has been chosen.
    keyBindings[0] = 0x30;
    Open("keyboard");
    Choose("keyboard", "default");
    int defaults[kKeyBindingCount];
    SetDefaultKeyBindings(defaults);
    EXPECT_EQ(std::memcmp(keyBindings, defaults, sizeof defaults), 0);
    Settle();
    // This edit is made in the page's copy, which cancel drops; the live bindings keep the
    // defaults written earlier.
    editKeyBindings[1] = 0x31;
    Choose("keyboard", "cancel");
    EXPECT_EQ(std::memcmp(keyBindings, defaults, sizeof defaults), 0);
    Open("keyboard");
    // The edit comes after Open(), since opening refills the copy from the live bindings. Apply
    // then copies it back.
    editKeyBindings[1] = 0x31;
    Choose("keyboard", "apply");
    EXPECT_EQ(keyBindings[1], 0x31);
}

TEST_F(MenuActionsTest, JoystickApplyAndDefault) {
    Open("joystick");
    menuControls[0].checked = false;  // the enable box
    editJoystickButtons[0] = 7;
    Choose("joystick", "apply");
    EXPECT_EQ(joystickEnabled, 0);
    EXPECT_EQ(joystickButtons[0], 7);
    // Default resets the live values and the edit copies together; button slot n gets button n, so
    // slot 0 holds 0 and slot 2 holds 2.
    Choose("joystick", "default");
    EXPECT_EQ(joystickEnabled, 1);
    EXPECT_FLOAT_EQ(joystickSensitivity, 0.5f);
    EXPECT_EQ(joystickButtons[0], 0);
    EXPECT_EQ(editJoystickButtons[2], 2);
}

TEST_F(MenuActionsTest, BackReturnsToTheParentWithThePageLeftSelected) {
    Choose("main", "options");
    Settle();
    Choose("options", "audio");
    Settle();
    ASSERT_EQ(FindMenuPage("audio")->parent, FindMenuPage("options"));
    // Two keys lower the effects volume, then Back twice: the settings are saved once the
    // options page is left.
    Press(kMenuKeyLeft);
    Press(kMenuKeyLeft);
    // The first Left only moves the focus to the effects slider. The second takes it from 5 to 4,
    // and the volume is ten times the position.
    EXPECT_EQ(sfxVolume, 40);
    Press(kMenuKeyEscape);
    Settle();
    EXPECT_EQ(Current(), "options");
    EXPECT_EQ(selectedMenuItem, 1);  // "audio"
    const std::string file = folder + "/rumo-and-glorbs/settings";
    // Leaving the audio page has not written anything yet; the file appears when "options" is left
    // for "main".
    EXPECT_FALSE(std::filesystem::exists(file));
    Press(kMenuKeyEscape);
    Settle();
    EXPECT_EQ(Current(), "main");
    EXPECT_EQ(selectedMenuItem, 2);  // "options"
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(record.size(), static_cast<size_t>(kSettingsSize));
    EXPECT_EQ(record[4], 40);  // sfxVolume
}

TEST_F(MenuActionsTest, BackFromSpecialPages) {
    Open("credits");
    EXPECT_EQ(scenePages, (std::vector<int>{1}));
    EXPECT_LT(creditsClock, 1000.0f);  // restarted when the page opened
    MenuBack();
    // Leaving the credits puts scene page 0 back, so the credits scene does not stay behind the
    // main menu.
    EXPECT_EQ(scenePages, (std::vector<int>{1, 0}));
    EXPECT_EQ(Current(), "main");
    Settle();
    MenuBack();  // on main: hidden until the next key or click
    EXPECT_TRUE(menuHidden);
    EXPECT_FALSE(pageOpening);
    // No key or click follows to bring the menu back, so the flag is reset by hand.
    menuHidden = false;
    // A root page without a parent opens again.
    Open("defeat");
    MenuBack();
    EXPECT_EQ(Current(), "defeat");
    EXPECT_TRUE(pageOpening);
    Settle();
    Open("gameplay");
    pendingBack = true;
    MenuBack();
    // In the in-game menu Back resumes the game through the same call as "resume game". The single
    // entry also shows that the earlier Backs made no flow call.
    EXPECT_EQ(flowCalls, (std::vector<std::string>{"toggle"}));
    EXPECT_FALSE(pendingBack);
}

TEST_F(MenuActionsTest, AnItemOpensAsTheNextPageUnderTheCurrentOne) {
    // "options" opened from the in-game menu gets that page as its parent.
    FindMenuPage("gameplay")->children[2] = FindMenuPage("options");
    Choose("gameplay", "options");
    EXPECT_EQ(Current(), "options");
    // The parent is set at the moment of opening, so Back returns to whichever page the player
    // came from.
    EXPECT_EQ(FindMenuPage("options")->parent, FindMenuPage("gameplay"));
    EXPECT_EQ(selectedMenuItem, 0);
    // "start" belongs to "new game", not to "main"; a child that is not found gives index 0.
    EXPECT_EQ(MenuChildIndex(FindMenuPage("main"), FindMenuPage("start")), 0);
}

TEST_F(MenuActionsTest, AnAbsentItemOnlyClearsTheFlag) {
    Open("exit");
    // This page has no items, so index 0 selects nothing and the activation must stop after
    // clearing its flag.
    selectedMenuItem = 0;
    pendingActivate = true;
    ActivateMenuItem();
    EXPECT_FALSE(pendingActivate);
    EXPECT_EQ(Current(), "exit");
    EXPECT_FALSE(pageOpening);
    // With no current page MenuBack() still has to clear its flag, or the request would stay
    // pending.
    currentMenuPage = nullptr;
    pendingBack = true;
    MenuBack();
    EXPECT_FALSE(pendingBack);
}

class ShellLinkTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rg-link-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        openedLinks.clear();
        SetShellOpenTestHook(RecordLink);
    }
    void TearDown() override {
        SetShellOpenTestHook(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};

TEST_F(ShellLinkTest, OnlyHttpAndHttpsAddressesAreOpened) {
    // The scheme is compared without regard to case, and the address is passed on as written.
    // Other schemes, a leading dash, spaces, control characters and a missing host are refused,
    // and "URL=" must begin its line.
    const struct {
        const char* text;  // null: no file
        const char* opened;
    } kCases[] = {
        {"[InternetShortcut]\r\nURL=http://example.org/a\r\n", "http://example.org/a"},
        {"[InternetShortcut]\nURL=https://example.org/b?c=d\n", "https://example.org/b?c=d"},
        {"URL=HTTPS://example.org", "HTTPS://example.org"},
        {"URL=ftp://example.org/x\r\n", nullptr},
        {"URL=file:///etc/passwd\r\n", nullptr},
        {"URL=-x\r\n", nullptr},
        {"URL=https://example.org/a b\r\n", nullptr},
        {"URL=https://example.org/\x01x\r\n", nullptr},
        {"URL=https://\r\n", nullptr},
        {"[InternetShortcut]\r\nIconFile=x\r\n", nullptr},
        {"XURL=https://example.org\r\n", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        // Each case starts without a file, so the last one really finds none.
        std::filesystem::remove(folder + "/download_pack.url");
        if (c.text) std::ofstream(folder + "/download_pack.url", std::ios::binary) << c.text;
        openedLinks.clear();
        const std::intptr_t result = ShellExecuteA(nullptr, "open", "download_pack.url", nullptr, folder.c_str(), 1);
        if (c.opened) {
            // ShellExecute reports success with a value above 32 and an error with 32 or less.
            EXPECT_GT(result, 32);
            EXPECT_EQ(openedLinks, (std::vector<std::string>{c.opened}));
        } else {
            EXPECT_LE(result, 32);
            EXPECT_TRUE(openedLinks.empty());
        }
    }
    // The link itself is acceptable here, so the two refusals below come from the verb and from
    // the extra parameters.
    std::ofstream(folder + "/download_pack.url", std::ios::binary) << "URL=https://example.org\r\n";
    EXPECT_LE(ShellExecuteA(nullptr, "edit", "download_pack.url", nullptr, folder.c_str(), 1), 32);
    EXPECT_LE(ShellExecuteA(nullptr, "open", "download_pack.url", "-v", folder.c_str(), 1), 32);
    // The address runs to 5020 characters, which is refused for its length alone.
    std::string longAddress = "URL=https://example.org/" + std::string(5000, 'a');
    std::ofstream(folder + "/download_pack.url", std::ios::binary) << longAddress;
    EXPECT_LE(ShellExecuteA(nullptr, "open", "download_pack.url", nullptr, folder.c_str(), 1), 32);
}

}  // namespace
