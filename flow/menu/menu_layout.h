// Menu layout, drawing, transitions and input. Every frame the page is drawn anew and
// registers its item rectangles and controls; the hover test, the clicks and the keys
// act on what the last drawing registered. A page opens with a 900 ms bounce and
// closes with a 300 ms slide upward, after which the chosen action runs.
//
// Interface coordinates: the 800 x 600 space, origin at the centre, y up. A page's
// windows hang from its top, y = truncated pageOffset + 180.
//
// Main thread only, inside the frame; the clocks here are frame-timed and nothing the
// tick reads is advanced by them.
#pragma once

#include "core/math/math.h"

struct MenuPage;

inline constexpr int kMaxMenuItemRects = 32;
inline constexpr int kMaxMenuControls = 32;
inline constexpr int kPackRowCount = 17;  // 16 packs and the download row

// Windows virtual-key codes the menu acts on.
inline constexpr int kMenuKeyTab = 9;
inline constexpr int kMenuKeyEnter = 13;
inline constexpr int kMenuKeyEscape = 27;
inline constexpr int kMenuKeySpace = 32;
inline constexpr int kMenuKeyLeft = 37;
inline constexpr int kMenuKeyUp = 38;
inline constexpr int kMenuKeyRight = 39;
inline constexpr int kMenuKeyDown = 40;

inline constexpr float kOpeningMs = 900.0f;
inline constexpr float kClosingMs = 300.0f;
inline constexpr float kCaptureDelayMs = 300.0f;

struct MenuItemRect {
    float x1, y1, x2, y2;  // left, top, right, bottom
};

enum MenuControlKind {
    ControlSlider = 0,
    ControlCheckbox = 1,
    ControlKeyRow = 2,       // choosing it starts key capture
    ControlJoystickRow = 3,  // choosing it starts joystick capture
    ControlLevelLeft = 4,
    ControlLevelRight = 5,
    ControlPageLeft = 6,
    ControlPageRight = 7,
};

struct MenuControl {
    float x1, y1, x2, y2;
    int kind;       // MenuControlKind
    short steps;    // slider positions
    short value;    // 0 to steps - 1
    bool checked;
};

extern MenuItemRect menuItemRects[kMaxMenuItemRects];  // rectangle i: item i of the page
extern int menuItemRectCount;
extern MenuItemRect packRowRects[kPackRowCount];
extern MenuControl menuControls[kMaxMenuControls];
extern int menuControlCount;
extern int focusedControl;    // -1: none
extern int selectedMenuItem;  // -1 while a control has focus

// Transitions.
extern bool pageOpening;
extern bool pageClosing;
extern float transitionTimer;     // ms into the running transition
extern float transitionProgress;  // closing 0 to 1; opening 1 to 0
extern float pageOffset;          // interface units the page stands above its place
extern bool pendingActivate;      // run ActivateMenuItem when the slide ends
extern bool pendingBack;          // run MenuBack when the slide ends

// Highlight, pulse and captures.
extern int lastSelectedItem;
extern float pulseClock;  // ms
extern Color highlightColor;
extern Color glowColor;
extern bool keyCapture;
extern bool joystickCapture;
extern int keyCaptureRow;       // the key binding a waiting key capture writes
extern int joystickCaptureRow;  // the joystick slot a waiting joystick capture writes
extern float captureTimer;      // ms since the key capture started

// Input latches (set by the handlers, consumed by UpdateMenu).
extern bool mouseMoved;
extern bool mouseDown;
extern int latchedKey;
extern bool menuHidden;  // the main menu was closed by Back; the next key or click reopens it

// Every transient of the layout and the input back to rest: no transition, capture,
// latch or control, no page.
void ResetMenuTransients();

void DrawCompactItemList(float scale, int style);
void DrawPageItemList();
// Appends an item rectangle; ignored once 32 are registered.
void AddItemRect(float x1, float y1, float x2, float y2);
// Appends a control with the slot's steps, value and checked as it last held them;
// past 32 a scratch control is returned that nothing registers.
MenuControl* AddMenuControl(int kind, float x1, float y1, float x2, float y2);
// A checkbox covering 21 units around the point.
MenuControl* AddCheckbox(float x, float y);
void SetPackRowRect(int row, float x1, float y1, float x2, float y2);
void DrawFocusedControl();
// The item under the pointer (which becomes the selection), or -1.
int HoverMenu();
void DragSliders();
void PlayBonusSound(int n);

// The focused control, or null when none is focused or the index is past the controls
// drawn.
MenuControl* FocusedControl();
// The page's item of that index, or null when there is no such item (or no page).
MenuPage* MenuItemAt(int index);

// Starts a key capture for key binding row / a joystick capture for joystick slot row.
void StartKeyCapture(int row);
void StartJoystickCapture(int row);
void EndCaptures();

void HandleMenuKeys();
