/*
 * Emulates a one-window subset of the Win32 window calls on top of SDL. PeekMessageA pumps SDL
 * events through TranslateEvent into messageQueue, and DispatchMessageA passes a taken message to
 * the procedure that RegisterClassExA stored and CreateWindowExA copied into theWindow. The game
 * works in a logical client size, while the real window normally covers the desktop;
 * GetLetterboxRect relates the two, and ToClient, ToReal and MovePointer convert through it. The
 * state is shared at file level without locks, and a class must be registered before its window
 * can be created.
 */
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/system/program_resources.h"
#include "platform/window/window.h"

namespace {

// A null sdl means no window exists. width and height are what the game asked for, not the size of
// the real window, and focusWanted keeps a focus request made while hidden until ShowWindow can
// carry it out.
struct WindowRecord {
    SDL_Window* sdl = nullptr;
    WNDPROC proc = nullptr;
    int width = 0;   // client (logical) size
    int height = 0;
    bool minimized = false;
    bool focusWanted = false;
};

WindowRecord theWindow;  // the program has one window
std::string registeredClass;
WNDPROC registeredProc = nullptr;
int registeredIcon = 0;
std::deque<MSG> messageQueue;
int cursorCount = 0;
bool videoStarted = false;
// Set in the signal handler and read by PeekMessageA. The handler cannot post the quit message
// itself, because pushing onto the queue may allocate memory, which a signal handler must not do.
volatile std::sig_atomic_t quitSignal = 0;
// Relative pointer mode: the library reports raw motion with no edge, and the pointer the
// game sees (messages, GetCursorPos) is kept here in client coordinates, inside the client.
bool relativeMouse = false;
float pointerX = 0.0f;
float pointerY = 0.0f;
void (*messageBoxHook)(const char*, const char*) = nullptr;

void OnQuitSignal(int) { quitSignal = 1; }

WindowRecord* Record(HWND window) {
    if (!window || window != static_cast<HWND>(theWindow.sdl)) return nullptr;
    return &theWindow;
}

// Does nothing once video is up; after DestroyWindow shuts it down, the next CreateWindowExA
// starts it anew. The hints come before initialisation because SDL reads the signal one while it
// starts up.
bool StartVideo() {
    if (videoStarted) return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        return false;
    }
    videoStarted = true;
    return true;
}

// x goes in the low 16 bits and y in the high 16: (10, 2) becomes 0x0002000A. Going through uint16
// keeps a negative x from spilling into y; -1 is stored as 0xFFFF.
LPARAM PackPoint(int x, int y) {
    return LPARAM((std::uint32_t(std::uint16_t(y)) << 16) | std::uint16_t(x));
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    messageQueue.push_back(MSG{hwnd, message, wParam, lParam});
}

// Real window coordinates to client coordinates through the letterbox.
void ToClient(int rx, int ry, int* cx, int* cy) {
    // In a 1920x1080 window with a 640x480 client the letterbox is 1440x1080 at x = 240, so real x
    // 960 gives (960 - 240) * 640 / 1440 = 320. Points on the bars are not clamped and can come
    // out negative or past the client size.
    int x, y, w, h;
    GetLetterboxRect(theWindow.sdl, &x, &y, &w, &h);
    if (w <= 0 || h <= 0) {
        *cx = rx;
        *cy = ry;
        return;
    }
    *cx = int((long long)(rx - x) * theWindow.width / w);
    *cy = int((long long)(ry - y) * theWindow.height / h);
}

// Client coordinates to real window coordinates through the letterbox.
void ToReal(int cx, int cy, int* rx, int* ry) {
    int x, y, w, h;
    GetLetterboxRect(theWindow.sdl, &x, &y, &w, &h);
    if (w <= 0 || h <= 0 || theWindow.width <= 0 || theWindow.height <= 0) {
        *rx = cx;
        *ry = cy;
        return;
    }
    *rx = x + int((long long)cx * w / theWindow.width);
    *ry = y + int((long long)cy * h / theWindow.height);
}

// Moves the kept pointer by real-window motion, scaled to the client and held inside it.
void MovePointer(int dx, int dy) {
    int x, y, w, h;
    GetLetterboxRect(theWindow.sdl, &x, &y, &w, &h);
    // Motion is in real pixels: with a 640-wide client in a 1440-wide letterbox, 9 pixels to the
    // right move the pointer 4. The float position keeps the fractions, so slow motion of one
    // pixel at a time still adds up.
    float sx = w > 0 ? float(theWindow.width) / float(w) : 1.0f;
    float sy = h > 0 ? float(theWindow.height) / float(h) : 1.0f;
    pointerX += float(dx) * sx;
    pointerY += float(dy) * sy;
    float maxX = theWindow.width > 0 ? float(theWindow.width - 1) : 0.0f;
    float maxY = theWindow.height > 0 ? float(theWindow.height - 1) : 0.0f;
    pointerX = pointerX < 0.0f ? 0.0f : (pointerX > maxX ? maxX : pointerX);
    pointerY = pointerY < 0.0f ? 0.0f : (pointerY > maxY ? maxY : pointerY);
}

