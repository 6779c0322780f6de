// Model objects: every loaded 3D model of the world is a GeomObject, a named object
// with a world matrix and six operations. Its working kind is the CgoObject, read
// from a ".cgo" text naming static meshes, their textures and named bounds. Models
// are loaded once into geomObjectLibrary; level objects, bombs and the menu scene
// copy the library's templates, and the copies share the template's arrays.
#pragma once

#include <cstdint>

#include "core/assets/cgo_format.h"
#include "core/math/math.h"

class StaticMesh;
struct TextureEntry;

class GeomObject {
public:
    GeomObject() = default;
    GeomObject(const GeomObject&) = default;
    GeomObject& operator=(const GeomObject&) = default;
    // Objects are destroyed through GeomObject pointers (the library, the level).
    virtual ~GeomObject() = default;

    virtual bool Load(const char* path) { return true; }
    virtual void Update() {}
    virtual void UpdateActive() {}
    virtual void DrawShadow() {}
    virtual void Spare() {}
    virtual void Render() {}

    char name[32] = {};
    Matrix world;
};

struct GeomBound {
    char name[16] = {};
    unsigned char isCircle = 0;
    Vector3 centre;
    float radius = 0.0f;
    float extentX = 0.0f;
    float extentY = 0.0f;
};

// What a ".cgo" text says, before any mesh or texture is loaded.
struct CgoDescription {
    int32_t meshCount = 0;
    int32_t boundCount = 0;
    char (*meshNames)[cgo_format::kMaxNameLength + 1] = nullptr;     // meshCount
    char (*textureNames)[cgo_format::kMaxNameLength + 1] = nullptr;  // meshCount
    GeomBound* bounds = nullptr;                                     // boundCount

    CgoDescription() = default;
    CgoDescription(const CgoDescription&) = delete;
    CgoDescription& operator=(const CgoDescription&) = delete;
    ~CgoDescription() { Free(); }
    void Free();
};

// Reads a zero-terminated ".cgo" text. False when a count is negative or too large,
// or a mesh, texture or bound name is longer than its buffer. Missing counts read as
// 0; a missing name reads as empty.
bool ParseCgoText(const char* text, CgoDescription* out);

class CgoObject : public GeomObject {
public:
    CgoObject();
    // Copies share the template's arrays and are marked sharesArrays, so destroying a
    // copy never frees them.
    CgoObject(const CgoObject& other);
    CgoObject& operator=(const CgoObject& other);
    ~CgoObject() override;

    bool Load(const char* path) override;
    void Render() override;

    int32_t meshCount = 0;
    int32_t boundCount = 0;
    unsigned char sharesArrays = 0;
    GeomBound** bounds = nullptr;
    StaticMesh** meshes = nullptr;
    TextureEntry** textures = nullptr;
    Matrix* meshTransforms[cgo_format::kMaxMeshTransforms] = {};

private:
    void FreeOwned();
};

class EgoObject : public GeomObject {
public:
    ~EgoObject() override = default;

    void Render() override;
    bool LoadMesh(const char* meshName, const char* textureName);

    StaticMesh* mesh = nullptr;
    TextureEntry* texture = nullptr;
};

class GeomObjectLibrary {
public:
    static constexpr int kCapacity = 1024;

    GeomObjectLibrary() = default;
    ~GeomObjectLibrary() { Clear(); }

    // The object of this name, loaded on first use. A name that is neither a ".cgo"
    // nor an ".ego", or a full library, stops the program with the loading error.
    GeomObject* GetOrLoad(const char* name);
    GeomObject* Find(const char* name);
    // A new object of the kind the name says, appended; null for an unknown kind, a
    // name longer than 31 characters or a full library.
    GeomObject* Create(const char* name);
    void Clear();

    int32_t count = 0;
    GeomObject* entries[kCapacity] = {};
};

extern GeomObjectLibrary geomObjectLibrary;
