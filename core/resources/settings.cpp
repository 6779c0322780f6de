/*
 * Keeps the game's settings and progress in plain globals and moves them to and from one
 * fixed-size byte record. LoadSettings fetches a record and either unpacks it into the globals or
 * sets the defaults; SaveSettings packs the globals and stores the result. Packing and unpacking
 * must agree on every offset and type, because the record holds no field names or version number
 * that could reveal a mismatch. Only the unpacking side checks ranges; packing writes the globals
 * as they stand.
 */
#include "core/resources/settings.h"

#include <cmath>
#include <cstring>

#include "core/input/input.h"
#include "core/resources/little_endian.h"
#include "platform/system/registry.h"

int musicVolume = 50;
int sfxVolume = 50;
unsigned char joystickEnabled = 1;
float joystickSensitivity = 0.5f;
int joystickButtons[kJoystickSlotCount] = {0, 1, 2};
// The same thirteen codes stand in SetDefaultKeyBindings; change both together, or the bindings
// before loading and after a reset would differ.
int keyBindings[kKeyBindingCount] = {29, 42, 57, 203, 205, 200, 208, 16, 17, 18, 32, 201, 209};
int screenWidth = 640;
int screenHeight = 480;
int resolutionIndex = 0;
int use32BitColour = 0;
float gammaSetting = 0.5f;
int vsyncEnabled = 0;
unsigned char levelCompleted[kMaxPacks][kMaxLevelsPerPack];
int currentLevel = 0;
int currentPack = 0;
unsigned char showFps = 0;
unsigned char showLevelTime = 0;

