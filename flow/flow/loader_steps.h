// The start-up loader's pieces that tests reach on their own: the model templates it
// loads, in their order, with the marks some of their meshes get, and the checks it makes.
//
// Main thread only, at start-up.
#pragma once

class GeomObject;

inline constexpr int kModelTemplateCount = 67;

// One model template of the level objects, loaded through the model library.
struct ModelTemplate {
    const char* name;
    bool firstMeshDoubleSided = false;       // its first mesh is drawn without culling
    const char* reflectiveMesh = nullptr;    // a static mesh marked reflective after it loads
    bool isKey = false;                      // kept as keyModel (the key turning in locks)
};

extern const ModelTemplate kModelTemplates[kModelTemplateCount];

// Loads every template in table order with its marks. A missing file, or a marked mesh
// that is not there, stops the program with the loading error.
void LoadModelTemplates();
void MarkMeshReflective(const char* meshName);
void MarkFirstMeshDoubleSided(const char* templateName, GeomObject* model);
// The sun light (device light 0, enabled) and the three shared materials.
void SetSunLightAndMaterials();
// "lightmap": a 512 x 512 render target, 512 x 256 when the display has fewer than 512
// lines, and the quad that lays it on the ground.
void CreateLightmap();
// Settings naming a pack the catalogue does not have start at pack 0, level 0; a level
// past its pack's levels becomes level 0 of that pack.
void ClampCurrentLevel();
