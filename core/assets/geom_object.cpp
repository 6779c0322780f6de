/*
 * Turns model text into drawable objects and keeps one loaded template per name. GetOrLoad drives
 * it: a miss goes through Create and then Load, which for a CgoObject fills a CgoDescription,
 * resolves its names through staticMeshCache and textureCache and copies the bounds. Copies of a
 * template borrow its pointer arrays, so the template must outlive their drawing. Render reads the
 * global shadowPassActive and viewFrustum, which must be set for the current pass.
 */
#include "core/assets/geom_object.h"

#include <cstdio>
#include <cstring>

#include "core/assets/load_failure.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/render/quads.h"
#include "core/resources/file_cache.h"
#include "core/resources/keyvalue.h"
#include "core/resources/named_entries.h"
#include "core/resources/texture_cache.h"

GeomObjectLibrary geomObjectLibrary;

namespace {

// Copies the single-line value of key into buffer; false when it does not fit.
// An absent key gives an empty name.
bool ReadName(const char* text, const char* key, char* buffer, int capacity) {
    buffer[0] = 0;
    const char* v = FindKey(text, key);
    if (v == nullptr) return true;
    int n = 0;
    while (v[n] != 0 && v[n] != '\r') {
        // One byte stays reserved for the terminator: in the 16-byte bound name, 15 characters fit
        // and a sixteenth makes the read fail.
        if (n >= capacity - 1) return false;
        buffer[n] = v[n];
        ++n;
    }
    buffer[n] = 0;
    return true;
}

}  // namespace

// Resets pointers and counts so that it can run again: ParseCgoText calls it before filling and on
// failure, and the destructor calls it once more.
void CgoDescription::Free() {
    delete[] meshNames;
    delete[] textureNames;
    delete[] bounds;
    meshNames = nullptr;
    textureNames = nullptr;
    bounds = nullptr;
    meshCount = boundCount = 0;
}

bool ParseCgoText(const char* text, CgoDescription* out) {
    using namespace cgo_format;
    out->Free();
    const int N = GetIntValue(text, kMeshCountKey);
    const int M = GetIntValue(text, kBoundCountKey);
    if (N < 0 || N > kMaxMeshes || M < 0 || M > kMaxBounds) return false;
    out->meshCount = N;
    out->boundCount = M;
    out->meshNames = new char[N > 0 ? N : 1][kMaxNameLength + 1];
    out->textureNames = new char[N > 0 ? N : 1][kMaxNameLength + 1];
    out->bounds = new GeomBound[M > 0 ? M : 1];
    char key[48];
    for (int i = 0; i < N; ++i) {
        std::snprintf(key, sizeof key, kMeshKey, i);
        if (!ReadName(text, key, out->meshNames[i], kMaxNameLength + 1)) return out->Free(), false;
        std::snprintf(key, sizeof key, kTextureKey, i);
        if (!ReadName(text, key, out->textureNames[i], kMaxNameLength + 1)) return out->Free(), false;
    }
    for (int j = 0; j < M; ++j) {
        GeomBound& b = out->bounds[j];
        std::snprintf(key, sizeof key, kBoundNameKey, j);
        if (!ReadName(text, key, b.name, int(sizeof b.name))) return out->Free(), false;
        std::snprintf(key, sizeof key, kBoundCircleKey, j);
        b.isCircle = GetIntValue(text, key) != 0;
        std::snprintf(key, sizeof key, kBoundCentreXKey, j);
        b.centre.x = GetFloatValue(text, key);
        std::snprintf(key, sizeof key, kBoundCentreYKey, j);
        b.centre.y = GetFloatValue(text, key);
        std::snprintf(key, sizeof key, kBoundCentreZKey, j);
        b.centre.z = GetFloatValue(text, key);
        if (b.isCircle) {
            std::snprintf(key, sizeof key, kBoundRadiusKey, j);
            b.radius = GetFloatValue(text, key);
        } else {
            // One extent value fills both axes, so a bound that is not a circle is square; its
            // radius keeps the default 0.
            std::snprintf(key, sizeof key, kBoundExtentKey, j);
            b.extentX = GetFloatValue(text, key);
            b.extentY = GetFloatValue(text, key);
        }
    }
    return true;
}

CgoObject::CgoObject() = default;

CgoObject::CgoObject(const CgoObject& other) : GeomObject(other) { *this = other; }

// The copy points at the template's arrays and so never frees them: it is marked as
// sharing whatever the template's own flag says. Arrays the copy owned before are
// freed first.
CgoObject& CgoObject::operator=(const CgoObject& other) {
    if (this == &other) return *this;
    // Assigning again from the same template finds all three pointers equal and skips the free. In
    // a copy under construction the arrays are still null, so there is nothing to delete.
    if (bounds != other.bounds || meshes != other.meshes || textures != other.textures) FreeOwned();
    GeomObject::operator=(other);
    meshCount = other.meshCount;
    boundCount = other.boundCount;
    sharesArrays = 1;
    bounds = other.bounds;
    meshes = other.meshes;
    textures = other.textures;
    // Only the pointers are copied, and FreeOwned never deletes these matrices, so this class does
    // not own them.
    for (int k = 0; k < cgo_format::kMaxMeshTransforms; ++k) meshTransforms[k] = other.meshTransforms[k];
    return *this;
}

