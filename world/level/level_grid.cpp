#include "world/level/level_grid.h"

#include <cstring>

LevelCell levelGrid[kLevelGridSize][kLevelGridSize];
int levelSize = 0;
float levelHalfExtent = 0.0f;

namespace {

// The block of corner (x, y) lies inside the level when cells x-1..x and y-1..y are all in
// 0..W-1 (and so inside the array).
bool CornerInside(int x, int y) {
    int size = levelSize < kLevelGridSize ? levelSize : kLevelGridSize;
    return x >= 1 && y >= 1 && x < size && y < size;
}

// The four flag words of the block, ORed or ANDed.
uint16_t CornerAny(int x, int y) {
    return levelGrid[x - 1][y - 1].flags | levelGrid[x][y - 1].flags | levelGrid[x - 1][y].flags |
           levelGrid[x][y].flags;
}

uint16_t CornerEvery(int x, int y) {
    return levelGrid[x - 1][y - 1].flags & levelGrid[x][y - 1].flags & levelGrid[x - 1][y].flags &
           levelGrid[x][y].flags;
}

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

bool IsCornerClear(int x, int y, uint16_t mask) { return CornerInside(x, y) && (CornerAny(x, y) & mask) == 0; }

bool IsCornerAll(int x, int y, uint16_t mask) { return CornerInside(x, y) && (CornerEvery(x, y) & mask) != 0; }

bool IsCornerOpenForMonsters(int x, int y) { return IsCornerClear(x, y, kMonsterBlockMask); }

bool IsCornerOpenForHero(int x, int y) { return IsCornerClear(x, y, kHeroBlockMask); }
