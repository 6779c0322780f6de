/*
 * Keeps one snapshot of the keyboard, the mouse and a controller behind a single mutex, and the
 * reading calls copy their part out of it. Once DInputInit has installed WatchEvent, key, button,
 * movement and axis changes arrive event by event. DInputCapture then overwrites the keys and the
 * controller with the state SDL holds, but leaves the mouse to the events and DInputAddWheel. Any
 * of the test setters raises testMode, which makes these paths leave the snapshot alone until
 * DInputEndTest. One key table drives the scancode lookup, the polling and the key names.
 */
#include "platform/dinput/dinput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// The code must stay within 1 to 255: it indexes the 256-byte key array, is narrowed to a byte in
// keyByScancode, and 0 means "no key" there.
struct KeyInfo {
    int code;             // DirectInput key code
    SDL_Scancode scancode;
    const char* name;     // as the keyboard names the key
};

// Every DirectInput key code that has a key on a PC keyboard, with its scancode.
const KeyInfo kKeys[] = {
    {0x01, SDL_SCANCODE_ESCAPE, "Esc"},
    {0x02, SDL_SCANCODE_1, "1"}, {0x03, SDL_SCANCODE_2, "2"}, {0x04, SDL_SCANCODE_3, "3"},
    {0x05, SDL_SCANCODE_4, "4"}, {0x06, SDL_SCANCODE_5, "5"}, {0x07, SDL_SCANCODE_6, "6"},
    {0x08, SDL_SCANCODE_7, "7"}, {0x09, SDL_SCANCODE_8, "8"}, {0x0A, SDL_SCANCODE_9, "9"},
    {0x0B, SDL_SCANCODE_0, "0"}, {0x0C, SDL_SCANCODE_MINUS, "-"}, {0x0D, SDL_SCANCODE_EQUALS, "="},
    {0x0E, SDL_SCANCODE_BACKSPACE, "Backspace"}, {0x0F, SDL_SCANCODE_TAB, "Tab"},
    {0x10, SDL_SCANCODE_Q, "Q"}, {0x11, SDL_SCANCODE_W, "W"}, {0x12, SDL_SCANCODE_E, "E"},
    {0x13, SDL_SCANCODE_R, "R"}, {0x14, SDL_SCANCODE_T, "T"}, {0x15, SDL_SCANCODE_Y, "Y"},
    {0x16, SDL_SCANCODE_U, "U"}, {0x17, SDL_SCANCODE_I, "I"}, {0x18, SDL_SCANCODE_O, "O"},
    {0x19, SDL_SCANCODE_P, "P"}, {0x1A, SDL_SCANCODE_LEFTBRACKET, "["}, {0x1B, SDL_SCANCODE_RIGHTBRACKET, "]"},
    {0x1C, SDL_SCANCODE_RETURN, "Enter"}, {0x1D, SDL_SCANCODE_LCTRL, "Ctrl"},
    {0x1E, SDL_SCANCODE_A, "A"}, {0x1F, SDL_SCANCODE_S, "S"}, {0x20, SDL_SCANCODE_D, "D"},
    {0x21, SDL_SCANCODE_F, "F"}, {0x22, SDL_SCANCODE_G, "G"}, {0x23, SDL_SCANCODE_H, "H"},
    {0x24, SDL_SCANCODE_J, "J"}, {0x25, SDL_SCANCODE_K, "K"}, {0x26, SDL_SCANCODE_L, "L"},
    {0x27, SDL_SCANCODE_SEMICOLON, ";"}, {0x28, SDL_SCANCODE_APOSTROPHE, "'"}, {0x29, SDL_SCANCODE_GRAVE, "`"},
    {0x2A, SDL_SCANCODE_LSHIFT, "Shift"}, {0x2B, SDL_SCANCODE_BACKSLASH, "\\"},
    {0x2C, SDL_SCANCODE_Z, "Z"}, {0x2D, SDL_SCANCODE_X, "X"}, {0x2E, SDL_SCANCODE_C, "C"},
    {0x2F, SDL_SCANCODE_V, "V"}, {0x30, SDL_SCANCODE_B, "B"}, {0x31, SDL_SCANCODE_N, "N"},
    {0x32, SDL_SCANCODE_M, "M"}, {0x33, SDL_SCANCODE_COMMA, ","}, {0x34, SDL_SCANCODE_PERIOD, "."},
    {0x35, SDL_SCANCODE_SLASH, "/"}, {0x36, SDL_SCANCODE_RSHIFT, "Right Shift"},
    {0x37, SDL_SCANCODE_KP_MULTIPLY, "Num *"}, {0x38, SDL_SCANCODE_LALT, "Alt"},
    {0x39, SDL_SCANCODE_SPACE, "Space"}, {0x3A, SDL_SCANCODE_CAPSLOCK, "Caps Lock"},
    {0x3B, SDL_SCANCODE_F1, "F1"}, {0x3C, SDL_SCANCODE_F2, "F2"}, {0x3D, SDL_SCANCODE_F3, "F3"},
    {0x3E, SDL_SCANCODE_F4, "F4"}, {0x3F, SDL_SCANCODE_F5, "F5"}, {0x40, SDL_SCANCODE_F6, "F6"},
    {0x41, SDL_SCANCODE_F7, "F7"}, {0x42, SDL_SCANCODE_F8, "F8"}, {0x43, SDL_SCANCODE_F9, "F9"},
    {0x44, SDL_SCANCODE_F10, "F10"}, {0x45, SDL_SCANCODE_NUMLOCKCLEAR, "Num Lock"},
    {0x46, SDL_SCANCODE_SCROLLLOCK, "Scroll Lock"}, {0x47, SDL_SCANCODE_KP_7, "Num 7"},
    {0x48, SDL_SCANCODE_KP_8, "Num 8"}, {0x49, SDL_SCANCODE_KP_9, "Num 9"},
    {0x4A, SDL_SCANCODE_KP_MINUS, "Num -"}, {0x4B, SDL_SCANCODE_KP_4, "Num 4"},
    {0x4C, SDL_SCANCODE_KP_5, "Num 5"}, {0x4D, SDL_SCANCODE_KP_6, "Num 6"},
    {0x4E, SDL_SCANCODE_KP_PLUS, "Num +"}, {0x4F, SDL_SCANCODE_KP_1, "Num 1"},
    {0x50, SDL_SCANCODE_KP_2, "Num 2"}, {0x51, SDL_SCANCODE_KP_3, "Num 3"},
    {0x52, SDL_SCANCODE_KP_0, "Num 0"}, {0x53, SDL_SCANCODE_KP_PERIOD, "Num Del"},
    {0x56, SDL_SCANCODE_NONUSBACKSLASH, "<>"}, {0x57, SDL_SCANCODE_F11, "F11"},
    {0x58, SDL_SCANCODE_F12, "F12"}, {0x64, SDL_SCANCODE_F13, "F13"}, {0x65, SDL_SCANCODE_F14, "F14"},
    {0x66, SDL_SCANCODE_F15, "F15"}, {0x70, SDL_SCANCODE_INTERNATIONAL2, "Kana"},
    {0x73, SDL_SCANCODE_INTERNATIONAL1, "Ro"}, {0x79, SDL_SCANCODE_INTERNATIONAL4, "Convert"},
    {0x7B, SDL_SCANCODE_INTERNATIONAL5, "No Convert"}, {0x7D, SDL_SCANCODE_INTERNATIONAL3, "Yen"},
    {0x7E, SDL_SCANCODE_KP_COMMA, "Num ,"}, {0x8D, SDL_SCANCODE_KP_EQUALS, "Num ="},
    {0x90, SDL_SCANCODE_AUDIOPREV, "Prev Track"}, {0x99, SDL_SCANCODE_AUDIONEXT, "Next Track"},
    {0x9C, SDL_SCANCODE_KP_ENTER, "Num Enter"}, {0x9D, SDL_SCANCODE_RCTRL, "Right Ctrl"},
    {0xA0, SDL_SCANCODE_AUDIOMUTE, "Mute"}, {0xA1, SDL_SCANCODE_CALCULATOR, "Calculator"},
    {0xA2, SDL_SCANCODE_AUDIOPLAY, "Play/Pause"}, {0xA4, SDL_SCANCODE_AUDIOSTOP, "Media Stop"},
    {0xAE, SDL_SCANCODE_VOLUMEDOWN, "Volume -"}, {0xB0, SDL_SCANCODE_VOLUMEUP, "Volume +"},
    {0xB2, SDL_SCANCODE_AC_HOME, "Web Home"}, {0xB5, SDL_SCANCODE_KP_DIVIDE, "Num /"},
    {0xB7, SDL_SCANCODE_PRINTSCREEN, "Prnt Scrn"}, {0xB8, SDL_SCANCODE_RALT, "Right Alt"},
    {0xC5, SDL_SCANCODE_PAUSE, "Pause"}, {0xC7, SDL_SCANCODE_HOME, "Home"},
    {0xC8, SDL_SCANCODE_UP, "Up"}, {0xC9, SDL_SCANCODE_PAGEUP, "Page Up"},
    {0xCB, SDL_SCANCODE_LEFT, "Left"}, {0xCD, SDL_SCANCODE_RIGHT, "Right"},
    {0xCF, SDL_SCANCODE_END, "End"}, {0xD0, SDL_SCANCODE_DOWN, "Down"},
    {0xD1, SDL_SCANCODE_PAGEDOWN, "Page Down"}, {0xD2, SDL_SCANCODE_INSERT, "Insert"},
    {0xD3, SDL_SCANCODE_DELETE, "Delete"}, {0xDB, SDL_SCANCODE_LGUI, "Left Windows"},
    {0xDC, SDL_SCANCODE_RGUI, "Right Windows"}, {0xDD, SDL_SCANCODE_APPLICATION, "Application"},
    {0xDE, SDL_SCANCODE_POWER, "Power"}, {0xDF, SDL_SCANCODE_SLEEP, "Sleep"},
    {0xE5, SDL_SCANCODE_AC_SEARCH, "Web Search"}, {0xE6, SDL_SCANCODE_AC_BOOKMARKS, "Web Favorites"},
    {0xE7, SDL_SCANCODE_AC_REFRESH, "Web Refresh"}, {0xE8, SDL_SCANCODE_AC_STOP, "Web Stop"},
    {0xE9, SDL_SCANCODE_AC_FORWARD, "Web Forward"}, {0xEA, SDL_SCANCODE_AC_BACK, "Web Back"},
    {0xEB, SDL_SCANCODE_COMPUTER, "My Computer"}, {0xEC, SDL_SCANCODE_MAIL, "Mail"},
    {0xED, SDL_SCANCODE_MEDIASELECT, "Media Select"},
};