// Turns one SDL event into at most one queued message; the window procedure is not called from
// here. Without a window, the event is dropped.
void TranslateEvent(const SDL_Event& e) {
    HWND hwnd = theWindow.sdl;
    if (!hwnd) return;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = VirtualKeyFromUsbCode(int(e.key.keysym.scancode));
        if (!vk) return;
        bool down = e.type == SDL_KEYDOWN;
        // Keys pressed with Alt held, Alt itself and F10 are system keys: they go to
        // the default procedure, not to the game's key handler.
        bool system = (e.key.keysym.mod & KMOD_ALT) || vk == VK_MENU || vk == VK_F10;
        LPARAM lp = LPARAM(e.key.keysym.scancode & 0xFF) << 16;
        if (down && e.key.repeat) lp |= kKeyRepeatBit;
        UINT msg = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        Post(hwnd, msg, WPARAM(vk), lp);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        int cx, cy;
        ToClient(e.button.x, e.button.y, &cx, &cy);
        if (relativeMouse) {
            cx = int(pointerX);
            cy = int(pointerY);
        }
        UINT msg = 0;
        if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        if (e.button.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (msg) Post(hwnd, msg, 0, PackPoint(cx, cy));
        return;
    }
    case SDL_MOUSEMOTION: {
        int cx, cy;
        ToClient(e.motion.x, e.motion.y, &cx, &cy);
        if (relativeMouse) {
            MovePointer(e.motion.xrel, e.motion.yrel);
            cx = int(pointerX);
            cy = int(pointerY);
        }
        Post(hwnd, WM_MOUSEMOVE, 0, PackPoint(cx, cy));
        return;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Post(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Post(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
            return;
        case SDL_WINDOWEVENT_CLOSE:
            Post(hwnd, WM_CLOSE, 0, 0);
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            theWindow.minimized = true;
            Post(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
            return;
        case SDL_WINDOWEVENT_RESTORED:
            // The flag lets only a restore that follows a minimise post WM_SIZE, so other restores
            // do not make the game react to a size that did not change.
            if (theWindow.minimized) {
                theWindow.minimized = false;
                Post(hwnd, WM_SIZE, SIZE_RESTORED, PackPoint(theWindow.width, theWindow.height));
            }
            return;
        default:
            return;
        }
    default:
        return;  // the quit event is ignored: the game ends through its menu or a signal
    }
}

}  // namespace

// After this, SIGTERM or SIGINT only sets quitSignal; the program ends when its loop next calls
// PeekMessageA and acts on the WM_QUIT posted there.
void InstallQuitSignalHandlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // SDL must not install its own handlers over these.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

// The class's icon is a BMP picture among the program's resources (type "ICON").
static void SetIconFromResource(SDL_Window* sdl, int id) {
    // Id 0 means the class has no icon. A missing or unreadable picture just leaves the window
    // without one; the 1 passed to SDL_LoadBMP_RW makes it close rw in either case.
    const ProgramResource* icon = id ? FindProgramResource(id, "ICON") : nullptr;
    if (!icon || !icon->data || icon->size <= 0) return;
    SDL_RWops* rw = SDL_RWFromConstMem(icon->data, icon->size);
    SDL_Surface* picture = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
    if (!picture) return;
    SDL_SetWindowIcon(sdl, picture);
    SDL_FreeSurface(picture);
}

BOOL RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    registeredClass = wc->lpszClassName;
    registeredProc = wc->lpfnWndProc;
    registeredIcon = wc->iconResource;
    return 1;
}

BOOL UnregisterClassA(const char* className, void*) {
    if (!className || registeredClass != className) return 0;
    registeredClass.clear();
    registeredProc = nullptr;
    return 1;
}

