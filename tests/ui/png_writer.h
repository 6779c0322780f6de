// The PNG writer of the drawing tests, under the argument order the loading-screen
// test calls it with.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/png.h"

// pixels: 0x..RRGGBB, top row first.
inline bool WritePng(const char* path, int w, int h, const std::vector<uint32_t>& pixels) {
    return test_support::WritePng(path, w, h, pixels);
}
