/*
 * Checks the fixed 500-byte settings record, both as a file and as a packed buffer. The settings
 * are globals, so each test first gives them known values, then saves, edits or unpacks a record
 * and looks at the globals again. A file of the wrong size is rejected whole, whereas a bad field
 * in a record of the right size falls back by itself. The fixture redirects the configuration
 * folder to a temporary one, so the user's own settings are not touched.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/resources/settings.h"
#include "tests/resources/temp_folder.h"

namespace {

// Adds the environment variable and the settings globals to what the base fixture sets up.
class SettingsTest : public TempFolderTest {
protected:
    void SetUp() override {
        // Must come first: it creates the folder that the variable is pointed at below.
        TempFolderTest::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied before setenv, which may invalidate the pointer from getenv. The flag beside it
        // tells an unset variable from an empty one.
        savedXdg = old ? old : "";
        hadXdg = old != nullptr;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        SetDefaultSettings();
        // Assigned after the defaults, so these display values hold whatever SetDefaultSettings
        // does.
        screenWidth = 640;
        screenHeight = 480;
        resolutionIndex = 0;
        use32BitColour = 0;
        gammaSetting = 0.5f;
        vsyncEnabled = 0;
    }
    void TearDown() override {
        if (hadXdg)
            setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        TempFolderTest::TearDown();
    }
    std::string RecordPath() const { return folder + "/rumo-and-glorbs/settings"; }

    // A distinct value in every field.
    static void SetDistinctValues() {
        musicVolume = 11;
        sfxVolume = 22;
        joystickEnabled = 0;
        joystickSensitivity = 0.25f;
        joystickButtons[0] = 7;
        joystickButtons[1] = -1;
        joystickButtons[2] = 127;
        for (int i = 0; i < kKeyBindingCount; ++i) keyBindings[i] = 100 + i;
        screenWidth = 1024;
        screenHeight = 768;
        resolutionIndex = 3;
        use32BitColour = 1;
        gammaSetting = 0.75f;
        vsyncEnabled = 1;
        std::memset(levelCompleted, 0, sizeof levelCompleted);
        // The last, first and middle cells of a 16 by 24 table; a wrong row stride would move the
        // latter two.
        levelCompleted[0][0] = 1;
        levelCompleted[15][23] = 1;
        levelCompleted[7][11] = 1;
        currentLevel = 23;
        currentPack = 15;
        showFps = 1;
        showLevelTime = 1;
    }

    std::string savedXdg;
    bool hadXdg = false;
};

TEST_F(SettingsTest, RoundTripByteForByte) {
    SetDistinctValues();
    SaveSettings();
    std::vector<unsigned char> stored = ReadBytes(RecordPath());
    ASSERT_EQ(stored.size(), 500u);
    uint8_t packed[kSettingsSize];
    PackSettings(packed);
    // The file is exactly the packed buffer, with no header or checksum around it.
    EXPECT_EQ(std::memcmp(stored.data(), packed, kSettingsSize), 0);
    // Fields at their offsets, little-endian; reserved bytes zero.
    EXPECT_EQ(stored[0], 11);
    EXPECT_EQ(stored[4], 22);
    EXPECT_EQ(stored[8], 0);
    for (int i : {9, 10, 11, 498, 499}) EXPECT_EQ(stored[i], 0) << i;
    EXPECT_EQ(stored[20], 0xFF);  // joystickButtons[1] = -1
    EXPECT_EQ(stored[28], 100);
    // The last of 13 four-byte bindings: it starts at 28 + 48 = 76 and ends where the screen width
    // begins, at 80.
    EXPECT_EQ(stored[28 + 4 * 12], 112);
    EXPECT_EQ(stored[80] | stored[81] << 8, 1024);
    EXPECT_EQ(stored[88], 3);
    EXPECT_EQ(stored[104], 1);
    // 104 + 360 + 23 = 487, the final byte of the completion table, just before the current level
    // at 488.
    EXPECT_EQ(stored[104 + 15 * 24 + 23], 1);
    EXPECT_EQ(stored[488], 23);
    EXPECT_EQ(stored[492], 15);
    EXPECT_EQ(stored[496], 1);
    EXPECT_EQ(stored[497], 1);

    // Clears the distinct values, so that a match below can come only from the file.
    SetDefaultSettings();
    screenWidth = 640;
    LoadSettings();
    uint8_t again[kSettingsSize];
    PackSettings(again);
    EXPECT_EQ(std::memcmp(again, packed, kSettingsSize), 0);
    EXPECT_FLOAT_EQ(gammaSetting, 0.75f);
    EXPECT_EQ(joystickButtons[1], -1);
}

TEST_F(SettingsTest, RecordOfAnotherSizeIsMissing) {
    // One byte short and one byte long both fail, so the size must match exactly; the 501-byte
    // record still holds 500 valid bytes.
    for (size_t size : {0u, 499u, 501u}) {
        SCOPED_TRACE(size);
        SetDistinctValues();
        SaveSettings();
        std::vector<unsigned char> record = ReadBytes(RecordPath());
        record.resize(size, 0);
        WriteBytes(RecordPath(), record);
        // These differ from the stored 1024, 768, 1, 100 and 11, so reading any of the record
        // would show.
        screenWidth = 640;
        screenHeight = 480;
        use32BitColour = 0;
        keyBindings[0] = 1;
        musicVolume = 3;
        LoadSettings();
        EXPECT_EQ(keyBindings[0], 29);
        EXPECT_EQ(keyBindings[12], 209);
        EXPECT_EQ(musicVolume, 50);
        EXPECT_EQ(joystickButtons[2], 2);
        EXPECT_EQ(currentPack, 0);
        EXPECT_EQ(levelCompleted[0][0], 0);
        // The display fields keep the program's values.
        EXPECT_EQ(screenWidth, 640);
        EXPECT_EQ(screenHeight, 480);
        EXPECT_EQ(use32BitColour, 0);
    }
    std::filesystem::remove(RecordPath());
    LoadSettings();
    EXPECT_EQ(sfxVolume, 50);
}

TEST_F(SettingsTest, OutOfRangeFieldsGetTheirDefaults) {
    // memcpy writes the host's byte order, which agrees with the record on a little-endian
    // machine.
    auto putInt = [](uint8_t* r, int offset, int v) { std::memcpy(r + offset, &v, 4); };
    auto putFloat = [](uint8_t* r, int offset, float v) { std::memcpy(r + offset, &v, 4); };
    SetDistinctValues();
    uint8_t r[kSettingsSize];
    PackSettings(r);
    // Mostly values just past a limit: 127 is a valid button and 128 is not, level 23 is valid and
    // 24 is not.
    putInt(r, 0, 101);
    putInt(r, 4, -1);
    putFloat(r, 12, std::nanf(""));
    putInt(r, 16, -2);
    putInt(r, 24, 128);
    putInt(r, 28, 256);
    putInt(r, 28 + 4 * 3, -1);
    putInt(r, 80, -640);
    putInt(r, 88, 100000);
    putInt(r, 92, 2);
    putFloat(r, 96, 1.5f);
    putInt(r, 100, 9);
    // A completion byte is not rejected: any nonzero value such as 7 is read as 1.
    r[104 + 5] = 7;
    putInt(r, 488, 24);
    putInt(r, 492, 16);
    UnpackSettings(r);
    EXPECT_EQ(musicVolume, 50);
    EXPECT_EQ(sfxVolume, 50);
    EXPECT_FLOAT_EQ(joystickSensitivity, 0.5f);
    EXPECT_EQ(joystickButtons[0], 0);
    EXPECT_EQ(joystickButtons[1], -1);  // -1 is "none", a valid slot value
    EXPECT_EQ(joystickButtons[2], 2);
    EXPECT_EQ(keyBindings[0], 29);
    EXPECT_EQ(keyBindings[1], 101);  // in range: kept
    EXPECT_EQ(keyBindings[3], 203);
    EXPECT_EQ(screenWidth, 640);
    // The record's height was a valid 768, yet it falls back along with the width.
    EXPECT_EQ(screenHeight, 480);
    EXPECT_EQ(resolutionIndex, 0);
    EXPECT_EQ(use32BitColour, 0);
    EXPECT_FLOAT_EQ(gammaSetting, 0.5f);
    EXPECT_EQ(vsyncEnabled, 0);
    EXPECT_EQ(levelCompleted[0][5], 1);
    EXPECT_EQ(currentLevel, 0);
    EXPECT_EQ(currentPack, 0);

    // NaN is false in every ordered comparison, so a check for "below 0 or above 1" alone would
    // let it pass.
    putFloat(r, 96, std::nanf(""));
    putFloat(r, 12, 1.0f);
    UnpackSettings(r);
    EXPECT_FLOAT_EQ(gammaSetting, 0.5f);
    EXPECT_FLOAT_EQ(joystickSensitivity, 1.0f);
}

}  // namespace
