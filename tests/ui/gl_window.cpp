// The window the interface image test draws into (kept apart from the device
// declarations).
#include "platform/window/window.h"

namespace {
LRESULT TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

HWND CreateUiTestWindow() {
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.lpszClassName = "D3D";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "D3D", "Rumo and Glorbs", WS_POPUP, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}
