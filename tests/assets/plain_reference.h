// The plain computations that the fast per-frame paths must reproduce, written out one
// record at a time: a character's skinning and normals straight from its skin mesh's own
// vertices and triangles, and the sprite queue's insertion walked one neighbour at a time
// from the sprite queued last. The equality tests compare against them and the benchmarks
// time them as their baselines.
#pragma once

#include <vector>

#include "core/assets/character.h"
#include "core/assets/particles.h"
#include "core/assets/skin_mesh.h"
#include "core/render/frustum.h"

namespace plain {

// Every skin vertex: the sum over its influences whose weight is not 0 of weight x (offset
// x bone matrix + bone position), from the character's posed bones.
inline void SkinPositions(const Character& c, std::vector<Vector3>& out) {
    const SkinMesh& m = *c.skinMesh;
    out.assign(size_t(m.vertexCount), Vector3());
    for (int i = 0; i < m.vertexCount; ++i) {
        Vector3 sum;
        for (const SkinInfluence& in : m.skinVertices[i].influences) {
            if (in.weight == 0.0f) continue;
            sum += (in.offset.TransformPoint(c.boneMatrices[in.bone]) + c.bonePositions[in.bone]) * in.weight;
        }
        out[size_t(i)] = sum;
    }
}

// Every skin vertex: the normalised sum of the unit normals of the triangles it is a
// corner of, (p2 - p0) x (p1 - p0) each.
inline void SkinNormals(const SkinMesh& m, const std::vector<Vector3>& p, std::vector<Vector3>& out) {
    out.assign(size_t(m.vertexCount), Vector3());
    for (int f = 0; f < m.faceCount; ++f) {
        const int i0 = m.indices[3 * f], i1 = m.indices[3 * f + 1], i2 = m.indices[3 * f + 2];
        Vector3 n = (p[size_t(i2)] - p[size_t(i0)]).Cross(p[size_t(i1)] - p[size_t(i0)]);
        n.Normalize();
        out[size_t(i0)] += n;
        out[size_t(i1)] += n;
        out[size_t(i2)] += n;
    }
    for (Vector3& n : out) n.Normalize();
}

// The sprite queue with its own storage, each sprite placed by walking the depth list from
// the sprite queued last: nearer while the neighbour is at least as deep when the new one
// is shallower than that sprite, farther while the neighbour is at most as deep otherwise.
struct SpriteQueue {
    std::vector<EffectSprite> sprites = std::vector<EffectSprite>(kEffectSpriteStorage);
    int count = 0;
    EffectSprite* farthest = nullptr;
    EffectSprite* last = nullptr;

    void Clear() {
        count = 0;
        farthest = nullptr;
        last = nullptr;
    }

    void Queue(const Vector3& position, float rotation, float size, Color colour, int blend, int cell) {
        if (count >= kMaxEffectSprites) return;
        if (!viewFrustum.ContainsSphere(position.x, position.y, position.z, size)) return;
        EffectSprite* s = &sprites[size_t(count)];
        const float* near = viewFrustum.planes[5];
        *s = EffectSprite{position, rotation, size, colour, blend, cell, nullptr, nullptr,
                          near[0] * position.x + near[1] * position.y + near[2] * position.z + near[3]};
        if (count == 0) {
            farthest = s;
        } else {
            EffectSprite* l = last;
            if (s->depth < l->depth) {
                while (l->nearer != nullptr && l->nearer->depth >= s->depth) l = l->nearer;
                s->farther = l;
                s->nearer = l->nearer;
                if (l->nearer != nullptr) l->nearer->farther = s;
                l->nearer = s;
            } else {
                while (l->farther != nullptr && l->farther->depth <= s->depth) l = l->farther;
                s->nearer = l;
                s->farther = l->farther;
                if (l->farther != nullptr)
                    l->farther->nearer = s;
                else
                    farthest = s;
                l->farther = s;
            }
        }
        last = s;
        ++count;
    }

    // Storage slots from the farthest to the nearest.
    std::vector<int> Order() const {
        std::vector<int> out;
        for (const EffectSprite* s = farthest; s != nullptr && int(out.size()) < count; s = s->nearer)
            out.push_back(int(s - sprites.data()));
        return out;
    }
};

}  // namespace plain
