/*
 * Covers a square area centred on the origin with dirt tiles. Init has to run before Render, which
 * binds the texture pointers stored there.
 */
#include "world/objects/ground.h"

#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/quads.h"
#include "core/resources/texture_cache.h"
#include "world/level/level_grid.h"

Ground ground;

void Ground::Init() {
    dirt[0] = textureCache.Load("dirt01.jpg");
    dirt[1] = textureCache.Load("dirt02.jpg");
    dirt[2] = textureCache.Load("dirt03.jpg");
}

void Ground::Render(int size) {
    const float half = static_cast<float>(size) * kCellSize / 2.0f;
    // Rounding up covers the far edge: 120 units take 3 tiles, the last reaching 30 past it.
    const int n = static_cast<int>(CeilF(static_cast<float>(size) * kCellSize / kGroundTileSize));
    SetWorldTransform(nullptr);
    SetDecorRandomState(kGroundDecorSeed);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // One draw per tile, in loop order; an extra or skipped draw would change the picture
            // of the tiles after it.
            BindTexture(dirt[DecorRandomInt(3)]);
            // The extra hundredth makes neighbouring tiles overlap so no seam shows.
            const float x0 = static_cast<float>(i) * kGroundTileSize - half;
            const float y0 = static_cast<float>(j) * kGroundTileSize - half;
            const float x1 = x0 + kGroundTileSize + 0.01f;
            const float y1 = y0 + kGroundTileSize + 0.01f;
            DrawTexturedQuad(Vector3(x0, y0, kGroundHeight), Vector3(x1, y0, kGroundHeight),
                             Vector3(x1, y1, kGroundHeight), Vector3(x0, y1, kGroundHeight));
        }
    }
}
