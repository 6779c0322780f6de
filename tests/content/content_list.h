// What the start-up loader and the objects it builds ask for, by kind, and the footprints
// of the level models.
#pragma once

#include <string>
#include <vector>

namespace content_list {

// Every picture read at start-up through the texture cache (the models' own textures
// come from their .cgo files).
std::vector<std::string> Pictures();
// Every model template, in the loader's order, then the bomb and the synthesizer.
std::vector<std::string> Models();
// Meshes loaded by name outside any model.
std::vector<std::string> LooseMeshes();

struct Footprint {
    const char* model;
    float width, height;  // in cells of 5 units
    bool solid;           // a wall-like object that must stay inside its cells
};
std::vector<Footprint> Footprints();

}  // namespace content_list
