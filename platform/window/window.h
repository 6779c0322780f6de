// The one window and its event pump, standing in for the window-manager calls the
// game makes. Events arrive as window messages: key presses (with repeats) as
// virtual-key codes, focus as activation, mouse buttons and motion. SIGTERM and
// SIGINT post the quit message so the program shuts down in order.
//
// A window handle is the SDL_Window* of the window (platform code may cast it).
// The window's client size is the logical size the game asked for (the display
// mode); the picture is drawn scaled and letterboxed into the real window.
#pragma once

#include <cstdint>

// The base types (HWND, UINT, DWORD, BOOL, RECT, POINT) are those the device header uses too.
#include "platform/types.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
struct WNDCLASSEXA {
    UINT style;
    WNDPROC lpfnWndProc;
    int iconResource;
    const char* lpszClassName;
};

// Messages.
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
// Bit 30 of a key message's lParam: the key was already down (a repeat).
inline constexpr LPARAM kKeyRepeatBit = LPARAM(1) << 30;

// Styles and flags (accepted; the window is always one borderless top-level window).
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000u;
inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t(-1));
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr int IDOK = 1;

// Virtual-key codes.
inline constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                     VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
                     VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
                     VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D,
                     VK_DELETE = 0x2E, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60,
                     VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
                     VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F10 = 0x79, VK_F24 = 0x87, VK_NUMLOCK = 0x90,
                     VK_SCROLL = 0x91, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC,
                     VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0,
                     VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2;
// Letters and digits are their ASCII capitals and digits ('A', '0').

// The virtual-key code of a physical key given by its USB HID usage code (the
// numbering SDL's scancodes use); 0 for a key without one.
int VirtualKeyFromUsbCode(int usbCode);

// Window class and window.
BOOL RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(const char* className, void* instance);
// Creates the window hidden, borderless, at the desktop's own size; its client size
// is (width, height). Null when the video system or the window cannot be made.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* caption, DWORD style, int x, int y,
                     int width, int height, HWND parent, void* menu, void* instance, void* param);
BOOL DestroyWindow(HWND window);
HWND GetDesktopWindow();
BOOL ShowWindow(HWND window, int command);
BOOL SetForegroundWindow(HWND window);
HWND SetFocus(HWND window);
// Changes the client size (and shows the window with SWP_SHOWWINDOW); a new size
// sends WM_SIZE to the window procedure.
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
// The client size; 0 x 0 while the window is minimised.
BOOL GetClientRect(HWND window, RECT* rect);
// The pointer in client coordinates of the window.
BOOL GetCursorPos(POINT* point);
// Relative pointer mode (on while the gameplay mode is current): motion is reported without
// stopping at the edge of the screen, so mouse drags keep moving the camera; the pointer the
// messages and GetCursorPos give is kept by the window, moved by that motion and held inside
// the client. Turning it off puts the system pointer where the kept one was.
void SetRelativeMouseMode(BOOL on);
BOOL GetRelativeMouseMode();
// Shows or hides the pointer over the window; returns the display count.
int ShowCursor(BOOL show);
// Where the client area is drawn inside the real window: the largest rectangle of
// the client's aspect, centred.
void GetLetterboxRect(HWND window, int* x, int* y, int* width, int* height);

// Messages.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// SIGTERM and SIGINT post WM_QUIT from now on (installed first thing at start-up).
void InstallQuitSignalHandlers();

// Message boxes. Under test (RG_TEST set, or a hook installed) the caption and text
// are printed to standard error instead, so nothing blocks.
int MessageBoxA(HWND window, const char* text, const char* caption, UINT type);
void SetMessageBoxHook(void (*hook)(const char* caption, const char* text));

// Test support: queue a synthetic event as if it came from the system, so the whole
// path from the event to the window message is exercised.
enum class TestEvent { KeyDown, KeyUp, ButtonDown, ButtonUp, Motion, FocusGained, FocusLost, Close, Minimized,
                       Restored };
// key: USB HID usage code; repeat: an auto-repeat; alt: Alt is held; button: 1 left,
// 2 middle, 3 right; x, y: real window coordinates of a motion.
void PushTestEvent(HWND window, TestEvent kind, int key = 0, bool repeat = false, bool alt = false,
                   int button = 0, int x = 0, int y = 0);
// Test support: while set, GetCursorPos reports this client position instead of the
// real pointer (headless tests have none).
void SetTestCursorPos(bool enabled, int x = 0, int y = 0);
