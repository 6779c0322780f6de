// Skin meshes: the shared, read-only body of a skinned model (skeleton, skin
// vertices bound to up to three bones, triangles, and the render vertices made by
// splitting skin vertices at texture seams), and their cache.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/assets/skin_format.h"
#include "core/math/math.h"
#include "platform/d3d8/d3d8.h"

struct Bone {
    int32_t childCount = 0;
    int32_t children[skin_format::kMaxChildren] = {};
    char name[skin_format::kBoneNameSize] = {};
};

struct SkinInfluence {
    float weight = 0.0f;
    int32_t bone = 0;
    Vector3 offset;  // the vertex in the bone's frame
};

struct SkinVertex {
    SkinInfluence influences[skin_format::kInfluences];
};

struct SkinMesh {
    char name[32] = {};
    int32_t vertexCount = 0;           // V
    int32_t boneCount = 0;             // B
    Vector3* boneOffsets = nullptr;    // B, relative to the parent in its frame
    Bone* bones = nullptr;             // B; bone 0 is the root
    SkinVertex* skinVertices = nullptr;  // V
    int32_t* indices = nullptr;        // 3 F skin-vertex indices
    int32_t faceCount = 0;             // F
    Vector2* uvs = nullptr;            // per render vertex, v already flipped
    int32_t renderVertexCount = 0;
    int32_t* renderToSkin = nullptr;   // skin vertex of each render vertex
    uint16_t* renderIndices = nullptr; // 3 F render-vertex indices (what the index buffer holds)
    IDirect3DIndexBuffer8* indexBuffer = nullptr;

    // Frees the arrays and releases the index buffer.
    void Free();
};

// Fills the mesh from skin-mesh bytes: copies the skeleton, vertices and triangles and
// splits the skin vertices at texture seams (no device work). False, with the mesh
// left empty, when a count is out of bounds, the file is shorter than its counts say,
// a corner or influence names a vertex or bone that does not exist, a bone has more
// than five children, the bones do not form one tree under bone 0, or the split needs
// more render vertices than 16-bit indices reach.
bool ParseSkinMesh(SkinMesh* mesh, const unsigned char* bytes, size_t size);

// Creates and fills the mesh's 16-bit index buffer from renderIndices.
void CreateSkinIndexBuffer(SkinMesh* mesh);

class SkinMeshCache {
public:
    static constexpr int kCapacity = 512;
    static constexpr int kMaxEntries = kCapacity - 1;  // the last slot is never used

    SkinMeshCache() = default;
    virtual ~SkinMeshCache();

    // The mesh of this name, loaded on first use. A missing or malformed file, or a
    // full cache, stops the program with the loading error. Never null.
    SkinMesh* GetOrLoad(const char* path);
    SkinMesh* Find(const char* name);
    // A new empty record carrying the name, or null when the cache is full or the
    // name does not fit.
    SkinMesh* AddEntry(const char* name);
    void Clear();

    int32_t count = 0;
    SkinMesh* entries[kCapacity] = {};
};

extern SkinMeshCache skinMeshCache;