CgoObject::~CgoObject() { FreeOwned(); }

// Each bound is its own heap object and is deleted singly; meshes and textures came from the
// caches, so only their pointer arrays go. A sharing copy just drops its pointers.
void CgoObject::FreeOwned() {
    if (!sharesArrays) {
        if (bounds != nullptr)
            for (int j = 0; j < boundCount; ++j) delete bounds[j];
        delete[] bounds;
        delete[] meshes;
        delete[] textures;
    }
    bounds = nullptr;
    meshes = nullptr;
    textures = nullptr;
    meshCount = boundCount = 0;
}

bool CgoObject::Load(const char* path) {
    FreeOwned();
    // Must follow FreeOwned: clearing the flag first would make a former copy delete its
    // template's arrays.
    sharesArrays = 0;
    char* text = fileCache.LoadText(path, nullptr, true);
    CgoDescription d;
    if (text == nullptr || !ParseCgoText(text, &d)) FailAssetLoad(path);
    meshCount = d.meshCount;
    meshes = new StaticMesh*[meshCount > 0 ? meshCount : 1]();
    textures = new TextureEntry*[meshCount > 0 ? meshCount : 1]();
    for (int i = 0; i < meshCount; ++i) {
        meshes[i] = staticMeshCache.GetOrLoad(d.meshNames[i]);
        textures[i] = textureCache.Load(d.textureNames[i]);
    }
    boundCount = d.boundCount;
    bounds = new GeomBound*[boundCount > 0 ? boundCount : 1]();
    for (int j = 0; j < boundCount; ++j) bounds[j] = new GeomBound(d.bounds[j]);
    return true;
}

void CgoObject::Render() {
    for (int i = 0; i < meshCount; ++i) {
        StaticMesh* mesh = meshes[i];
        if (mesh == nullptr) continue;
        Matrix m = world * mesh->local;  // local x world
        // Meshes past the transform table have no extra transform.
        if (i < cgo_format::kMaxMeshTransforms && meshTransforms[i] != nullptr) m = m * *meshTransforms[i];
        // A mesh outside the view can still cast a shadow into it, so only the normal pass culls.
        if (!shadowPassActive) {
            const Vector3 c = mesh->sphere.centre.TransformPoint(m);
            if (!viewFrustum.ContainsSphere(c.x, c.y, c.z, mesh->sphere.radius)) continue;
        }
        TextureEntry* texture = textures[i];
        // In the shadow pass, opaque or untextured meshes are drawn at once with no texture bound.
        // Alpha-tested ones need their texture to cut out the shape, so they take the queue as in
        // the normal pass.
        if (shadowPassActive && (texture == nullptr || !texture->alphaTest)) {
            SetWorldTransform(&m);
            BindTexture(nullptr);
            DrawMesh(mesh);
            continue;
        }
        QueueMeshInstance(mesh, texture, m);
    }
}

void EgoObject::Render() {
    // Without a mesh there is nothing to place or draw.
    if (mesh == nullptr) return;
    Matrix m = world * mesh->local;
    SetWorldTransform(&m);
    BindTexture(texture);
    DrawMesh(mesh);
}

// The inherited Load does nothing for this kind, so mesh stays null and Render draws nothing until
// this is called.
bool EgoObject::LoadMesh(const char* meshName, const char* textureName) {
    mesh = staticMeshCache.GetOrLoad(meshName);
    texture = textureCache.Load(textureName);
    return texture != nullptr;
}

GeomObject* GeomObjectLibrary::Find(const char* name) { return FindByName(entries, count, name); }

GeomObject* GeomObjectLibrary::Create(const char* name) {
    if (count >= kCapacity) return nullptr;
    if (std::strlen(name) >= sizeof(GeomObject::name)) return nullptr;
    GeomObject* object = nullptr;
    // The extension may stand anywhere in the name and ".ego" is tested first, so "a.ego.cgo"
    // becomes an EgoObject.
    if (std::strstr(name, ".ego") != nullptr)
        object = new EgoObject;
    else if (std::strstr(name, ".cgo") != nullptr)
        object = new CgoObject;
    else
        return nullptr;
    std::strcpy(object->name, name);
    entries[count++] = object;
    return object;
}

GeomObject* GeomObjectLibrary::GetOrLoad(const char* name) {
    if (GeomObject* found = Find(name)) return found;
    GeomObject* object = Create(name);
    // A model the loader asks for is required: an unknown kind or a full library
    // stops the program like a missing file.
    if (object == nullptr) FailAssetLoad(name);
    // The object is already in the library here; a CgoObject that cannot load ends the program, so
    // no half-filled entry is returned.
    object->Load(name);
    return object;
}

// Copies borrow the arrays deleted here, so none may be rendered afterwards; destroying one later
// frees nothing twice.
void GeomObjectLibrary::Clear() {
    for (int i = 0; i < count; ++i) {
        delete entries[i];
        entries[i] = nullptr;
    }
    count = 0;
}
