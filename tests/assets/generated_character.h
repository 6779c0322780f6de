// A procedurally generated skinned character for the image test and the benchmark: a
// tube of rings around a chain of bones standing along +z, each ring bound to the
// bones below and above it, with a uv seam where the rings close.
#pragma once

#include <cmath>

#include "tests/assets/asset_fixtures.h"

struct GeneratedCharacter {
    static constexpr float kBoneLength = 3.0f;
    static constexpr float kRadius = 1.5f;

    // bones: the chain's length; rings x segments skin vertices.
    static SkinFixture Tube(int bones, int rings, int segments) {
        SkinFixture s;
        s.AddBone("Root", Vector3(), -1);
        for (int b = 1; b < bones; ++b) {
            char name[32];
            std::snprintf(name, sizeof name, b == bones - 1 ? "Head" : "Bone%d", b);
            s.AddBone(name, Vector3(0, 0, kBoneLength), b - 1);
        }
        const float height = kBoneLength * float(bones);
        for (int r = 0; r < rings; ++r) {
            const float z = height * float(r) / float(rings - 1);
            float along = z / kBoneLength;
            int lower = int(along);
            if (lower >= bones - 1) lower = bones - 1;
            const float t = along - float(lower);
            const int upper = lower + 1 < bones ? lower + 1 : lower;
            for (int k = 0; k < segments; ++k) {
                const float a = 6.2831853f * float(k) / float(segments);
                const float x = kRadius * std::cos(a), y = kRadius * std::sin(a);
                std::array<SkinFixture::Influence, 3> v{};
                // The offset in each bone's frame: bones stand straight in the rest pose.
                v[0] = {upper == lower ? 1.0f : 1.0f - t, lower, x, y, z - kBoneLength * float(lower)};
                v[1] = {upper == lower ? 0.0f : t, upper, x, y, z - kBoneLength * float(upper)};
                s.vertices.push_back(v);
            }
        }
        for (int r = 0; r + 1 < rings; ++r)
            for (int k = 0; k < segments; ++k) {
                const int k1 = (k + 1) % segments;
                const int a = r * segments + k, b = r * segments + k1;
                const int c = (r + 1) * segments + k, d = (r + 1) * segments + k1;
                const float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
                const float v0 = float(r) / float(rings - 1), v1 = float(r + 1) / float(rings - 1);
                s.AddTriangle(a, c, b, u0, v0, u0, v1, u1, v0);
                s.AddTriangle(b, c, d, u1, v0, u0, v1, u1, v1);
            }
        return s;
    }

    // An animation that sways every bone about x, `bend` radians at its widest.
    static AnmFixture Sway(int bones, int keys, int frameTime, float bend) {
        AnmFixture a = AnmFixture::Still(bones, keys, frameTime);
        for (int b = 0; b < bones; ++b)
            for (int k = 0; k < keys; ++k)
                a.SetAngles(b, k, bend * std::sin(6.2831853f * float(k) / float(keys)), 0.0f, 0.0f);
        return a;
    }
};
