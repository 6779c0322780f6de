// Input and recordings.
//
// Once per tick PollInput reads the keyboard, the mouse and the first game controller and
// reduces what the hero may do to the 16-bit input word. The simulation reads commands
// only from this word, so a level is recorded as the sequence of its words and replayed
// exactly. Recordings are ".rec" files in the levels folder: the words as little-endian
// uint16, one per tick, no header.
#pragma once

#include <cstdint>

enum InputBit : std::uint16_t {
    InputUse = 0x0001,         // usething / joystick slot 2 goes down
    InputLeft = 0x0002,        // held
    InputRight = 0x0004,       // held
    InputUp = 0x0008,          // held
    InputDown = 0x0010,        // held
    InputSetBomb = 0x0020,     // setbomb / joystick slot 0 goes down
    InputNextWeapon = 0x0040,  // nextweapon / joystick slot 1 goes down
    InputDance = 0x0080,       // goes down
    InputFastBomb1 = 0x0100,   // goes down
    InputFastBomb2 = 0x0200,   // goes down
    InputFastBomb3 = 0x0400,   // goes down
    InputKick = 0x0800,        // usething / joystick slot 2 held
    // Never set by the program's own input; a recording can carry them.
    InputCheatHealth = 0x1000,   // the hero's health becomes 600
    InputCheatBombs = 0x2000,    // 20 bombs of each kind
    InputCheatKillAll = 0x4000,  // every monster dies at once
};

// Indexes of keyBindings (core/resources/settings.h).
enum KeyBindingIndex {
    BindSetBomb = 0,
    BindNextWeapon = 1,
    BindUseThing = 2,
    BindLeft = 3,
    BindRight = 4,
    BindUp = 5,
    BindDown = 6,
    BindFastBomb1 = 7,
    BindFastBomb2 = 8,
    BindFastBomb3 = 9,
    BindDance = 10,
    BindZoomIn = 11,
    BindZoomOut = 12,
};

inline constexpr int kReplayCapacity = 109090;  // words in the buffer
inline constexpr int kMaxReplayWords = 109089;  // words a recording holds at most

extern std::uint16_t inputWord;

// Device state of the current tick and the one before (non-zero = pressed). The stick's
// directions are folded into keyState as presses of the four direction bindings.
extern std::uint8_t keyState[256];
extern std::uint8_t prevKeyState[256];
extern std::uint8_t joystickButtonState[128];
extern std::uint8_t prevJoystickButtonState[128];
extern int mouseDeltaX, mouseDeltaY, mouseDeltaZ;
extern std::uint8_t mouseLeftDown, mouseRightDown;
extern char keyNames[256][260];  // each key code's display name

extern std::uint16_t replayBuffer[kReplayCapacity];
extern int replayIndex;   // next word to write or play
extern int replayLength;  // number of valid words
extern std::uint8_t replayRecording;
extern std::uint8_t replayPlaying;

// ResetInput, then opens the devices and reads the key names.
void InitInput();
// Closes the keyboard and the mouse.
void ShutdownInput();
// One tick's reading: builds inputWord, then plays back or records. Runs inside the tick.
void PollInput();
// inputWord 0, the recording emptied and on, playback off, every device state zeroed.
void ResetInput();
void StopRecording();
// Playback on from the first word; the buffer is not touched.
void StartPlayback();
// Writes wordCount words (replayIndex when negative; at most kMaxReplayWords) to
// "levels/<id>.rec"; false when the id is not a plain name or the file could not be
// written (the old file then stays whole).
bool SaveReplay(const char* levelId, int wordCount = -1);
// Reads "levels/<id>.rec" (served from the file cache first) into the buffer, at most
// kMaxReplayWords words; replayLength = the words read, 0 when there is no recording.
void LoadReplay(const char* levelId);

// The lowest key code pressed now, or -1 (key capture).
int GetPressedKey();
// The lowest controller button pressed now, or -1 (also without a controller).
int GetPressedJoystickButton();
// The upper-cased name of the key, or "????" for a code of 0 or less. out holds 260 bytes.
void GetKeyName(int code, char* out);
void SetDefaultKeyBindings(int* bindings);
void SetDefaultJoystickButtons(int* buttons);

// The stick threshold for a sensitivity: 509 at 0, 300 at 0.5, 90 at 1.
int StickThreshold(float sensitivity);

// A level id usable as a file name: no separators, no "..", no drive colon, 1 to 59
// characters.
bool IsPlainLevelId(const char* id);