// Guarded by snapshotLock throughout. Device input stores 0x80 for a key or button that is down
// and 0 for one that is up.
struct Snapshot {
    std::uint8_t keys[256] = {};
    DIMouseState mouse;  // movement accumulated since the tick's last read
    bool controllerPresent = false;
    DIJoyState controller;
};

std::mutex snapshotLock;
Snapshot snapshot;
// Read and written under the lock. While it is true, neither events nor DInputCapture change the
// snapshot.
bool testMode = false;
// The handle itself is not covered by the lock, so DInputInit, DInputCapture and
// DInputCloseController must stay on one thread.
SDL_Joystick* joystick = nullptr;  // the first controller, opened by DInputInit (main thread)
SDL_JoystickID joystickId = -1;    // its instance, as events name it (under the lock)
// Keeps repeated DInputInit calls from starting the joystick subsystem again; a failed start
// leaves it false, so the next call retries.
bool joystickStarted = false;

// Maps the signed 16-bit range to -1000..1000, dividing towards zero: 16384 gives 500, 32767 gives
// 1000, and -32768 also gives -1000. The product is formed in int, where 32768 * 1000 fits.
int ScaleAxis(Sint16 v) {
    int scaled = static_cast<int>(v) * 1000 / 32767;
    return std::clamp(scaled, -1000, 1000);
}

