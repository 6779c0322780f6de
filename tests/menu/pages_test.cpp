// The page graph and the texts read from "menu.txt" and "menutext.txt".
#include "core/input/input.h"
#include "tests/menu/menu_fixture.h"

namespace {

int IndexOf(const MenuPage* page) { return page ? static_cast<int>(page - menuPages) : -1; }

using MenuPagesTest = MenuTest;

TEST_F(MenuPagesTest, PagesAreCreatedDepthFirstAndKeepTheirFirstParent) {
    Load("demomain=\na\nb\n\na=\nc\nb\n\nb=\nd\n\n", "demomain=Main\na=Alpha\n");
    // main, then a's subtree (c, then b with its own d), then the other roots.
    ASSERT_EQ(std::string(menuPages[0].name), "main");
    EXPECT_EQ(IndexOf(FindMenuPage("a")), 1);
    EXPECT_EQ(IndexOf(FindMenuPage("c")), 2);
    EXPECT_EQ(IndexOf(FindMenuPage("b")), 3);
    EXPECT_EQ(IndexOf(FindMenuPage("d")), 4);
    EXPECT_EQ(IndexOf(FindMenuPage("gameplay")), 5);
    MenuPage* b = FindMenuPage("b");
    EXPECT_EQ(b->parent, FindMenuPage("a"));  // the list read first, not main's
    ASSERT_EQ(menuPages[0].childCount, 2);
    EXPECT_EQ(menuPages[0].children[1], b);  // one record for both mentions
    EXPECT_EQ(std::string(menuPages[0].caption), "Main");
    EXPECT_EQ(std::string(FindMenuPage("a")->caption), "Alpha");
    EXPECT_EQ(std::string(b->caption), "");  // no caption key: an empty label
    EXPECT_EQ(FindMenuPage("c")->childCount, 0);  // no list: no items
    EXPECT_EQ(FindMenuPage("congratulations")->drawCallback, &DrawCongratulationsPage);
}

TEST_F(MenuPagesTest, MainIsTheRootEverywhereAndSelfDrawnPagesGetTheirFunctions) {
    Load();
    MenuPage* main = FindMenuPage("main");
    ASSERT_EQ(main, &menuPages[0]);
    EXPECT_EQ(main->parent, nullptr);
    const MenuPage* gameplay = FindMenuPage("gameplay");
    ASSERT_EQ(gameplay->childCount, 3);
    EXPECT_EQ(gameplay->children[2], main);  // the in-game "main" item is the main menu root
    EXPECT_EQ(FindMenuPage("new game")->childCount, 2);  // a name with a space
    EXPECT_EQ(std::string(FindMenuPage("new game")->caption), "New game");
    const struct {
        const char* page;
        MenuPageCallback draw;
    } kDraws[] = {{"video", DrawVideoPage},       {"audio", DrawAudioPage},     {"keyboard", DrawKeyboardPage},
                  {"joystick", DrawJoystickPage}, {"new game", DrawNewGamePage}, {"credits", DrawCreditsPage},
                  {"monsters", DrawShowcasePage}, {"bonuses", DrawShowcasePage}, {"history", DrawHistoryPage},
                  {"other", DrawOtherOptionsPage}, {"options", nullptr},        {"gameplay", nullptr}};
    for (const auto& d : kDraws) {
        SCOPED_TRACE(d.page);
        ASSERT_NE(FindMenuPage(d.page), nullptr);
        EXPECT_EQ(FindMenuPage(d.page)->drawCallback, d.draw);
    }
    EXPECT_EQ(FindMenuPage("Main"), nullptr);  // names compare exactly
    EXPECT_EQ(currentMenuPage, nullptr);
    EXPECT_EQ(selectedMenuItem, 0);
    // Both file images were parsed and dropped.
    EXPECT_EQ(fileCache.Find("menu.txt"), nullptr);
    EXPECT_EQ(fileCache.Find("menutext.txt"), nullptr);
}

TEST_F(MenuPagesTest, MainInsideTheMainListFindsTheDemomainKey) {
    // "main" named inside its own list is made before the root is renamed; its key
    // "main=" is found inside "demomain=", so it lists the same items (itself).
    Load("demomain=\nmain\nx\n\n", "\n");
    ASSERT_EQ(menuPageCount, 9);
    EXPECT_EQ(FindMenuPage("main"), &menuPages[0]);
    EXPECT_EQ(std::string(menuPages[1].name), "main");
    ASSERT_EQ(menuPages[1].childCount, 2);
    EXPECT_EQ(menuPages[1].children[0], &menuPages[1]);
    EXPECT_EQ(menuPages[0].children[0], &menuPages[1]);
}

TEST_F(MenuPagesTest, TextsAreReadIntoTheirBuffersInBindingOrder) {
    ResetCatalogue(2, 3);
    Load();
    EXPECT_STREQ(levelLabel, "Level");  // "level=" stands before "next level="
    EXPECT_STREQ(pauseLabel, "Pause");
    EXPECT_STREQ(bitLabel, "bit");
    EXPECT_STREQ(downloadLabel, "Download");
    EXPECT_STREQ(packNames[0], "First");
    EXPECT_STREQ(packNames[1], "Second");
    EXPECT_STREQ(packNames[2], "");  // past packCount
    EXPECT_STREQ(congratText, "All passed\r\n");  // the last line's CR LF is kept
    EXPECT_STREQ(monsterTexts[3], "M4\r\n");
    EXPECT_STREQ(bonusTexts[1], "");  // missing section
    EXPECT_STREQ(historyTexts[2], "H3\r\n");
    const struct {
        int binding;
        const char* label;
    } kLabels[] = {{BindSetBomb, "SB"},     {BindNextWeapon, "NW"}, {BindUseThing, "UT"}, {BindLeft, "L"},
                   {BindRight, "R"},        {BindUp, "U"},          {BindDown, "D"},      {BindFastBomb1, "F1"},
                   {BindFastBomb2, "F2"},   {BindFastBomb3, "F3"},  {BindDance, "DA"},    {BindZoomIn, "ZI"},
                   {BindZoomOut, "ZO"}};
    for (const auto& k : kLabels) {
        SCOPED_TRACE(k.label);
        EXPECT_STREQ(keyLabels[k.binding], k.label);
    }
    ASSERT_EQ(creditCount, 2);  // empty lines before, between and after the pairs
    EXPECT_STREQ(credits[0].role, "Role A");
    EXPECT_STREQ(credits[1].name, "Name B");
}

TEST_F(MenuPagesTest, CapacitiesAreKept) {
    // 20 items on one page, 300 names below the last of them, and texts longer than
    // their buffers.
    std::string menu = "demomain=\n";
    for (int i = 0; i < 20; ++i) menu += "item" + std::to_string(i) + "\n";
    menu += "\nitem19=\n";
    for (int i = 0; i < 300; ++i) menu += "deep" + std::to_string(i) + "\n";
    menu += "\n";
    const std::string longText(300, 'x');
    Load(menu, "bit=" + longText + "\ncongratulations=" + longText + "\n[history1/]\n" + std::string(3000, 'h') +
                   "\n[/history1]\n");
    EXPECT_EQ(menuPageCount, kMaxMenuPages);
    EXPECT_EQ(menuPages[0].childCount, kMaxMenuChildren);  // the 17th and later items are skipped
    EXPECT_EQ(FindMenuPage("item19")->childCount, kMaxMenuChildren);
    EXPECT_EQ(std::strlen(bitLabel), 31u);
    EXPECT_EQ(std::strlen(congratulationsLabel), 127u);
    EXPECT_EQ(std::strlen(historyTexts[0]), 1023u);
    EXPECT_EQ(FindMenuPage("gameplay"), nullptr);  // no room left for the later roots
}

TEST_F(MenuPagesTest, ListsAndTextsEndingAtTheEndOfTheFile) {
    // The list has no empty line after it, and the file no line break at its end (its
    // last byte becomes the terminator).
    Load("x\ndemomain=\n" + std::string(100, 'n') + "\na\nbc", "[history1/]\n");
    ASSERT_EQ(menuPages[0].childCount, 3);
    EXPECT_EQ(std::strlen(menuPages[0].children[0]->name), 63u);  // a long name is cut
    EXPECT_STREQ(menuPages[0].children[2]->name, "b");
    EXPECT_STREQ(historyTexts[0], "");
    EXPECT_EQ(creditCount, 0);
}

TEST_F(MenuPagesTest, SectionEdgeCases) {
    const struct {
        const char* text;
        const char* expected;
    } kCases[] = {
        {"[s/]\r\nab\r\n[/s]", "ab\r\n"},
        {"[s/]\r\nab\r\n", ""},           // no closing tag
        {"ab\r\n[/s]", ""},               // no opening tag
        {"[s/]", ""},                     // the opening tag at the very end
        {"[s/]\r", ""},                   // one byte after it
        {"[s/]\r\n[/s]", ""},             // nothing between
        {"[s/]\r\n[/s][s/]\r\nx[/s]", ""},  // the first opening tag wins
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        char out[16] = "junk";
        ExtractTextSection("s", c.text, out);
        EXPECT_STREQ(out, c.expected);
    }
    char small[4];
    ExtractTextSection("s", "[s/]\r\nabcdef[/s]", small);
    EXPECT_STREQ(small, "abc");
}

TEST_F(MenuPagesTest, CreditsStopAtTheEndOfTheTextAndTheTable) {
    std::string many = "[credits/]\r\n";
    for (int i = 0; i < 40; ++i) many += "R" + std::to_string(i) + "\r\nN" + std::to_string(i) + "\r\n";
    many += "[/credits]";
    const struct {
        std::string text;
        int count;
    } kCases[] = {
        {"", 0},
        {"[credits/]\r\n[/credits]\r\n", 0},  // empty section
        {"[credits/]\r\n\r\n\r\n[/credits]", 0},
        {"[credits/]", 0},                          // tag at the very end
        {"[credits/]\r\nRole\r\nName\r\nMore\r\n", 1},  // unclosed, and a role without its name
        {"[credits/]\r\nRole\r\n\r\nName\r\n[/credits]", 1},
        {many, kMaxCredits},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        creditCount = -1;
        ParseCredits(c.text.c_str());
        EXPECT_EQ(creditCount, c.count);
    }
    EXPECT_STREQ(credits[31].name, "N31");
}

TEST_F(MenuPagesTest, MissingMenuFileStopsTheProgram) {
    AddTextFile("menutext.txt", "x\r\n");
    EXPECT_EXIT(InitMenus(), testing::ExitedWithCode(1), "Can't load menu.txt");
}

// The shipped texts (as the content tool stores them, with CR LF): every page and item
// id the game looks up exists, "main" is not inside the main menu's own subtree, every
// listed item has a caption, and every label and text is there.
TEST_F(MenuPagesTest, ShippedMenuHoldsEveryPageAndItem) {
    if (!std::getenv("RG_SOURCE_DIR")) GTEST_SKIP() << "RG_SOURCE_DIR not set";
    const std::string menu = ShippedText("menu.txt"), texts = ShippedText("menutext.txt");
    ASSERT_FALSE(menu.empty());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.find("=", texts.find("[credits/]")), std::string::npos) << "no '=' in the credits";
    ResetCatalogue(16, 3);
    AddTextFile("menu.txt", menu);
    AddTextFile("menutext.txt", texts);
    InitMenus();
    for (const char* name : {"main", "gameplay", "replaywin", "replayloss", "defeat", "victory", "congratulations",
                             "options", "video", "audio", "keyboard", "joystick", "other", "new game", "credits",
                             "monsters", "bonuses", "history", "resume game", "resumereplay", "restart level",
                             "replay", "demo", "next level", "exit", "back", "start", "cancel", "apply", "default"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(FindMenuPage(name), nullptr);
    }
    // Exactly one page named "main": the main list's subtree does not name it.
    int mains = 0;
    for (int i = 0; i < menuPageCount; ++i) {
        mains += std::strcmp(menuPages[i].name, "main") == 0;
        for (int c = 0; c < menuPages[i].childCount; ++c) {
            SCOPED_TRACE(menuPages[i].children[c]->name);
            EXPECT_STRNE(menuPages[i].children[c]->caption, "");
        }
    }
    EXPECT_EQ(mains, 1);
    EXPECT_STREQ(FindMenuPage("replay")->caption, "Watch replay");  // not the value of "resumereplay="
    EXPECT_STREQ(FindMenuPage("next level")->caption, "Next level");
    for (const char* text : {resolutionLabel, gammaLabel, vsyncLabel, musicVolumeLabel, sfxVolumeLabel, joySensLabel,
                             joyEnableLabel, joyButtonLabel, bitLabel, levelLabel, notAvailableLabel, completedLabel,
                             notPassedYetLabel, pauseLabel, showLevelTimeLabel, showFpsLabel, congratulationsLabel,
                             congratText, downloadLabel, startDownloadText})
        EXPECT_STRNE(text, "");
    EXPECT_STREQ(levelLabel, "Level");
    for (const auto& t : monsterTexts) EXPECT_STRNE(t, "");
    for (const auto& t : bonusTexts) EXPECT_STRNE(t, "");
    for (const auto& t : historyTexts) EXPECT_STRNE(t, "");
    for (const auto& t : keyLabels) EXPECT_STRNE(t, "");
    for (const auto& t : packNames) EXPECT_STRNE(t, "");
    EXPECT_GT(creditCount, 0);
    EXPECT_LE(creditCount, 14);
}

}  // namespace
