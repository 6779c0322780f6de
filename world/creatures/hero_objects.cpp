// The level objects the hero's moves look at: knocked gates, signs and the exit.
#include "world/creatures/creature.h"
#include "world/creatures/hero_internal.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace hero_detail {

// Answers what lies on the level grid around the hero by going from a cell's flags to its
// objectIndex and from there to the listed object. An index is used only after the cell is known
// to lie in the level and to carry an object, and one outside the list gives null, which the
// callers treat as no object.
LevelObject* ObjectAt(int index) {
    if (index < 0 || index >= levelObjectCount || index >= kMaxLevelObjects) return nullptr;
    return levelObjects[index];
}

void KnockObjectsOnCorner(int x, int y) {
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx) {
            if (!CellInLevel(x + dx, y + dy)) continue;
            // An object covering several cells of the block is marked once per cell, which changes
            // nothing further.
            const LevelCell& cell = levelGrid[x + dx][y + dy];
            if (!(cell.flags & CellHasObject)) continue;
            if (LevelObject* o = ObjectAt(cell.objectIndex)) o->knocked = true;
        }
}

bool CellHasSign(int x, int y) {
    if (!CellInLevel(x, y) || !(levelGrid[x][y].flags & CellHasObject)) return false;
    const LevelObject* o = ObjectAt(levelGrid[x][y].objectIndex);
    return o != nullptr && o->kind >= '1' && o->kind <= '9';
}

bool EnterExitAt(int x, int y) {
    if (!allMonstersDead) return false;
    // The hero must arrive exactly at the centre corner of the 4 x 4 exit.
    if (!CellInLevel(x - 2, y - 2) || !CellInLevel(x + 1, y + 1)) return false;
    // For corner (10, 10) these are cells (8, 8) and (11, 11), opposite ends of the exit. One cell
    // off, at least one of them falls outside it and the indices do not match.
    const LevelCell& low = levelGrid[x - 2][y - 2];
    const LevelCell& high = levelGrid[x + 1][y + 1];
    if (!(low.flags & CellHasObject) || !(high.flags & CellHasObject) || low.objectIndex != high.objectIndex)
        return false;
    LevelObject* o = ObjectAt(low.objectIndex);
    if (o == nullptr || o->kind != 'E') return false;
    o->activated = true;
    return true;
}

}  // namespace hero_detail
