/*
 * Checks how keyboard, mouse and controller snapshots become the input word of a tick, and how
 * those words are recorded, played back, saved and loaded. Most tests set a device snapshot, run
 * PollInput through Tick and compare inputWord or the replay globals. Edge bits depend on the
 * state the previous tick saw, so the order of Tick calls within a test matters. Bindings, replay
 * state and the file cache are shared globals, which the fixture sets up afresh before each of its
 * tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <thread>
#include <vector>

#include "core/input/input.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "platform/dinput/dinput.h"
#include "tests/resources/temp_folder.h"

namespace {

// Replaces the whole keyboard state, so a key not listed is up. Codes index the array directly and
// must lie in 0 to 255.
void SetKeys(const std::vector<int>& codes) {
    std::uint8_t keys[256] = {};
    for (int c : codes) keys[c] = 0x80;
    DInputSetTestKeyboard(keys);
}

// Replaces the whole controller state in the same way: a button left out of the list is up, even
// if an earlier call pressed it.
void SetController(bool present, int x = 0, int y = 0, std::initializer_list<int> buttons = {}) {
    DIJoyState s;
    s.x = x;
    s.y = y;
    for (int b : buttons) s.buttons[b] = 0x80;
    DInputSetTestController(present, s);
}

class InputTest : public TempFolderTest {
protected:
    // The devices are put at rest before InitInput so that nothing held by an earlier test leaks
    // in. The cache is emptied because LoadReplay prefers a cached recording to the one on disk.
    void SetUp() override {
        TempFolderTest::SetUp();
        SetKeys({});
        SetController(false);
        DInputSetTestMouse(DIMouseState());
        SetDefaultSettings();
        InitInput();
        fileCache.FreeAll();
    }
    void TearDown() override {
        fileCache.FreeAll();
        TempFolderTest::TearDown();
    }
    // One tick with these keys held; the word it gives.
    static std::uint16_t Tick(const std::vector<int>& codes) {
        // Only the keyboard changes here. A controller set earlier stays in force, which is how
        // Tick({}) can still return stick and button bits.
        SetKeys(codes);
        PollInput();
        return inputWord;
    }
};

TEST_F(InputTest, EdgeAndHeldBits) {
    // SetBomb only as the key goes down; Left on every tick it is held.
    EXPECT_EQ(Tick({DIK_LCONTROL, DIK_LEFT}), InputSetBomb | InputLeft);
    EXPECT_EQ(Tick({DIK_LCONTROL, DIK_LEFT}), InputLeft);
    EXPECT_EQ(Tick({DIK_LCONTROL, DIK_LEFT}), InputLeft);
    EXPECT_EQ(Tick({}), 0);
    // usething: Use as it goes down, Kick on every tick it is held.
    EXPECT_EQ(Tick({DIK_SPACE}), InputUse | InputKick);
    EXPECT_EQ(Tick({DIK_SPACE}), InputKick);
    EXPECT_EQ(Tick({}), 0);
    // The empty tick in between makes this press a new edge, so Use comes back.
    EXPECT_EQ(Tick({DIK_SPACE}), InputUse | InputKick);
    // Every other binding.
    struct Case {
        int key;
        std::uint16_t first, held;
    };
    // A held value of 0 marks an action that fires only on the edge. DIK_PRIOR is bound to no
    // action and gives 0 both times.
    const Case cases[] = {
        {DIK_LSHIFT, InputNextWeapon, 0}, {DIK_RIGHT, InputRight, InputRight}, {DIK_UP, InputUp, InputUp},
        {DIK_DOWN, InputDown, InputDown}, {DIK_Q, InputFastBomb1, 0},          {DIK_W, InputFastBomb2, 0},
        {DIK_E, InputFastBomb3, 0},       {DIK_D, InputDance, 0},              {DIK_PRIOR, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Tick({});
        EXPECT_EQ(Tick({c.key}), c.first);
        EXPECT_EQ(Tick({c.key}), c.held);
    }
    // The last case is still held, and the previous-key table records it even though no binding
    // uses it.
    EXPECT_EQ(prevKeyState[DIK_PRIOR], 0x80);
}

TEST_F(InputTest, DuplicateAndOutOfRangeBindings) {
    // Two actions now share one key, and a single press must fire both.
    keyBindings[BindNextWeapon] = DIK_LCONTROL;
    EXPECT_EQ(Tick({DIK_LCONTROL}), InputSetBomb | InputNextWeapon);
    Tick({});
    for (int bad : {-1, 256, 100000, -100000}) {
        SCOPED_TRACE(bad);
        // Every binding is then overwritten with the bad value. A code such as 100000 would index
        // far outside the 256 key states, so it must count as not pressed.
        SetDefaultKeyBindings(keyBindings);
        for (int& b : keyBindings) b = bad;
        SetController(true, 1000, 1000);  // the stick presses no key through a bad binding
        EXPECT_EQ(Tick({DIK_LCONTROL, DIK_SPACE, DIK_LEFT}), 0);
    }
}

TEST_F(InputTest, StickThresholdAndButtons) {
    // Higher sensitivity means a lower threshold: from 509 at 0 down to 90 at 1.
    EXPECT_EQ(StickThreshold(0.0f), 509);
    EXPECT_EQ(StickThreshold(0.5f), 300);
    EXPECT_EQ(StickThreshold(1.0f), 90);
    struct Case {
        int x, y;
        std::uint16_t word;
    };
    // The default settings give a threshold of 300, and the stick must go past it: 301 fires, 300
    // does not. Positive y is down. The axes are judged separately, so a diagonal can give two
    // bits.
    const Case cases[] = {{301, 0, InputRight}, {300, 0, 0},         {-301, 0, InputLeft},
                          {0, 301, InputDown},  {0, -301, InputUp},  {-300, -300, 0},
                          {1000, -1000, InputRight | InputUp}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        SetController(true, c.x, c.y);
        EXPECT_EQ(Tick({}), c.word);
    }
    joystickSensitivity = 1.0f;
    SetController(true, 91, 0);
    EXPECT_EQ(Tick({}), InputRight);

    // Slot 2 acts like the use key, with an edge bit and a held bit. Slot 0 at -1 is unbound, so
    // button 0 adds nothing to the word.
    joystickButtons[2] = 5;
    joystickButtons[0] = -1;
    SetController(true, 0, 0, {0, 5});
    EXPECT_EQ(Tick({}), InputUse | InputKick);
    EXPECT_EQ(Tick({}), InputKick);
    joystickButtons[1] = 0;  // slot 1 now on button 0, already held: no edge
    EXPECT_EQ(Tick({}), InputKick);
    // Button 0 has to be seen up for a tick before its next press counts as an edge for slot 1.
    SetController(true, 0, 0, {});
    EXPECT_EQ(Tick({}), 0);
    SetController(true, 0, 0, {0});
    EXPECT_EQ(Tick({}), InputNextWeapon);
    joystickButtons[1] = 128;  // outside the buttons: never fires
    // Releasing and pressing again makes a fresh edge, so the 0 below comes from the binding and
    // not from a button already held.
    SetController(true, 0, 0, {});
    Tick({});
    SetController(true, 0, 0, {0});
    EXPECT_EQ(Tick({}), 0);

    // With the controller disabled, both the full stick and the newly pressed button 5 are
    // ignored.
    joystickEnabled = 0;
    SetController(true, 1000, 0, {5});
    EXPECT_EQ(Tick({}), 0);
}

TEST_F(InputTest, MouseDeltasArePerTick) {
    DIMouseState m;
    m.x = 5;
    m.y = -3;
    m.z = 120;
    m.buttons[0] = 0x80;
    DInputSetTestMouse(m);
    Tick({});
    EXPECT_EQ(mouseDeltaX, 5);
    EXPECT_EQ(mouseDeltaY, -3);
    EXPECT_EQ(mouseDeltaZ, 120);
    EXPECT_NE(mouseLeftDown, 0);
    EXPECT_EQ(mouseRightDown, 0);
    // No new mouse state is set: the first poll used up the movement, so the same 5 is not counted
    // twice.
    Tick({});
    EXPECT_EQ(mouseDeltaX, 0);
    EXPECT_EQ(mouseDeltaZ, 0);
    EXPECT_NE(mouseLeftDown, 0);  // still held
}

TEST_F(InputTest, RecordingAndPlayback) {
    const std::vector<std::vector<int>> ticks = {{DIK_LEFT}, {DIK_LEFT, DIK_LCONTROL}, {}, {DIK_SPACE}};
    std::vector<std::uint16_t> recorded;
    for (auto& keys : ticks) recorded.push_back(Tick(keys));
    // Recording is on after InitInput, and each tick adds one word, moving index and length
    // together.
    EXPECT_EQ(replayLength, 4);
    EXPECT_EQ(replayIndex, 4);
    StopRecording();
    // Once recording stops, keys still reach inputWord but the length stays at 4.
    EXPECT_EQ(Tick({DIK_UP}), InputUp);
    EXPECT_EQ(replayLength, 4);

    // Playback returns the stored words from the first one on, edge bits included, instead of
    // working them out from the keys held now.
    StartPlayback();
    for (size_t i = 0; i < recorded.size(); ++i) {
        // Keys pressed during playback change nothing.
        EXPECT_EQ(Tick({DIK_DOWN, DIK_Q}), recorded[i]) << i;
    }
    // Past the end the word after the last one (0 after ResetInput) is given again and again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tick({DIK_DOWN}), 0);
    EXPECT_EQ(replayIndex, 4);
    EXPECT_EQ(replayLength, 4);
    ResetInput();
    EXPECT_EQ(replayPlaying, 0);
    EXPECT_EQ(replayRecording, 1);
    EXPECT_EQ(replayLength, 0);
}

TEST_F(InputTest, RecordingStopsCountingAtTheCap) {
    // Starts two words short of the cap. Two ticks fill the last counted slots, and later ones all
    // write to slot kMaxReplayWords, so the buffer needs one slot more than the cap.
    replayIndex = kMaxReplayWords - 2;
    replayLength = replayIndex;
    Tick({DIK_LEFT});
    Tick({DIK_RIGHT});
    EXPECT_EQ(replayLength, kMaxReplayWords);
    Tick({DIK_UP});
    Tick({DIK_DOWN});
    EXPECT_EQ(replayIndex, kMaxReplayWords);
    EXPECT_EQ(replayLength, kMaxReplayWords);
    EXPECT_EQ(replayBuffer[kMaxReplayWords - 1], InputRight);
    EXPECT_EQ(replayBuffer[kMaxReplayWords], InputDown);  // the last slot is overwritten

    std::filesystem::create_directory("levels");
    ASSERT_TRUE(SaveReplay("long"));
    // Two bytes per counted word; the extra slot is not saved.
    EXPECT_EQ(std::filesystem::file_size("levels/long.rec"), 2u * kMaxReplayWords);
}

TEST_F(InputTest, RecordingsSavedAndLoaded) {
    std::filesystem::create_directory("levels");
    for (int i = 0; i < 1000; ++i) {
        replayBuffer[i] = static_cast<std::uint16_t>(i * 37 + 1);
    }
    // Only the index is set, as SaveReplay takes its word count from it: 1000 words make 2000
    // bytes.
    replayIndex = 1000;
    ASSERT_TRUE(SaveReplay("forest"));
    auto bytes = ReadBytes("levels/forest.rec");
    ASSERT_EQ(bytes.size(), 2000u);
    EXPECT_EQ(bytes[2], 38);  // little-endian: word 1 = 38
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder));

    ResetInput();
    LoadReplay("forest");
    EXPECT_EQ(replayLength, 1000);
    EXPECT_EQ(replayBuffer[999], static_cast<std::uint16_t>(999 * 37 + 1));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder));

    // A longer file gives at most the cap; the words past it are not touched.
    std::vector<unsigned char> big(2 * (kMaxReplayWords + 5), 0x11);
    WriteBytes("levels/big.rec", big);
    // A marker in the slot just past the cap. The file is five words too long and would put 0x1111
    // here if loading ran on.
    replayBuffer[kMaxReplayWords] = 0x7777;
    LoadReplay("big");
    EXPECT_EQ(replayLength, kMaxReplayWords);
    EXPECT_EQ(replayBuffer[kMaxReplayWords], 0x7777);
    // An odd byte counts for nothing; a missing recording gives 0 and leaves the buffer.
    WriteBytes("levels/odd.rec", {1, 0, 2, 0, 3});
    LoadReplay("odd");
    EXPECT_EQ(replayLength, 2);
    replayBuffer[0] = 99;
    LoadReplay("absent");
    EXPECT_EQ(replayLength, 0);
    EXPECT_EQ(replayBuffer[0], 99);
    // A copy cached at start-up is served before the disk.
    unsigned char* cached = static_cast<unsigned char*>(malloc(4));
    // Two little-endian words, 5 and 6. The recording on disk has 1000 words, so a length of 2
    // shows that the cache was used. Its key is the file name without the folder.
    cached[0] = 5, cached[1] = 0, cached[2] = 6, cached[3] = 0;
    fileCache.Add("forest.rec", 4, cached, true);
    LoadReplay("forest");
    EXPECT_EQ(replayLength, 2);
    EXPECT_EQ(replayBuffer[1], 6);
}

TEST_F(InputTest, LevelIdsMustBePlainNames) {
    struct Case {
        const char* id;
        bool plain;
    };
    const Case cases[] = {{"forest", true},   {"level-01_a", true}, {"", false},         {"../x", false},
                          {"a/b", false},     {"a\\b", false},      {"c:x", false},      {"..", false},
                          {"a..b", false},    {nullptr, false}};
    for (const Case& c : cases) EXPECT_EQ(IsPlainLevelId(c.id), c.plain) << (c.id ? c.id : "null");
    // The longest accepted id has 59 characters.
    EXPECT_TRUE(IsPlainLevelId(std::string(59, 'a').c_str()));
    EXPECT_FALSE(IsPlainLevelId(std::string(60, 'a').c_str()));

    std::filesystem::create_directory("levels");
    // Gives SaveReplay one word to write, so the refusal is due to the name. The levels folder
    // exists, so an accepted "../escape" would end up in the current folder, where the next check
    // looks.
    replayIndex = 1;
    EXPECT_FALSE(SaveReplay("../escape"));
    EXPECT_FALSE(std::filesystem::exists("escape.rec"));
    // This file really exists and holds one word, so accepting the name would give a length of 1.
    WriteBytes("outside.rec", {1, 0});
    LoadReplay("../outside");
    EXPECT_EQ(replayLength, 0);
    // Without a levels folder nothing is written.
    std::filesystem::remove_all("levels");
    EXPECT_FALSE(SaveReplay("forest"));
}

TEST_F(InputTest, KeyNamesAndCapture) {
    char name[260];
    for (int code : {0, -1, 256}) {
        GetKeyName(code, name);
        EXPECT_STREQ(name, "????");
    }
    GetKeyName(DIK_SPACE, name);
    EXPECT_STREQ(name, "SPACE");
    GetKeyName(DIK_LEFT, name);
    EXPECT_STREQ(name, "LEFT");
    GetKeyName(DIK_NEXT, name);
    EXPECT_STREQ(name, "PAGE DOWN");

    SetKeys({});
    EXPECT_EQ(GetPressedKey(), -1);
    // With several keys down the lowest code wins, whatever the order in the list; buttons follow
    // the same rule below, where 4 beats 9.
    SetKeys({DIK_DOWN, DIK_E, DIK_RETURN});
    EXPECT_EQ(GetPressedKey(), DIK_E);
    SetController(false);
    EXPECT_EQ(GetPressedJoystickButton(), -1);
    SetController(true, 0, 0, {9, 4});
    EXPECT_EQ(GetPressedJoystickButton(), 4);
    SetController(true, 0, 0, {});
    EXPECT_EQ(GetPressedJoystickButton(), -1);
}

// Runs without the fixture, so it sets the defaults and resets the input state itself. One thread
// polls while the other keeps replacing the keyboard state and adding wheel steps.
TEST(InputThreads, SnapshotIsHandedOverUnderALock) {
    SetDefaultSettings();
    ResetInput();
    std::thread tick([] {
        for (int i = 0; i < 2000; ++i) PollInput();
    });
    for (int i = 0; i < 2000; ++i) {
        if (i % 2)
            SetKeys({DIK_LEFT});
        else
            SetKeys({});
        DInputCapture();
        DInputAddWheel(120);
    }
    tick.join();
    // Whether the last poll saw Left held depends on timing, so only the absence of other bits is
    // checked. The word is read after the join, when no poll can still change it.
    EXPECT_EQ(inputWord & ~InputLeft, 0);
}

}  // namespace
