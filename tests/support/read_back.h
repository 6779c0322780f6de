// Reading a device's back buffer after a scene.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d8/d3d8.h"

namespace test_support {

// The back buffer as 0xAARRGGBB pixels, top row first. Empty when the buffer cannot be
// locked or does not hold 32-bit pixels. desc, when given, receives the buffer's
// description (also for a buffer that is not read).
std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice8* device, D3DSURFACE_DESC* desc = nullptr);

}  // namespace test_support