HWND CreateWindowExA(DWORD, const char* className, const char* caption, DWORD, int, int, int width, int height,
                     HWND, void*, void*, void*) {
    if (!className || registeredClass != className || theWindow.sdl) return nullptr;
    if (!StartVideo()) return nullptr;
    SDL_DisplayMode desktop;
    int w = width, h = height;
    // The real window takes the size of the first display's desktop. The requested size is kept as
    // the logical client size, and becomes the real size only when the desktop mode cannot be
    // read.
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        w = desktop.w;
        h = desktop.h;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    SDL_Window* sdl = SDL_CreateWindow(caption ? caption : "", 0, 0, w, h, flags | SDL_WINDOW_OPENGL);
    if (!sdl) sdl = SDL_CreateWindow(caption ? caption : "", 0, 0, w, h, flags);
    if (!sdl) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return nullptr;
    }
    SetIconFromResource(sdl, registeredIcon);
    theWindow = WindowRecord{};
    theWindow.sdl = sdl;
    theWindow.proc = registeredProc;
    theWindow.width = width;
    theWindow.height = height;
    return sdl;
}

BOOL DestroyWindow(HWND window) {
    WindowRecord* r = Record(window);
    if (!r) return 0;
    SDL_DestroyWindow(r->sdl);
    theWindow = WindowRecord{};
    // Clearing also drops a WM_QUIT still waiting, so PostQuitMessage has to be called after
    // DestroyWindow, not before.
    messageQueue.clear();
    // The program's one window is gone: let the video system go too.
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
    return 1;
}

HWND GetDesktopWindow() { return nullptr; }

BOOL ShowWindow(HWND window, int command) {
    WindowRecord* r = Record(window);
    if (!r) return 0;
    bool wasVisible = (SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_HIDE) {
        SDL_HideWindow(r->sdl);
    } else {
        SDL_ShowWindow(r->sdl);
        if (r->focusWanted) {
            r->focusWanted = false;
            SDL_RaiseWindow(r->sdl);
            SDL_SetWindowInputFocus(r->sdl);
        }
    }
    return wasVisible ? 1 : 0;
}

BOOL SetForegroundWindow(HWND window) {
    WindowRecord* r = Record(window);
    if (!r) return 0;
    if (SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_SHOWN)
        SDL_RaiseWindow(r->sdl);
    else
        r->focusWanted = true;
    return 1;
}

HWND SetFocus(HWND window) {
    WindowRecord* r = Record(window);
    if (!r) return nullptr;
    // Focus can only be given to a mapped window; a hidden one takes it when shown.
    if (SDL_GetWindowFlags(r->sdl) & SDL_WINDOW_SHOWN)
        SDL_SetWindowInputFocus(r->sdl);
    else
        r->focusWanted = true;
    return window;
}

BOOL SetWindowPos(HWND window, HWND, int, int, int width, int height, UINT flags) {
    WindowRecord* r = Record(window);
    if (!r) return 0;
    bool resized = false;
    // Only the logical size changes; the SDL window keeps its size and the letterbox follows from
    // the new aspect. An unchanged size sends no WM_SIZE.
    if (!(flags & SWP_NOSIZE) && width > 0 && height > 0 && (width != r->width || height != r->height)) {
        r->width = width;
        r->height = height;
        resized = true;
    }
    if (flags & SWP_SHOWWINDOW) SDL_ShowWindow(r->sdl);
    // Calls the procedure directly instead of posting, so the game has handled the new size before
    // this returns. The fields are updated first, so GetClientRect called from inside the
    // procedure sees the new values.
    if (resized && r->proc) r->proc(window, WM_SIZE, SIZE_RESTORED, PackPoint(width, height));
    return 1;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    WindowRecord* r = Record(window);
    if (!r || !rect) return 0;
    rect->left = rect->top = 0;
    rect->right = r->minimized ? 0 : r->width;
    rect->bottom = r->minimized ? 0 : r->height;
    return 1;
}

namespace {
bool testCursorSet = false;
POINT testCursor{0, 0};
}  // namespace

void SetTestCursorPos(bool enabled, int x, int y) {
    testCursorSet = enabled;
    testCursor.x = x;
    testCursor.y = y;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return 0;
    if (testCursorSet) {
        *point = testCursor;
        return 1;
    }
    if (relativeMouse) {
        point->x = int(pointerX);
        point->y = int(pointerY);
        return 1;
    }
    int x = 0, y = 0;
    if (videoStarted) SDL_GetMouseState(&x, &y);
    if (theWindow.sdl) {
        ToClient(x, y, &x, &y);
    }
    point->x = x;
    point->y = y;
    return 1;
}

void SetRelativeMouseMode(BOOL on) {
    if (relativeMouse == (on != 0)) return;
    // GetCursorPos must run while relativeMouse is still false, or it would return the old kept
    // pointer. MovePointer(0, 0) then only clamps the starting point, which may lie on a letterbox
    // bar.
    if (on) {
        POINT p;
        GetCursorPos(&p);
        pointerX = float(p.x);
        pointerY = float(p.y);
        MovePointer(0, 0);
    }
    relativeMouse = on != 0;
    if (!videoStarted || !theWindow.sdl) return;
    // Without raw motion the library can warp the pointer to the window's centre instead.
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on) {
        SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
        SDL_SetRelativeMouseMode(SDL_TRUE);
    }
    if (!on) {
        int rx, ry;
        ToReal(int(pointerX), int(pointerY), &rx, &ry);
        SDL_WarpMouseInWindow(theWindow.sdl, rx, ry);
    }
}

