// Window services of the device layer.
#include "core/render/device_window.h"

#include "core/app/app.h"
#include "core/resources/settings.h"
#include "platform/window/window.h"

void ShowDeviceMessage(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}

void PlaceMainWindowForReset() {
  // Without a main window the call does nothing; otherwise the size passed is the outer one, frame
  // and title bar included.
  if (!mainWindow) return;
  SetWindowPos(mainWindow, HWND_TOPMOST, 0, 0, screenWidth, screenHeight, SWP_SHOWWINDOW);
}
