// The window the contact sheets draw into: the game's window class and caption, 640 x 480.
#include "platform/window/window.h"

HWND CreateSheetWindow() {
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "D3D";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "D3D", "Rumo and Glorbs", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                  nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}
