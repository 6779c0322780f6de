// Reading a drawn frame at world points: where a point lands in the 640 x 480 frame under
// the 45-degree projection BeginPerspectiveFrame sets and the current viewMatrix.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/math.h"
#include "core/render/device.h"

namespace test_effects {

inline constexpr int kFrameWidth = 640, kFrameHeight = 480;

// Pixel column and row of a world point; false when it lies behind the eye or off the frame.
inline bool ScreenPoint(const Vector3& p, int* px, int* py) {
    Matrix projection;
    projection.PerspectiveFovLH(0.7853982f, 640.0f / 480, 1, 1500);
    const Vector3 v = p.TransformPoint(viewMatrix);
    if (v.z <= 0) return false;
    const float x = v.x * projection.m11 / v.z, y = v.y * projection.m22 / v.z;
    *px = int((x + 1) * 0.5f * kFrameWidth);
    *py = int((1 - y) * 0.5f * kFrameHeight);
    return *px >= 0 && *py >= 0 && *px < kFrameWidth && *py < kFrameHeight;
}

// The frame's pixel (0xRRGGBB) at a world point; 0xFFFFFFFF off the frame.
inline uint32_t PixelAt(const std::vector<uint32_t>& pixels, const Vector3& p) {
    int x = 0, y = 0;
    if (!ScreenPoint(p, &x, &y)) return 0xFFFFFFFFu;
    return pixels[size_t(y) * kFrameWidth + size_t(x)] & 0xFFFFFF;
}

}  // namespace test_effects
