// File images for the asset tests (animations, skin meshes, characters) and a fixture
// that runs each test on a fresh null-backend device with empty caches.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/assets/geom_object.h"
#include "core/assets/particles.h"
#include "core/assets/skin_format.h"
#include "core/assets/skin_mesh.h"
#include "core/assets/static_mesh.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"
#include "platform/d3d8/d3d8.h"

using Bytes = std::vector<unsigned char>;

inline void Put(Bytes& out, const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    out.insert(out.end(), p, p + n);
}
inline void PutInt(Bytes& out, int32_t v) { Put(out, &v, 4); }
inline void PutFloat(Bytes& out, float v) { Put(out, &v, 4); }

// A ".anm" image: root path per key, Euler angles per track and key (track-major).
struct AnmFixture {
    int32_t tracks = 1;
    int32_t frameTime = 40;
    int32_t frames = 1;
    std::vector<float> root;    // 3 per key
    std::vector<float> angles;  // 3 per (track, key), track-major

    static AnmFixture Still(int tracks, int frames, int frameTime) {
        AnmFixture a;
        a.tracks = tracks;
        a.frames = frames;
        a.frameTime = frameTime;
        a.root.assign(size_t(3 * frames), 0.0f);
        a.angles.assign(size_t(3 * tracks * frames), 0.0f);
        return a;
    }
    void SetAngles(int track, int key, float x, float y, float z) {
        float* e = &angles[size_t(3 * (track * frames + key))];
        e[0] = x;
        e[1] = y;
        e[2] = z;
    }
    Bytes Image() const {
        Bytes out;
        PutInt(out, tracks);
        PutInt(out, frameTime);
        PutInt(out, frames);
        Put(out, root.data(), root.size() * 4);
        Put(out, angles.data(), angles.size() * 4);
        return out;
    }
};

// A skin-mesh image.
struct SkinFixture {
    struct BoneRec {
        int32_t childCount = 0;
        int32_t children[5] = {};
        char name[32] = {};
    };
    struct Influence {
        float weight = 0.0f;
        int32_t bone = 0;
        float x = 0, y = 0, z = 0;
    };
    std::vector<Vector3> offsets;
    std::vector<BoneRec> bones;
    std::vector<std::array<Influence, 3>> vertices;
    std::vector<int32_t> corners;
    std::vector<float> uvs;  // 2 per corner, as stored

    int AddBone(const char* name, const Vector3& offset, int parent) {
        BoneRec b;
        std::strncpy(b.name, name, 31);
        bones.push_back(b);
        offsets.push_back(offset);
        int index = int(bones.size()) - 1;
        if (parent >= 0) bones[size_t(parent)].children[bones[size_t(parent)].childCount++] = index;
        return index;
    }
    // A vertex bound wholly to one bone at an offset in its frame.
    int AddVertex(int bone, float x, float y, float z) {
        std::array<Influence, 3> v{};
        v[0] = {1.0f, bone, x, y, z};
        vertices.push_back(v);
        return int(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c, float ua, float va, float ub, float vb, float uc, float vc) {
        corners.insert(corners.end(), {a, b, c});
        uvs.insert(uvs.end(), {ua, va, ub, vb, uc, vc});
    }
    // The image; counts as stored can be overridden to make malformed files.
    Bytes Image(int32_t v = -1, int32_t b = -1, int32_t f = -1) const {
        if (v == -1) v = int32_t(vertices.size());
        if (b == -1) b = int32_t(bones.size());
        if (f == -1) f = int32_t(corners.size() / 3);
        Bytes out;
        PutInt(out, v);
        PutInt(out, b);
        for (const Vector3& o : offsets) {
            PutFloat(out, o.x);
            PutFloat(out, o.y);
            PutFloat(out, o.z);
        }
        for (const auto& vert : vertices)
            for (const Influence& in : vert) {
                PutFloat(out, in.weight);
                PutInt(out, in.bone);
                PutFloat(out, in.x);
                PutFloat(out, in.y);
                PutFloat(out, in.z);
            }
        for (const BoneRec& bone : bones) {
            PutInt(out, bone.childCount);
            for (int k = 0; k < 5; ++k) PutInt(out, bone.children[k]);
            Put(out, bone.name, 32);
        }
        PutInt(out, f);
        Put(out, corners.data(), corners.size() * 4);
        Put(out, uvs.data(), uvs.size() * 4);
        return out;
    }
};

// A ".chr" image: the skin-mesh name in 32 bytes, then the texture name and its zero.
inline Bytes ChrImage(const std::string& skin, const std::string& texture) {
    Bytes out(32, 0);
    std::memcpy(out.data(), skin.data(), skin.size() < 32 ? skin.size() : 32);
    Put(out, texture.data(), texture.size());
    out.push_back(0);
    return out;
}

// Puts a file image into the file cache under its name, as an archive member would be.
inline void AddFile(const char* name, const Bytes& bytes) {
    unsigned char* data = static_cast<unsigned char*>(std::malloc(bytes.size() + 1));
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    data[bytes.size()] = 0;
    ASSERT_TRUE(fileCache.Add(name, int(bytes.size()), data, true));
}
inline void AddText(const char* name, const std::string& text) { AddFile(name, Bytes(text.begin(), text.end())); }

// Every plane of the view frustum accepts everything; the near face measures y + 1000.
inline void OpenFrustum() {
    for (auto& plane : viewFrustum.planes) {
        plane[0] = plane[1] = plane[2] = 0.0f;
        plane[3] = 1.0e6f;
    }
    viewFrustum.planes[5][0] = 0.0f;
    viewFrustum.planes[5][1] = 1.0f;
    viewFrustum.planes[5][2] = 0.0f;
    viewFrustum.planes[5][3] = 1000.0f;
}

// A texture entry made directly in the cache (no image decoding needed), alpha-tested
// when its name says ".tga" as a loaded one would be.
inline TextureEntry* MakeTexture(const char* name, int size = 2) {
    TextureEntry* e = textureCache.Create(name, size, size, D3DFMT_A8R8G8B8, false);
    if (e != nullptr) e->alphaTest = std::strstr(name, ".tga") != nullptr ? 1 : 0;
    return e;
}

class AssetTest : public testing::Test {
protected:
    void SetUp() override {
        InitMathTables();
        SelectD3D8Backend(D3D8Backend::Null);
        ResetNullD3D8Settings();
        ASSERT_TRUE(InitDirect3D());
        ResetD3D8Counters();
        OpenFrustum();
        frameTimeMs = 16.0f;
        tickFraction = 0.0f;
        shadowPassActive = 0;
        SetRandomState(0);
    }
    void TearDown() override {
        geomObjectLibrary.Clear();
        skinMeshCache.Clear();
        animationLibrary.Clear();
        staticMeshCache.Clear();
        textureCache.ReleaseAll();
        fileCache.FreeAll();
        ReleaseDirect3D();
        ResetNullD3D8Settings();
    }
};