namespace {

// Upper bound of a stored index into the device's list of screen sizes.
constexpr int kMaxResolutionIndex = 255;
constexpr int kMaxScreenSide = 16384;

using little_endian::ReadFloat;
using little_endian::ReadI32;
using little_endian::ReadU32;
using little_endian::WriteFloat;
using little_endian::WriteU32;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
// The finite test turns away NaN and the infinities, which four arbitrary record bytes can decode
// to.
bool InRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

// The binding and button defaults live beside the settings they fill.
void SetDefaultKeyBindings(int* bindings) {
    static const int defaults[kKeyBindingCount] = {29, 42, 57, 203, 205, 200, 208, 16, 17, 18, 32, 201, 209};
    // The size comes from the table, so the caller's array must have room for all thirteen ints.
    std::memcpy(bindings, defaults, sizeof defaults);
}

void SetDefaultJoystickButtons(int* buttons) {
    buttons[0] = 0;
    buttons[1] = 1;
    buttons[2] = 2;
}

void SetDefaultSettings() {
    musicVolume = 50;
    sfxVolume = 50;
    joystickEnabled = 1;
    joystickSensitivity = 0.5f;
    SetDefaultJoystickButtons(joystickButtons);
    SetDefaultKeyBindings(keyBindings);
    // Progress goes too: after this call, the next SaveSettings stores every level as not
    // completed.
    std::memset(levelCompleted, 0, sizeof levelCompleted);
    currentLevel = 0;
    currentPack = 0;
    showFps = 0;
    showLevelTime = 0;
}

void PackSettings(std::uint8_t r[kSettingsSize]) {
    // Callers pass an uninitialised array, so without this the gaps at 9 to 11 and 498 to 499
    // would store stray stack bytes.
    std::memset(r, 0, kSettingsSize);
    WriteU32(r + 0, static_cast<std::uint32_t>(musicVolume));
    WriteU32(r + 4, static_cast<std::uint32_t>(sfxVolume));
    r[8] = joystickEnabled;
    WriteFloat(r + 12, joystickSensitivity);
    // An unassigned slot, -1, is stored as 0xFFFFFFFF and comes back as -1 through ReadI32.
    for (int i = 0; i < kJoystickSlotCount; ++i) WriteU32(r + 16 + 4 * i, static_cast<std::uint32_t>(joystickButtons[i]));
    for (int i = 0; i < kKeyBindingCount; ++i) WriteU32(r + 28 + 4 * i, static_cast<std::uint32_t>(keyBindings[i]));
    WriteU32(r + 80, static_cast<std::uint32_t>(screenWidth));
    WriteU32(r + 84, static_cast<std::uint32_t>(screenHeight));
    WriteU32(r + 88, static_cast<std::uint32_t>(resolutionIndex));
    WriteU32(r + 92, static_cast<std::uint32_t>(use32BitColour));
    WriteFloat(r + 96, gammaSetting);
    WriteU32(r + 100, static_cast<std::uint32_t>(vsyncEnabled));
    // Single bytes have no byte order, so the table is copied whole: 16 packs of 24 levels fill
    // offsets 104 to 487.
    std::memcpy(r + 104, levelCompleted, sizeof levelCompleted);
    WriteU32(r + 488, static_cast<std::uint32_t>(currentLevel));
    WriteU32(r + 492, static_cast<std::uint32_t>(currentPack));
    r[496] = showFps;
    r[497] = showLevelTime;
}

// Every field is checked: a value out of its range gets its default (for the display
// fields, the program's start-up value), so nothing read here can index out of an array
// or feed a conversion out of range.
void UnpackSettings(const std::uint8_t r[kSettingsSize]) {
    int v = ReadI32(r + 0);
    // A bad value is replaced, not clamped: a stored 150 becomes 50, not 100.
    musicVolume = InRange(v, 0, 100) ? v : 50;
    v = ReadI32(r + 4);
    sfxVolume = InRange(v, 0, 100) ? v : 50;
    joystickEnabled = r[8] <= 1 ? r[8] : 1;
    float f = ReadFloat(r + 12);
    joystickSensitivity = InRange(f, 0.0f, 1.0f) ? f : 0.5f;

    // Sized for the key bindings and used twice: its first three elements serve the buttons, then
    // the key defaults overwrite it.
    int defaults[kKeyBindingCount];
    SetDefaultJoystickButtons(defaults);
    for (int i = 0; i < kJoystickSlotCount; ++i) {
        v = ReadI32(r + 16 + 4 * i);
        // -1 is accepted so that an unassigned slot survives a reload; a stored 128 gets that
        // slot's own default, and the other slots keep theirs.
        joystickButtons[i] = InRange(v, -1, 127) ? v : defaults[i];
    }
    SetDefaultKeyBindings(defaults);
    for (int i = 0; i < kKeyBindingCount; ++i) {
        v = ReadI32(r + 28 + 4 * i);
        keyBindings[i] = InRange(v, 0, 255) ? v : defaults[i];
    }

    int w = ReadI32(r + 80), h = ReadI32(r + 84);
    // Width and height stand or fall together: 1920 by 0 gives 640 by 480, never a mix of a stored
    // side and a default one.
    if (InRange(w, 1, kMaxScreenSide) && InRange(h, 1, kMaxScreenSide)) {
        screenWidth = w;
        screenHeight = h;
    } else {
        screenWidth = 640;
        screenHeight = 480;
    }
    v = ReadI32(r + 88);
    resolutionIndex = InRange(v, 0, kMaxResolutionIndex) ? v : 0;
    v = ReadI32(r + 92);
    use32BitColour = InRange(v, 0, 1) ? v : 0;
    f = ReadFloat(r + 96);
    gammaSetting = InRange(f, 0.0f, 1.0f) ? f : 0.5f;
    v = ReadI32(r + 100);
    vsyncEnabled = InRange(v, 0, 1) ? v : 0;

    std::memcpy(levelCompleted, r + 104, sizeof levelCompleted);
    // Any nonzero byte counts as completed, so a stored 7 becomes 1.
    for (auto& pack : levelCompleted)
        for (unsigned char& done : pack) done = done ? 1 : 0;
    v = ReadI32(r + 488);
    currentLevel = InRange(v, 0, kMaxLevelsPerPack - 1) ? v : 0;
    v = ReadI32(r + 492);
    currentPack = InRange(v, 0, kMaxPacks - 1) ? v : 0;
    showFps = r[496] ? 1 : 0;
    showLevelTime = r[497] ? 1 : 0;
}

void LoadSettings() {
    std::uint8_t record[kSettingsSize];
    int size = kSettingsSize;
    ReadRegistryBinary(kSettingsKey, kSettingsValue, record, &size);
    // The size goes in as the buffer's capacity and is compared after the call; the record is
    // unpacked only if it is still exactly 500.
    if (size != kSettingsSize)
        SetDefaultSettings();
    else
        UnpackSettings(record);
}

void SaveSettings() {
    std::uint8_t record[kSettingsSize];
    PackSettings(record);
    WriteRegistryBinary(kSettingsKey, kSettingsValue, record, kSettingsSize);
}