// DirectInput key code by scancode (0: none).
std::uint8_t keyByScancode[SDL_NUM_SCANCODES];
// True while the event watch is installed, so that it is added once and removed once.
bool watching = false;

// Converts SDL's button number to an index into DIMouseState::buttons. SDL numbers the middle
// button before the right one, so the order differs; buttons beyond the four slots give -1 and are
// ignored.
int MouseButtonSlot(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

// Sees every event as the event pump queues it (on the main thread) and keeps the
// snapshot up to date, so the devices are read without the tick touching the library.
int WatchEvent(void*, SDL_Event* e) {
    std::lock_guard<std::mutex> guard(snapshotLock);
    // Real input must not disturb the state a test has set.
    if (testMode) return 0;
    switch (e->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int sc = e->key.keysym.scancode;
            // The range check guards the table lookup, and a zero entry means the key has no
            // DirectInput code, so slot 0 is not written.
            if (sc >= 0 && sc < SDL_NUM_SCANCODES && keyByScancode[sc])
                snapshot.keys[keyByScancode[sc]] = e->type == SDL_KEYDOWN ? 0x80 : 0;
            break;
        }
        case SDL_MOUSEMOTION:
            // Movement is summed because several events may arrive between two reads: 3 and then 4
            // are read as 7.
            snapshot.mouse.x += e->motion.xrel;
            snapshot.mouse.y += e->motion.yrel;
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports the opposite sign, so it is negated to keep one meaning of
            // direction: a flipped -1 becomes one notch, or +120.
            int notches = e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y;
            snapshot.mouse.z += notches * 120;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int slot = MouseButtonSlot(e->button.button);
            if (slot >= 0) snapshot.mouse.buttons[slot] = e->type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
            break;
        }
        case SDL_JOYAXISMOTION:
            // Events from other controllers are dropped, as are axes past the sixth, which would
            // index beyond the fields array.
            if (joystickId >= 0 && e->jaxis.which == joystickId && e->jaxis.axis < 6) {
                DIJoyState& j = snapshot.controller;
                int* fields[6] = {&j.x, &j.y, &j.z, &j.rx, &j.ry, &j.rz};
                *fields[e->jaxis.axis] = ScaleAxis(e->jaxis.value);
            }
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // The limit of 128 is the size of the controller's button array.
            if (joystickId >= 0 && e->jbutton.which == joystickId && e->jbutton.button < 128)
                snapshot.controller.buttons[e->jbutton.button] = e->type == SDL_JOYBUTTONDOWN ? 0x80 : 0;
            break;
        default:
            break;
    }
    // SDL ignores the result of an event watch, so the event stays in the queue whatever is
    // returned here.
    return 0;
}

}  // namespace

