// The gameplay keys over Update, with the flow's and the menu's calls recorded: the level
// title, the demo replays, saving the recording, sign messages, pause, the menus, the cheat
// words and the settings saved once per change of progress.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/resources/settings.h"
#include "platform/dinput/dinput.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"

namespace {

using gameplay_test::flowCalls;
using gameplay_test::GameplayTest;

// Windows virtual-key codes. Letters need no constants, since their codes equal the capital ASCII
// letters.
constexpr int kEnter = 13, kSpace = 32, kEscape = 27, kPause = 0x13;

// Runs each test inside its own temporary folder, because the recording is written to a path
// relative to the working directory and the settings go under the configuration folder.
class KeysTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        // mkdtemp writes the final name into its argument, so this has to be a writable array.
        char pattern[] = "/tmp/rg-gameplay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        std::filesystem::create_directory("levels");
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        // The catalogue's first id names the recording, levels/meadow.rec.
        std::snprintf(levelCatalogue[0].id[0], 64, "%s", "meadow");
    }
    void TearDown() override {
        levelCatalogue[0].id[0][0] = 0;
        // Leaves the folder before deleting it, so that the process does not stay in a directory
        // that is gone.
        ASSERT_EQ(chdir(previous), 0);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        GameplayTest::TearDown();
    }
    // One key followed by one Update, so a sequence of presses is also a sequence of frames.
    static void Press(int key) {
        gameplayState.OnKeyDown(key);
        gameplayState.Update();
    }
    static void Type(const char* letters) {
        for (const char* p = letters; *p; ++p) Press(*p);
    }
    // Gives -1 for a missing file, which keeps it apart from an empty one of size 0.
    static long RecordingSize() {
        std::error_code ec;
        auto size = std::filesystem::file_size("levels/meadow.rec", ec);
        return ec ? -1 : long(size);
    }
    std::string folder;
    char previous[4096] = {};
};

TEST_F(KeysTest, TitleGoesWithAKeyOrAfter4000MsAndTheLetterStillCounts) {
    levelIntroActive = 1;
    gamePaused = 1;
    introTime = 1000.0f;
    gameplayState.Update();  // no key yet
    EXPECT_EQ(levelIntroActive, 1);
    // The count of 1 is the title lifting its own pause; if P also acted as the pause key it would
    // be 2. The letter still reaches the cheat buffer.
    Press('P');  // only dismisses the title: no pause toggle of its own
    EXPECT_EQ(levelIntroActive, 0);
    EXPECT_EQ(flowCalls.togglePause, 1);
    EXPECT_STREQ(cheatBuffer, "P");

    levelIntroActive = 1;
    introTime = 4001.0f;
    gameplayState.Update();
    EXPECT_EQ(levelIntroActive, 0);
    EXPECT_EQ(flowCalls.togglePause, 2);

    demoMode = 1;  // the demo replays show no title pause
    levelIntroActive = 1;
    introTime = 4001.0f;
    gameplayState.Update();
    EXPECT_EQ(levelIntroActive, 0);
    EXPECT_EQ(flowCalls.togglePause, 2);
}

TEST_F(KeysTest, DemoReplaysEndOnEnterSpaceOrEscape) {
    for (int key : {kEnter, kSpace, kEscape}) {
        SCOPED_TRACE(key);
        // Also clears the recorded calls, so the single page expected below belongs to this key.
        gameplay_test::ResetGameplayValues();
        demoMode = 1;
        Press(key);
        EXPECT_EQ(demoMode, 0);
        ASSERT_EQ(flowCalls.pages.size(), 1u);
        EXPECT_EQ(flowCalls.pages[0], "main");
        EXPECT_EQ(nextState, menuStateInstance);
        EXPECT_EQ(stateChangePending, 1);
        EXPECT_EQ(flowCalls.toggleGameMenu, 0);
    }
    gameplay_test::ResetGameplayValues();
    demoMode = 1;
    Press('A');
    EXPECT_EQ(demoMode, 1);
}

// The menu's calls are recorded here, so the test sets gameMenuShown itself.
TEST_F(KeysTest, EscapeOpensTheMenuButNeverClosesTheOutcomePage) {
    Press(kEscape);
    EXPECT_EQ(flowCalls.toggleGameMenu, 1);
    gameMenuShown = 1;
    Press(kEscape);  // the in-game page handles its own Esc
    ASSERT_EQ(flowCalls.menuKeys.size(), 1u);
    EXPECT_EQ(flowCalls.menuKeys[0], kEscape);
    levelWon = 1;
    Press(kEscape);
    ASSERT_EQ(flowCalls.menuKeys.size(), 2u);
    // With the level won the page is still updated, but it gets 0 in place of Esc and so cannot be
    // closed by it.
    EXPECT_EQ(flowCalls.menuKeys[1], 0);
    gameplayState.Update();  // every frame, with no key
    ASSERT_EQ(flowCalls.menuKeys.size(), 3u);
    EXPECT_EQ(flowCalls.toggleGameMenu, 1);
}

TEST_F(KeysTest, PauseKeys) {
    Press(kPause);
    Press('P');
    EXPECT_EQ(flowCalls.togglePause, 2);
    signMessageOpen = 1;
    signPanelTimer = 100.0f;  // too early to close
    // While a sign message is open P counts as a key for closing it, and at 100 ms it does
    // nothing, so the count stays at 2.
    Press('P');
    EXPECT_EQ(flowCalls.togglePause, 2);
}

