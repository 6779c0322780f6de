// What the drawing tests of world scenes share, on the game's own device (header-only): a
// texture of one colour put in the texture cache under a picture's file name, so that models
// naming that file draw in it, and the pixel of a read-back frame that a world point lands on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/math/math.h"
#include "core/render/device.h"
#include "core/resources/texture_cache.h"

namespace test_support {

// An 8 x 8 texture of `argb` in the texture cache as `name`, in the render target's format;
// null when it cannot be made or locked.
inline TextureEntry* SolidTexture(const char* name, uint32_t argb) {
    TextureEntry* e = textureCache.Create(name, 8, 8, currentDisplayMode.renderTargetFormat, false);
    if (e == nullptr) return nullptr;
    D3DLOCKED_RECT locked;
    if (FAILED(e->texture->LockRect(0, &locked, nullptr, 0))) return nullptr;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch)[x] = argb;
    e->texture->UnlockRect(0);
    return e;
}

// The pixel (0xRRGGBB) a world point lands on in a width x height frame drawn under `view`
// and `projection` (whose w is the view depth); 0xDEAD off the frame.
inline uint32_t PixelAtWorldPoint(const std::vector<uint32_t>& pixels, int width, int height, const Vector3& world,
                                  const Matrix& view, const Matrix& projection) {
    const Vector3 v = world.TransformPoint(view);
    const Vector3 c = v.TransformPoint(projection);
    const int px = int((c.x / v.z * 0.5f + 0.5f) * width);
    const int py = int((0.5f - c.y / v.z * 0.5f) * height);
    if (px < 0 || py < 0 || px >= width || py >= height) return 0xDEAD;
    return pixels[size_t(py) * size_t(width) + size_t(px)] & 0xFFFFFF;
}

}  // namespace test_support