// The library is never called with the snapshot's lock held: it may queue events, and
// queuing an event runs the event watch, which takes the lock.
void DInputInit() {
    // The lookup table is filled before the watch is added, because the watch consults it from its
    // first key event on.
    if (!watching) {
        for (const KeyInfo& k : kKeys) keyByScancode[k.scancode] = static_cast<std::uint8_t>(k.code);
        SDL_AddEventWatch(WatchEvent, nullptr);
        watching = true;
    }
    {
        std::lock_guard<std::mutex> guard(snapshotLock);
        // With test data in place no real controller is opened, and the test's own
        // controllerPresent is kept. The inner block releases the lock before the SDL calls below.
        if (testMode) return;
    }
    if (!joystickStarted) joystickStarted = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!joystick && joystickStarted) {
        // Stops at the first controller that opens, so one that fails to open is passed over. A
        // controller already open is kept.
        for (int i = 0; i < SDL_NumJoysticks() && !joystick; ++i) joystick = SDL_JoystickOpen(i);
    }
    SDL_JoystickID id = joystick ? SDL_JoystickInstanceID(joystick) : -1;
    // The id and the presence flag change under one lock, so a reader or the watch does not see
    // one without the other.
    std::lock_guard<std::mutex> guard(snapshotLock);
    joystickId = id;
    snapshot.controllerPresent = joystick != nullptr;
}

// Removes the watch first, so that no later event refills the keys and mouse cleared below. The
// controller stays open and present; DInputCloseController releases it.
void DInputShutdown() {
    if (watching) {
        SDL_DelEventWatch(WatchEvent, nullptr);
        watching = false;
    }
    std::lock_guard<std::mutex> guard(snapshotLock);
    std::memset(snapshot.keys, 0, sizeof snapshot.keys);
    snapshot.mouse = DIMouseState();
}

// Resetting the id to -1 makes the watch ignore controller events still to come, and clearing the
// state keeps a held button or tilted axis from lingering. It does nothing harmful when no
// controller is open.
void DInputCloseController() {
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
    std::lock_guard<std::mutex> guard(snapshotLock);
    joystickId = -1;
    snapshot.controllerPresent = false;
    snapshot.controller = DIJoyState();
}

