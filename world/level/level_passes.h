// The loader's own seam between reading the map and making objects: the map passes live in
// level_passes.cpp, the object and monster makers in level_loader.cpp.
#pragma once

#include <cstdint>

#include "world/level/level_loader.h"
#include "world/level/level_text.h"

// CreateLevelObject with what the map says beyond the object's table row.
LevelObject* CreatePlacedObject(const LevelPlacement& placement, int width, int height, int x, int y, float angle,
                                const char* model, LevelCell* cellTemplate, uint8_t hitLimit);

// Steps 8 to 11 of a load: posts, objects (with the signs' texts from tips for pack and
// level, else the text's own "tip%c=" blocks), boxes, then the border ring. levelSize,
// levelHalfExtent and a zeroed grid are set up by the caller.
void BuildLevelFromMap(const LevelMap& map, const char* text, int pack, int level);
