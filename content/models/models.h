// The models of the level objects, pickups, bombs and the menu scene, built from
// primitives, and the step that writes their .msh and .cgo files.
#pragma once

#include <string>
#include <vector>

#include "content/formats/mesh.h"

namespace content {

struct ModelPart {
    std::string meshName;  // file name of the .msh
    Mesh mesh;
    std::string texture;
};

struct Model {
    std::string name;  // without ".cgo"
    std::vector<ModelPart> parts;
    std::vector<CgoBound> bounds;
};

// Every model the game loads, in a fixed order.
std::vector<Model> AllModels();

}  // namespace content
