/*
 * Holds the shared grid and level size, and turns world positions into corner indexes.
 */
#include "world/level/level_grid.h"

#include <cstring>

LevelCell levelGrid[kLevelGridSize][kLevelGridSize];
int levelSize = 0;
float levelHalfExtent = 0.0f;

namespace {

// With half extent 50, position 2 gives 10.4: corner 10 for a direction >= 0, 11 for a negative
// one.
int CornerOnAxis(float position, float direction) {
    float v = (levelHalfExtent + position) / kCellSize;
    return int(direction >= 0.0f ? FloorF(v) : CeilF(v));
}

}  // namespace

void ClearLevelGrid() { std::memset(levelGrid, 0, sizeof(levelGrid)); }

void WorldToCell(int* outX, int* outY, const Vector3& position, const Vector3& direction) {
    *outX = CornerOnAxis(position.x, direction.x);
    *outY = CornerOnAxis(position.y, direction.y);
}