// Words are 16 bits, so 40 recorded words make 80 bytes. In a replay the length comes from
// replayLength: 90 words give 180 bytes, where replayIndex would have cut the file to 20.
TEST_F(KeysTest, SaveKeyWritesThePlayersOwnRecordingOnly) {
    for (int i = 0; i < 100; ++i) replayBuffer[i] = uint16_t(i);
    replayIndex = 40;
    Press('S');
    EXPECT_EQ(RecordingSize(), 80);

    // Removed first, so that -1 afterwards proves the demo wrote nothing.
    std::filesystem::remove("levels/meadow.rec");
    demoMode = 1;  // a demo plays another level: the player's file stays
    Press('S');
    EXPECT_EQ(RecordingSize(), -1);
    demoMode = 0;

    replayPlaying = 1;  // a replay keeps every word it plays, not only those played so far
    replayLength = 90;
    replayIndex = 10;
    Press('S');
    EXPECT_EQ(RecordingSize(), 180);
}

TEST_F(KeysTest, SignMessageOpensOnlyOnTheHerosRequest) {
    struct Case {
        const char* what;
        bool prompt, replay, paused;
        bool opens;
    };
    const Case cases[] = {
        {"facing a sign", true, false, false, true},
        {"no sign ahead", false, false, false, false},
        {"in a replay", true, true, false, false},
        {"paused", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameplay_test::ResetGameplayValues();
        hudPrompts[kHudPromptSign] = c.prompt;
        replayPlaying = c.replay;
        gamePaused = c.paused;
        gameplayState.pendingKey = kPendingSignKey;  // written by the tick
        gameplayState.Update();
        EXPECT_EQ(signMessageOpen != 0, c.opens);
        EXPECT_EQ(flowCalls.togglePause, c.opens ? 1 : 0);
        // The request is used up even when refused; left in place, it could open the message in a
        // later frame.
        EXPECT_EQ(gameplayState.pendingKey, 0);
    }
}

// Opening and closing each toggle the pause once, hence 2 after the first round and 4 after the
// second. At 380 ms the time alone does not close the message; it still needs input.
TEST_F(KeysTest, SignMessageClosesAfter375MsByAnyKey) {
    hudPrompts[kHudPromptSign] = 1;
    gameplayState.pendingKey = kPendingSignKey;
    gameplayState.Update();
    ASSERT_EQ(signMessageOpen, 1);
    signPanelTimer = 370.0f;
    Press('X');
    EXPECT_EQ(signMessageOpen, 1);
    signPanelTimer = 380.0f;
    gameplayState.Update();  // no key, no button
    EXPECT_EQ(signMessageOpen, 1);
    Press('X');
    EXPECT_EQ(signMessageOpen, 0);
    EXPECT_EQ(flowCalls.togglePause, 2);

    // A controller button closes it too, with no key at all.
    gameplayState.pendingKey = kPendingSignKey;
    gameplayState.Update();
    ASSERT_EQ(signMessageOpen, 1);
    signPanelTimer = 400.0f;
    DIJoyState joy;
    // DirectInput marks a held button by the high bit of its byte.
    joy.buttons[3] = 0x80;
    DInputSetTestController(true, joy);
    gameplayState.Update();
    DInputEndTest();
    EXPECT_EQ(signMessageOpen, 0);
    EXPECT_EQ(flowCalls.togglePause, 4);
}

TEST_F(KeysTest, CheatWordsInsideLongerSequences) {
    // The word matches as soon as X arrives, with other letters before it. C and D then run two
    // more Updates and messageTimer still reads 5000, so Update does not count it down.
    Type("ABPLUXCD");
    EXPECT_EQ(showGrid, 1);
    EXPECT_STREQ(messageText, "GRID ON");
    EXPECT_EQ(messageTimer, 5000);
    EXPECT_STREQ(cheatBuffer, "CD");  // emptied by the match
    // Twenty Qs overflow the buffer first; the word must still be found at its end, and the second
    // match switches the grid off again.
    Type("QQQQQQQQQQQQQQQQQQQQPLUX");
    EXPECT_EQ(showGrid, 0);
    EXPECT_STREQ(messageText, "GRID OFF");
    Type("XWOBLUNTY");
    EXPECT_EQ(freeCamera, 1);
    Type("PLU");
    Press(kEnter);  // not a letter: the word goes on
    Type("X");
    EXPECT_EQ(showGrid, 1);
    // The buffer keeps the latest 15 letters.
    Type("ABCDEFGHIJKLMNOQRSTUV");
    // 21 letters were typed, so the first six, A to F, have dropped out.
    EXPECT_EQ(cheatLength, 15);
    EXPECT_STREQ(cheatBuffer, "GHIJKLMNOQRSTUV");
}

TEST_F(KeysTest, SettingsAreSavedOncePerChangeOfProgress) {
    const std::string settings = folder + "/rumo-and-glorbs";
    // Counts files anywhere below the folder except recordings, so the test need not know the
    // settings file's name.
    auto savedFiles = [&] {
        int n = 0;
        for (auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file() && e.path().string().find("/levels/") == std::string::npos) ++n;
        return n;
    };
    gameplayState.Update();
    EXPECT_EQ(savedFiles(), 0);
    progressChanged = 1;
    gameplayState.Update();
    EXPECT_EQ(progressChanged, 0);
    EXPECT_EQ(savedFiles(), 1);
    // A second save would overwrite the file and leave the count at 1; with the files deleted, it
    // would show up as a new one.
    for (auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) std::filesystem::remove(e.path());
    gameplayState.Update();
    EXPECT_EQ(savedFiles(), 0);
}

}  // namespace
