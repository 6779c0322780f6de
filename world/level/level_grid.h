// The level grid: the shared occupancy map of the running level. A level is W x W cells of
// 5 world units laid on a fixed 128 x 128 array, centred on the world origin (z up). The
// first index is the map column x, the second the map line y; increasing y is increasing
// world y. Characters and bombs stand on corners: corner (x, y) is the grid point shared by
// cells (x-1, y-1), (x, y-1), (x-1, y) and (x, y), its block.
//
// Threads: the tick writes and reads the grid (hero, monsters, bombs, blasts, lasers,
// pushing); the frame only reads it (visible objects, plant leaning) and writes nothing but
// CellVisited within its own pass. There is no lock beyond the simulation lock.
#pragma once

#include <cstdint>

#include "core/math/math.h"

inline constexpr int kLevelGridSize = 128;  // cells per side of the array; W is at most this
inline constexpr float kCellSize = 5.0f;     // world units per cell

// One cell. The indexes mean something only while their flag is set.
struct LevelCell {
    int16_t objectIndex;    // levelObjects index of the covering object, under CellHasObject
    int16_t movableIndex;   // levelObjects index of the covering movable, under CellHasMovable
    uint8_t creatureIndex;  // monsters index of the standing monster, under CellHasMonster
    uint16_t flags;         // CellFlag bits
};

enum CellFlag : uint16_t {
    CellBlocksShots = 0x0001,  // blasts, bullets, sight lines and beams stop here
    CellBlocksWalk = 0x0002,   // nobody walks here
    CellHasObject = 0x0004,    // objectIndex is valid
    CellVisited = 0x0008,      // transient mark of one visibility pass (frame side)
    CellHasMonster = 0x0010,   // creatureIndex is valid
    CellHasHero = 0x0020,      // the hero stands here
    CellHasBomb = 0x0040,      // a bomb lies here
    CellHasMovable = 0x0080,   // movableIndex is valid
    CellReserved = 0x0100,     // never set, never read
    CellHasPickup = 0x0200,    // a pickup lies here
    CellLaserBeam = 0x0400,    // a laser beam crosses the cell
    CellSurface = 0x0800,      // solid face: can be pushed against, stops a beam
    CellBlocksSight = 0x1000,  // blocks a monster's line of fire
    CellNearBomb = 0x2000,     // within the 4 x 4 block around a placed bomb
    CellUsable = 0x4000,       // the use key acts on the object here
    CellBrickWall = 0x8000,    // brick wall: a beam ends here
};

// Cells monsters may not enter: walk blocked, a monster, a bomb, a pickup or a beam.
inline constexpr uint16_t kMonsterBlockMask =
    CellBlocksWalk | CellHasMonster | CellHasBomb | CellHasPickup | CellLaserBeam;  // 0x652
// Cells the hero may not enter: walk blocked or a monster.
inline constexpr uint16_t kHeroBlockMask = CellBlocksWalk | CellHasMonster;  // 0x12

extern LevelCell levelGrid[kLevelGridSize][kLevelGridSize];  // [x][y], zero after a clear
extern int levelSize;                                        // W, cells per side, 0..128
extern float levelHalfExtent;                                // W x 5 / 2, world units

// Zeroes every cell of the array (all 128 x 128, not only W x W).
void ClearLevelGrid();

// The corner of a world position judged along a direction: per axis v = (half extent +
// position) / 5, floored where the direction is >= 0 and ceiled where it is negative.
void WorldToCell(int* outX, int* outY, const Vector3& position, const Vector3& direction);

// Cell (x, y) lies inside the 128 x 128 array (not necessarily inside the level's W x W).
inline bool CellInGrid(int x, int y) { return x >= 0 && y >= 0 && x < kLevelGridSize && y < kLevelGridSize; }
// Cell (x, y) lies inside the level's cells 0..W-1.
inline bool CellInLevel(int x, int y) { return x >= 0 && y >= 0 && x < levelSize && y < levelSize; }
// The ground point of corner (x, y), where cells x-1 and x, y-1 and y meet: where a
// creature stands.
inline Vector3 CornerPoint(int x, int y) {
    return Vector3(float(x) * kCellSize - levelHalfExtent, float(y) * kCellSize - levelHalfExtent, 0.0f);
}
// The ground point at the centre of cells x..x+w-1, y..y+h-1: where an object of that
// footprint stands.
inline Vector3 FootprintCentre(int x, int y, int w, int h) {
    return Vector3((float(x) + float(w) * 0.5f) * kCellSize - levelHalfExtent,
                   (float(y) + float(h) * 0.5f) * kCellSize - levelHalfExtent, 0.0f);
}

// The four corner queries read the block of corner (x, y). A block that reaches outside
// cells 0..W-1 reads as blocked: the open and clear queries give false there, and so does
// IsCornerAll (no bit is known to be set in all four cells). Inline: path finding asks
// them for every step it weighs.
inline bool CornerBlockInside(int x, int y) {
    const int size = levelSize < kLevelGridSize ? levelSize : kLevelGridSize;
    return x >= 1 && y >= 1 && x < size && y < size;
}
// The flags of the block's four cells ORed together; only for a block CornerBlockInside.
inline uint16_t CornerCellFlags(int x, int y) {
    return levelGrid[x - 1][y - 1].flags | levelGrid[x][y - 1].flags | levelGrid[x - 1][y].flags |
           levelGrid[x][y].flags;
}
// No cell has a bit of mask.
inline bool IsCornerClear(int x, int y, uint16_t mask) {
    if (!CornerBlockInside(x, y)) return false;
    return (CornerCellFlags(x, y) & mask) == 0;
}
// Some bit of mask is set in all four cells.
inline bool IsCornerAll(int x, int y, uint16_t mask) {
    if (!CornerBlockInside(x, y)) return false;
    const uint16_t every = levelGrid[x - 1][y - 1].flags & levelGrid[x][y - 1].flags & levelGrid[x - 1][y].flags &
                           levelGrid[x][y].flags;
    return (every & mask) != 0;
}
// No cell has a bit of 0x652.
inline bool IsCornerOpenForMonsters(int x, int y) { return IsCornerClear(x, y, kMonsterBlockMask); }
// No cell blocks walking or has a monster.
inline bool IsCornerOpenForHero(int x, int y) { return IsCornerClear(x, y, kHeroBlockMask); }
