// A plain window the OpenGL backend can draw into, for tests and tools that run without
// the game's shell window. Null when there is no display.
#pragma once

#include "platform/d3d8/d3d8.h"

HWND CreateBareWindow(const char* caption, int x, int y, int width, int height);
void DestroyBareWindow(HWND window);
// Puts the window above the others.
void RaiseBareWindow(HWND window);
// Lets the window system catch up (events are read and dropped).
void PumpBareWindowEvents();
