// The ground: the floor under every level, 50 x 50 unit tiles from the level's corner, each
// drawn with one of three dirt pictures picked by the reseeded decoration stream, so every
// frame and every level of the same size shows the same pattern. One global instance
// serves the gameplay view and the menu scene. Main thread only.
#pragma once

struct TextureEntry;

inline constexpr float kGroundTileSize = 50.0f;
inline constexpr float kGroundHeight = -0.2f;
inline constexpr int kGroundDecorSeed = 3456;

class Ground {
public:
    // Start-up: "dirt01.jpg", "dirt02.jpg" and "dirt03.jpg"; a missing picture stops the
    // program with the texture cache's loading error.
    void Init();
    // Frame: the tiles under a level of size x size cells (none for size 0 or less), with the
    // identity world transform.
    void Render(int size);

    TextureEntry* dirt[3] = {};
};

extern Ground ground;
