// The base types the stand-in platform headers share: integer and handle names as the
// game's calls use them, and the rectangle and point of the window and device calls.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;
using FLOAT = float;
// A window handle. The OpenGL backend takes the SDL window (SDL_Window*) here.
using HWND = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

struct RECT {
    LONG left, top, right, bottom;
};

struct POINT {
    LONG x, y;
};
