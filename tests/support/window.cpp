/*
 * Registers the window class and opens a window of it. The registration result is ignored, so a
 * repeated call simply uses the class already there.
 */
#include "tests/support/window.h"

HWND CreateTestWindow() {
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "D3D";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "D3D", "Rumo and Glorbs", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                  nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}
