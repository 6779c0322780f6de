// Boxes: the pushable, breakable crates of map character "#". A box may hide up to three
// pickups under its other cells; when it breaks they reappear where the box stands then
// (a pushed box carries them along).
//
// Threads: Destroy is tick code (the blast pass or a hit through LevelObject::Hit).
#pragma once

#include <cstdint>

#include "world/objects/level_object.h"

struct LevelPlacement;

class Box : public LevelObject {
public:
    // Takes the box off the grid (its own bits only; it also ends a push under way), then
    // smoke, two debris emitters and a debris sprite at its cell, then reveals its pickups
    // on the cells right, below-right and below. Each pickup is revealed once.
    void Destroy() override;

    // levelObjects indexes of the pickups under cells (x+1, y), (x+1, y+1), (x, y+1) at
    // load; -1 for none, and for one already revealed.
    int32_t hiddenPickups[3] = {-1, -1, -1};
};

// Makes a box for the loader, with the pickups the loader found under it.
LevelObject* MakeBox(const LevelPlacement& placement);
