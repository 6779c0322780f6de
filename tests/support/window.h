// The window drawing tests and benchmarks render into: the game's window class and
// caption, a 640 x 480 popup, shown.
#pragma once

#include "platform/window/window.h"

// Null when no display is available.
HWND CreateTestWindow();
