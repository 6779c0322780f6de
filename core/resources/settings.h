// Settings and the player's progress: one 500-byte record, little-endian, made of the
// globals below. It is read once at start-up and written at exit, after every change of
// progress and when the player leaves the options page. The record is kept as a file in
// the user's configuration folder; a record of any other size counts as missing.
//
// Record layout (offset, size, global):
//   0 4 musicVolume          4 4 sfxVolume            8 1 joystickEnabled (9..11 zero)
//  12 4 joystickSensitivity 16 12 joystickButtons[3] 28 52 keyBindings[13]
//  80 4 screenWidth         84 4 screenHeight        88 4 resolutionIndex
//  92 4 use32BitColour      96 4 gammaSetting        100 4 vsyncEnabled
// 104 384 levelCompleted[16][24]  488 4 currentLevel  492 4 currentPack
// 496 1 showFps            497 1 showLevelTime      (498..499 zero)
#pragma once

#include <cstdint>

inline constexpr int kSettingsSize = 500;
inline constexpr int kKeyBindingCount = 13;
inline constexpr int kJoystickSlotCount = 3;
inline constexpr int kMaxPacks = 16;
inline constexpr int kMaxLevelsPerPack = 24;
// The registry path the record was kept under on its first platform; it names the file.
inline constexpr const char* kSettingsKey = "software\\vantoria\\games\\rumo&glorbs";
inline constexpr const char* kSettingsValue = "settings";

extern int musicVolume;             // 0 to 100, default 50
extern int sfxVolume;               // 0 to 100, default 50
extern unsigned char joystickEnabled;  // default 1
extern float joystickSensitivity;   // 0 to 1, default 0.5
extern int joystickButtons[kJoystickSlotCount];  // controller button per slot, -1 none
extern int keyBindings[kKeyBindingCount];        // DirectInput key codes
extern int screenWidth;             // display size, start-up 640 x 480
extern int screenHeight;
extern int resolutionIndex;         // index into the device's list of sizes, start-up 0
extern int use32BitColour;          // 1: 32-bit colour, 0: 16-bit (start-up)
// The gamma setting, 0 to 1, start-up 0.5 (neutral). Not named "gamma": the C library
// declares a function of that name.
extern float gammaSetting;
extern int vsyncEnabled;            // start-up 0
extern unsigned char levelCompleted[kMaxPacks][kMaxLevelsPerPack];
extern int currentLevel;            // level last chosen, within its pack
extern int currentPack;             // pack last chosen
extern unsigned char showFps;
extern unsigned char showLevelTime;

// Reads the record into the globals, or sets the defaults when it is missing (the display
// fields are then left as they are). Every field is checked; a value out of its range is
// replaced by its default.
void LoadSettings();
// Gathers the globals into a zeroed record and stores it.
void SaveSettings();

// The record of the current globals, and the globals from a record (checked as on load).
void PackSettings(std::uint8_t record[kSettingsSize]);
void UnpackSettings(const std::uint8_t record[kSettingsSize]);
// The defaults for a missing record (the display fields untouched).
void SetDefaultSettings();
