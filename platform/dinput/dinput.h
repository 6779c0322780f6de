// The input devices, in DirectInput's terms: the keyboard as 256 DirectInput key codes,
// the mouse as relative movement and buttons, the first game controller with its axes
// scaled to -1000 to 1000 and up to 128 buttons.
//
// The devices are read on the main thread into a snapshot guarded by its own lock: keys,
// mouse movement, wheel and buttons from the events as the event pump queues them (an
// event watch installed by DInputInit), the controller by DInputCapture. The tick reads
// the snapshot, so it never touches the windowing library from its own thread. Tests fill
// the snapshot directly.
#pragma once

#include <cstdint>

// DirectInput key codes the game names.
enum DirectInputKey : int {
    DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_0 = 0x0B, DIK_BACK = 0x0E, DIK_TAB = 0x0F,
    DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_P = 0x19,
    DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D, DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20,
    DIK_F = 0x21, DIK_LSHIFT = 0x2A, DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E,
    DIK_RSHIFT = 0x36, DIK_LMENU = 0x38, DIK_SPACE = 0x39, DIK_F1 = 0x3B, DIK_F10 = 0x44,
    DIK_F11 = 0x57, DIK_F12 = 0x58, DIK_RCONTROL = 0x9D, DIK_RMENU = 0xB8,
    DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_PRIOR = 0xC9, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD,
    DIK_END = 0xCF, DIK_DOWN = 0xD0, DIK_NEXT = 0xD1, DIK_INSERT = 0xD2, DIK_DELETE = 0xD3,
};

struct DIMouseState {
    int x = 0, y = 0, z = 0;     // movement since the last read, wheel in z
    std::uint8_t buttons[4] = {};  // left, right, middle, fourth
};

struct DIJoyState {
    int x = 0, y = 0, z = 0;  // -1000 to 1000
    int rx = 0, ry = 0, rz = 0;
    std::uint8_t buttons[128] = {};
};

// Opens the devices (the controller: the first attached one). Safe without a display.
void DInputInit();
void DInputShutdown();
// Lets the controller go (DInputInit then opens the first one again).
void DInputCloseController();
// Main thread: refreshes the keyboard and the controller in the snapshot from the
// library's own state (the event pump must have run).
void DInputCapture();
// Adds wheel movement (one notch = 120), for an event pump that does not queue it.
void DInputAddWheel(int delta);

// The snapshot, as the tick reads it.
void DInputReadKeyboard(std::uint8_t out[256]);
// Movement accumulated since the previous read, which it clears.
void DInputReadMouse(DIMouseState* out);
bool DInputHasController();
// False without a controller.
bool DInputReadController(DIJoyState* out);
// The key's name as the keyboard names it ("" when it has none).
void DInputKeyName(int code, char* out, int capacity);

// Test access: replaces the snapshot (the devices are then no longer captured).
void DInputSetTestKeyboard(const std::uint8_t keys[256]);
void DInputSetTestMouse(const DIMouseState& state);
void DInputSetTestController(bool present, const DIJoyState& state);
// Back to the devices, with an empty snapshot.
void DInputEndTest();

// Test support: synthetic events pushed through the windowing library's own queue, so the
// path from an event to the snapshot is exercised without a window.
enum class DInputTestEvent { KeyDown, KeyUp, MouseMotion, Wheel, ButtonDown, ButtonUp };
// Starts (and stops) the library's event queue alone.
bool DInputStartTestEvents();
void DInputStopTestEvents();
// KeyDown/KeyUp: a = USB HID usage code of the key; MouseMotion: a, b = movement;
// Wheel: a = notches (positive away from the user); ButtonDown/Up: a = 1 left, 2 middle,
// 3 right. False when the event could not be queued.
bool DInputPushTestEvent(DInputTestEvent kind, int a = 0, int b = 0);
// A virtual controller with these axes and buttons (the first one DInputInit opens);
// its axes take the library's raw values (-32768 to 32767) and are read by the event
// pump. False when the library cannot make one.
bool DInputAttachTestController(int axes, int buttons);
void DInputDetachTestController();
bool DInputSetTestControllerAxis(int axis, int value);
bool DInputSetTestControllerButton(int button, bool down);
// Runs the event pump once, as the window's message loop does.
void DInputPumpTestEvents();