// Polls into local copies without the lock, then stores them in one short locked step. Mouse
// movement is not polled, since it is relative and already summed from the events.
void DInputCapture() {
    {
        std::lock_guard<std::mutex> guard(snapshotLock);
        if (testMode) return;
    }
    std::uint8_t keys[256] = {};
    bool haveKeys = false;
    // Without the video subsystem the keys gathered from events are kept instead of being
    // overwritten by an empty keyboard.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        int n = 0;
        const Uint8* state = SDL_GetKeyboardState(&n);
        // Indexed by DirectInput code on the left and by scancode on the right; scancodes beyond
        // the length SDL reports count as up.
        for (const KeyInfo& k : kKeys) keys[k.code] = (state && k.scancode < n && state[k.scancode]) ? 0x80 : 0;
        haveKeys = true;
    }
    DIJoyState j;
    if (joystick) {
        SDL_JoystickUpdate();
        int axes = SDL_JoystickNumAxes(joystick);
        int* fields[6] = {&j.x, &j.y, &j.z, &j.rx, &j.ry, &j.rz};
        // Axes the controller lacks read as centred, and in the same way buttons it lacks read as
        // up.
        for (int a = 0; a < 6; ++a) *fields[a] = a < axes ? ScaleAxis(SDL_JoystickGetAxis(joystick, a)) : 0;
        int buttons = std::min(SDL_JoystickNumButtons(joystick), 128);
        for (int b = 0; b < 128; ++b) j.buttons[b] = (b < buttons && SDL_JoystickGetButton(joystick, b)) ? 0x80 : 0;
    }
    std::lock_guard<std::mutex> guard(snapshotLock);
    // Checked again because the lock was free during the polling, and a test may have set its data
    // meanwhile.
    if (testMode) return;
    if (haveKeys) std::memcpy(snapshot.keys, keys, sizeof keys);
    if (joystick) snapshot.controller = j;
}

// The amount is added as given, already in units of 120 per notch, unlike the event path, which
// multiplies.
void DInputAddWheel(int delta) {
    std::lock_guard<std::mutex> guard(snapshotLock);
    if (!testMode) snapshot.mouse.z += delta;
}

void DInputReadKeyboard(std::uint8_t out[256]) {
    std::lock_guard<std::mutex> guard(snapshotLock);
    std::memcpy(out, snapshot.keys, 256);
}

// Only the movement is cleared, since it is a sum to be consumed once. Buttons are states and
// persist until an event changes them, so a second read at once gives zero movement but the same
// buttons.
void DInputReadMouse(DIMouseState* out) {
    std::lock_guard<std::mutex> guard(snapshotLock);
    *out = snapshot.mouse;
    snapshot.mouse.x = snapshot.mouse.y = snapshot.mouse.z = 0;
}

bool DInputHasController() {
    std::lock_guard<std::mutex> guard(snapshotLock);
    return snapshot.controllerPresent;
}

// When there is no controller, out is left as it was.
bool DInputReadController(DIJoyState* out) {
    std::lock_guard<std::mutex> guard(snapshotLock);
    if (!snapshot.controllerPresent) return false;
    *out = snapshot.controller;
    return true;
}

// Searches the key table by code. An unknown code leaves an empty string, and a capacity of zero
// or less writes nothing at all.
void DInputKeyName(int code, char* out, int capacity) {
    if (capacity <= 0) return;
    out[0] = 0;
    for (const KeyInfo& k : kKeys) {
        if (k.code == code) {
            // A long name is cut to fit: "Backspace" with a capacity of 5 becomes "Back". The
            // terminator is set separately because strncpy adds none when it cuts.
            std::strncpy(out, k.name, static_cast<size_t>(capacity) - 1);
            out[capacity - 1] = 0;
            return;
        }
    }
}

// Replaces the keys alone; mouse and controller keep what they held, now frozen against device
// input.
void DInputSetTestKeyboard(const std::uint8_t keys[256]) {
    std::lock_guard<std::mutex> guard(snapshotLock);
    testMode = true;
    std::memcpy(snapshot.keys, keys, 256);
}

void DInputSetTestMouse(const DIMouseState& state) {
    std::lock_guard<std::mutex> guard(snapshotLock);
    testMode = true;
    snapshot.mouse = state;
}

// Wipes the test's data, then derives controllerPresent from the id of the controller really open,
// as the fresh snapshot would otherwise report none. Held keys reappear with the next capture or
// key event.
void DInputEndTest() {
    std::lock_guard<std::mutex> guard(snapshotLock);
    testMode = false;
    snapshot = Snapshot();
    snapshot.controllerPresent = joystickId >= 0;
}

void DInputSetTestController(bool present, const DIJoyState& state) {
    std::lock_guard<std::mutex> guard(snapshotLock);
    testMode = true;
    snapshot.controllerPresent = present;
    snapshot.controller = state;
}
