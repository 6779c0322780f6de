#include "world/objects/box.h"

#include "core/assets/particles.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"

LevelObject* MakeBox(const LevelPlacement& placement) {
    Box* box = new Box();
    for (int k = 0; k < 3; ++k) box->hiddenPickups[k] = placement.boxPickups[k];
    return box;
}

void Box::Destroy() {
    // The tick keeps the box's cell, also while it is pushed: it breaks where it stands.
    const int x = cellX;
    const int y = cellY;
    RemoveFromGrid();

    SpawnParticleAtCell(x, y, 0);
    SpawnEmitterAtCell(x, y, 2);
    SpawnEmitterAtCell(x, y, 2);
    SpawnBlastDebris(x, y);

    const int targets[3][2] = {{x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    for (int k = 0; k < 3; ++k) {
        const int index = hiddenPickups[k];
        if (index < 0) continue;
        hiddenPickups[k] = -1;  // a box reveals its pickups once
        if (index >= levelObjectCount || levelObjects[index] == nullptr) continue;
        const int tx = targets[k][0];
        const int ty = targets[k][1];
        if (!CellInLevel(tx, ty)) continue;
        LevelCell& cell = levelGrid[tx][ty];
        cell.flags |= CellHasObject | CellHasPickup;
        cell.objectIndex = int16_t(index);
        LevelObject* pickup = levelObjects[index];
        pickup->cellX = tx;
        pickup->cellY = ty;
        // Centred on its own footprint, as the loader places it.
        pickup->position = FootprintCentre(tx, ty, pickup->width, pickup->height);
        pickup->world.SetIdentity();
        pickup->world.Translate(pickup->position);
    }
}
