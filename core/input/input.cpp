/*
 * Turns keyboard, mouse and controller state into one command word per tick, and records, replays,
 * saves and loads those words. In PollInput stick directions become key presses, then buttons and
 * keys set bits, and the result is either replaced by a recorded word or stored in the recording.
 * Recording, playback and the file functions share replayBuffer, replayIndex and replayLength, so
 * after LoadReplay a call to StartPlayback is needed to rewind the index.
 */
#include "core/input/input.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/resources/file_cache.h"
#include "core/resources/keyvalue.h"
#include "core/resources/settings.h"
#include "platform/dinput/dinput.h"
#include "platform/system/files.h"

static_assert(std::endian::native == std::endian::little, "recordings are stored as the words lie in memory");

std::uint16_t inputWord = 0;
std::uint8_t keyState[256];
std::uint8_t prevKeyState[256];
std::uint8_t joystickButtonState[128];
std::uint8_t prevJoystickButtonState[128];
int mouseDeltaX = 0, mouseDeltaY = 0, mouseDeltaZ = 0;
std::uint8_t mouseLeftDown = 0, mouseRightDown = 0;
char keyNames[256][260];

std::uint16_t replayBuffer[kReplayCapacity];
int replayIndex = 0;
int replayLength = 0;
std::uint8_t replayRecording = 0;
std::uint8_t replayPlaying = 0;

namespace {

// A binding outside 0 to 255 never fires.
bool KeyHeld(int code) { return code >= 0 && code < 256 && keyState[code] != 0; }
// True for the first tick of a press: it compares this tick's state with the copy PollInput took
// before reading the keyboard.
bool KeyWentDown(int code) { return KeyHeld(code) && prevKeyState[code] == 0; }
void PressKey(int code) {
    if (code >= 0 && code < 256) keyState[code] = 1;
}

// A joystick slot of -1 (or any number outside the 128 buttons) never fires.
bool ButtonHeld(int button) { return button >= 0 && button < 128 && joystickButtonState[button] != 0; }
bool ButtonWentDown(int button) { return ButtonHeld(button) && prevJoystickButtonState[button] == 0; }

// Runs fn inside the levels folder, then returns to the folder it was called from.
template <typename Fn>
bool InLevelsFolder(Fn fn) {
    // The working folder belongs to the whole process, so it must be restored whether or not fn
    // succeeds.
    char saved[4096];
    if (!GetWorkingFolder(saved, sizeof saved) || !EnterFolder("levels")) return false;
    bool ok = fn();
    EnterFolder(saved);
    return ok;
}

}  // namespace

// Maps sensitivity linearly to a stick deflection. At 1 this is (-0.7 + 1) * 300 = 90. At 0 it is
// 509 and not 510, because 0.7f lies slightly below 0.7 and the cast cuts off the fraction.
int StickThreshold(float sensitivity) {
    if (!std::isfinite(sensitivity)) sensitivity = 0.5f;
    double s = sensitivity;
    return static_cast<int>(((1.0 - 2.0 * s) * static_cast<double>(0.7f) + 1.0) * 300.0);
}

bool IsPlainLevelId(const char* id) {
    if (!id) return false;
    size_t n = std::strlen(id);
    // 59 characters, the 4 of ".rec" and the terminator exactly fill the 64-byte name buffers in
    // SaveReplay and LoadReplay.
    if (n == 0 || n > 59) return false;
    if (std::strpbrk(id, "/\\:")) return false;
    return std::strstr(id, "..") == nullptr;
}

void ResetInput() {
    inputWord = 0;
    replayIndex = 0;
    replayLength = 0;
    replayPlaying = 0;
    replayRecording = 1;
    std::memset(replayBuffer, 0, sizeof replayBuffer);
    std::memset(keyState, 0, sizeof keyState);
    std::memset(prevKeyState, 0, sizeof prevKeyState);
    std::memset(joystickButtonState, 0, sizeof joystickButtonState);
    std::memset(prevJoystickButtonState, 0, sizeof prevJoystickButtonState);
}

void InitInput() {
    ResetInput();
    DInputInit();
    for (int code = 0; code < 256; ++code) DInputKeyName(code, keyNames[code], sizeof keyNames[code]);
}

void ShutdownInput() { DInputShutdown(); }