BOOL GetRelativeMouseMode() { return relativeMouse ? 1 : 0; }

int ShowCursor(BOOL show) {
    // Calls nest as in Win32: the pointer is visible while the count is 0 or more. From 0, one
    // hide gives -1 and hides it, and two hides need two shows.
    cursorCount += show ? 1 : -1;
    if (videoStarted) SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}

void GetLetterboxRect(HWND window, int* x, int* y, int* width, int* height) {
    *x = *y = *width = *height = 0;
    WindowRecord* r = Record(window);
    if (!r || r->width <= 0 || r->height <= 0) return;
    int rw = 0, rh = 0;
    SDL_GetWindowSize(r->sdl, &rw, &rh);
    if (rw <= 0 || rh <= 0) return;
    // The largest rectangle of the client's aspect that fits, centred.
    long long wByH = (long long)rh * r->width / r->height;
    // For a 640x480 client in a 1920x1080 window, wByH is 1080 * 640 / 480 = 1440, which fits, so
    // the bars are left and right. In a 1080x1920 window it is 2560, too wide, so the width is
    // 1080, the height 1080 * 480 / 640 = 810, and the bars are above and below.
    if (wByH <= rw) {
        *width = int(wByH);
        *height = rh;
    } else {
        *width = rw;
        *height = int((long long)rw * r->height / r->width);
    }
    *x = (rw - *width) / 2;
    *y = (rh - *height) / 2;
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    if (quitSignal) {
        quitSignal = 0;
        PostQuitMessage(0);
    }
    // SDL is polled only when the queue is empty, and then drained, so waiting messages are
    // delivered before newer events. The window and filter arguments are ignored.
    if (messageQueue.empty() && videoStarted) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) TranslateEvent(e);
    }
    if (messageQueue.empty()) return 0;
    if (msg) *msg = messageQueue.front();
    if (remove & PM_REMOVE) messageQueue.pop_front();
    return 1;
}

BOOL TranslateMessage(const MSG*) { return 0; }

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    // WM_QUIT is posted with a null hwnd and so reaches no procedure; the message loop has to
    // recognise it itself.
    WindowRecord* r = Record(msg->hwnd);
    if (!r || !r->proc) return 0;
    return r->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Messages left to this have no further effect: a WM_CLOSE passed here does not destroy the
// window.
LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

void PostQuitMessage(int exitCode) { Post(nullptr, WM_QUIT, WPARAM(exitCode), 0); }

void SetMessageBoxHook(void (*hook)(const char*, const char*)) { messageBoxHook = hook; }

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    if (messageBoxHook) {
        messageBoxHook(c, t);
        return IDOK;
    }
    // With RG_TEST set no box opens and the text goes to standard error, as it does when the box
    // cannot be shown. A hook takes precedence over both.
    if (std::getenv("RG_TEST") || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c, t, nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", c, t);
    return IDOK;
}

// Builds the SDL event by hand and runs it through the same translation as real input, so its
// message is queued before this returns. The relative motion fields stay 0, so a Motion event in
// relative mode does not move the kept pointer.
void PushTestEvent(HWND window, TestEvent kind, int key, bool repeat, bool alt, int button, int x, int y) {
    WindowRecord* r = Record(window);
    if (!r) return;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    Uint32 id = SDL_GetWindowID(r->sdl);
    switch (kind) {
    case TestEvent::KeyDown:
    case TestEvent::KeyUp:
        e.type = kind == TestEvent::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id;
        e.key.state = kind == TestEvent::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = SDL_Scancode(key);
        e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
        break;
    case TestEvent::ButtonDown:
    case TestEvent::ButtonUp:
        e.type = kind == TestEvent::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = Uint8(button);
        e.button.x = x;
        e.button.y = y;
        break;
    case TestEvent::Motion:
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        break;
    default:
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = kind == TestEvent::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                         : kind == TestEvent::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST
                         : kind == TestEvent::Close     ? SDL_WINDOWEVENT_CLOSE
                         : kind == TestEvent::Minimized ? SDL_WINDOWEVENT_MINIMIZED
                                                        : SDL_WINDOWEVENT_RESTORED;
        break;
    }
    // Straight into the translation: pushing into SDL's queue would let SDL's own
    // window bookkeeping react (a synthetic focus loss would really unfocus).
    TranslateEvent(e);
}
