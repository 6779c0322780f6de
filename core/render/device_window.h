// The two window services the device layer and the texture cache need.
#pragma once

// A message box with an OK button and no owner.
void ShowDeviceMessage(const char* text, const char* caption);
// Places the main window top-most at (0, 0) with the configured screen size and shows it
// (before a device reset).
void PlaceMainWindowForReset();
