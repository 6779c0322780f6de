// The window the OpenGL benchmarks draw into (kept apart from the device declarations).
#include "platform/window/window.h"

HWND CreateBenchWindow() {
  WNDCLASSEXA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "D3D";
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(0, "D3D", "Rumo and Glorbs", WS_POPUP, 0, 0, 640, 480, nullptr,
                                nullptr, nullptr, nullptr);
  if (window) ShowWindow(window, SW_SHOW);
  return window;
}