void PollInput() {
    // Must run before the new read, or no key would ever look newly pressed. The copy includes
    // presses the stick added last tick.
    std::memcpy(prevKeyState, keyState, sizeof keyState);
    DInputReadKeyboard(keyState);

    DIMouseState mouse;
    DInputReadMouse(&mouse);
    mouseDeltaX = mouse.x;
    mouseDeltaY = mouse.y;
    mouseDeltaZ = mouse.z;
    mouseLeftDown = mouse.buttons[0];
    mouseRightDown = mouse.buttons[1];

    inputWord = 0;

    DIJoyState joy;
    if (joystickEnabled && DInputReadController(&joy)) {
        // The comparisons below are strict: with a threshold of 300, a deflection of 301 presses
        // the key and 300 does not.
        int t = StickThreshold(joystickSensitivity);
        if (joy.x > t) PressKey(keyBindings[BindRight]);
        if (joy.x < -t) PressKey(keyBindings[BindLeft]);
        if (joy.y > t) PressKey(keyBindings[BindDown]);
        if (joy.y < -t) PressKey(keyBindings[BindUp]);
        std::memcpy(joystickButtonState, joy.buttons, sizeof joystickButtonState);
        if (ButtonWentDown(joystickButtons[0])) inputWord |= InputSetBomb;
        if (ButtonWentDown(joystickButtons[1])) inputWord |= InputNextWeapon;
        if (ButtonWentDown(joystickButtons[2])) inputWord |= InputUse;
        if (ButtonHeld(joystickButtons[2])) inputWord |= InputKick;
        // Updated only after a successful controller read, so a button held across a failed read
        // does not count as a new press afterwards.
        std::memcpy(prevJoystickButtonState, joystickButtonState, sizeof joystickButtonState);
    }

    // The recorded word replaces what the controller put into inputWord, while keyState and the
    // mouse values stay live. The early return keeps playback from writing to the buffer, even if
    // recording is still on.
    if (replayPlaying) {
        if (replayIndex < 0) replayIndex = 0;
        if (replayIndex > kMaxReplayWords) replayIndex = kMaxReplayWords;
        inputWord = replayBuffer[replayIndex];
        if (replayIndex < replayLength) ++replayIndex;
        return;
    }

    if (KeyWentDown(keyBindings[BindSetBomb])) inputWord |= InputSetBomb;
    if (KeyWentDown(keyBindings[BindNextWeapon])) inputWord |= InputNextWeapon;
    if (KeyHeld(keyBindings[BindLeft])) inputWord |= InputLeft;
    if (KeyHeld(keyBindings[BindRight])) inputWord |= InputRight;
    if (KeyHeld(keyBindings[BindUp])) inputWord |= InputUp;
    if (KeyHeld(keyBindings[BindDown])) inputWord |= InputDown;
    if (KeyWentDown(keyBindings[BindUseThing])) inputWord |= InputUse;
    if (KeyHeld(keyBindings[BindUseThing])) inputWord |= InputKick;
    if (KeyWentDown(keyBindings[BindDance])) inputWord |= InputDance;
    if (KeyWentDown(keyBindings[BindFastBomb1])) inputWord |= InputFastBomb1;
    if (KeyWentDown(keyBindings[BindFastBomb2])) inputWord |= InputFastBomb2;
    if (KeyWentDown(keyBindings[BindFastBomb3])) inputWord |= InputFastBomb3;

    if (replayRecording) {
        if (replayIndex < 0) replayIndex = 0;
        if (replayIndex > kMaxReplayWords) replayIndex = kMaxReplayWords;
        replayBuffer[replayIndex] = inputWord;
        // Once 109089 words are stored, the index stays on the buffer's one spare element. Later
        // ticks overwrite that element and replayLength no longer grows.
        if (replayIndex < kMaxReplayWords) {
            ++replayIndex;
            replayLength = replayIndex;
        }
    }
}

void StopRecording() { replayRecording = 0; }

void StartPlayback() {
    replayPlaying = 1;
    replayIndex = 0;
}

bool SaveReplay(const char* levelId, int wordCount) {
    if (!IsPlainLevelId(levelId)) return false;
    char name[64];
    std::snprintf(name, sizeof name, "%s.rec", levelId);
    // The default takes the current index, which during playback is the play position and not the
    // recorded length. After 500 recorded ticks it writes 500 words, or 1000 bytes.
    int words = wordCount < 0 ? replayIndex : wordCount;
    words = words < 0 ? 0 : (words > kMaxReplayWords ? kMaxReplayWords : words);
    return InLevelsFolder([&] { return fileCache.WriteFile(name, replayBuffer, 2 * words); });
}

void LoadReplay(const char* levelId) {
    // Cleared first, so a bad id, a missing folder or a failed read leaves an empty recording. An
    // odd trailing byte is dropped: 7 bytes give 3 words.
    replayLength = 0;
    if (!IsPlainLevelId(levelId)) return;
    char name[64];
    std::snprintf(name, sizeof name, "%s.rec", levelId);
    InLevelsFolder([&] {
        int size = 0;
        if (fileCache.ReadInto(name, replayBuffer, 2 * kMaxReplayWords, &size)) replayLength = size / 2;
        return true;
    });
}

int GetPressedKey() {
    DInputCapture();
    // A local array leaves keyState and prevKeyState alone, so key capture does not disturb the
    // press detection in PollInput.
    std::uint8_t keys[256];
    DInputReadKeyboard(keys);
    for (int i = 0; i < 256; ++i)
        if (keys[i]) return i;
    return -1;
}

int GetPressedJoystickButton() {
    DInputCapture();
    DIJoyState joy;
    if (!DInputReadController(&joy)) return -1;
    for (int i = 0; i < 128; ++i)
        if (joy.buttons[i]) return i;
    return -1;
}

void GetKeyName(int code, char* out) {
    if (code <= 0 || code > 255) {
        std::strcpy(out, "????");
        return;
    }
    // Copies the full 260 bytes however short the name is, then forces a terminator into the last
    // one.
    std::memcpy(out, keyNames[code], sizeof keyNames[code]);
    out[sizeof keyNames[code] - 1] = 0;
    ToUpperInPlace(out);
}
