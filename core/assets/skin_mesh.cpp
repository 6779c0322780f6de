#include "core/assets/skin_mesh.h"

#include <cstring>

#include "core/assets/load_failure.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/little_endian.h"
#include "core/resources/named_entries.h"

SkinMeshCache skinMeshCache;

namespace {

using little_endian::ReadFloat;
using little_endian::ReadI32;

// Splits skin vertices at texture seams. For each skin vertex in order, its corners
// (in corner order) are handed out render-vertex numbers: the first unassigned corner
// fixes the current uv, later corners with exactly that uv share its number, the rest
// wait for another pass over the same vertex. A vertex no corner uses still gets one
// render vertex. Returns false when more than the 16-bit limit would be needed.
bool SplitAtSeams(SkinMesh* m, const Vector2* cornerUvs) {
    const int V = m->vertexCount;
    const int C = m->faceCount * 3;
    // Corners grouped by skin vertex, each group in corner order (a counting sort).
    int* start = new int[V + 1]();
    for (int c = 0; c < C; ++c) ++start[m->indices[c] + 1];
    for (int i = 0; i < V; ++i) start[i + 1] += start[i];
    int* order = new int[C > 0 ? C : 1];
    int* fill = new int[V > 0 ? V : 1];
    for (int i = 0; i < V; ++i) fill[i] = start[i];
    for (int c = 0; c < C; ++c) order[fill[m->indices[c]]++] = c;
    delete[] fill;

    // Render vertices: at most one per corner plus one per unused vertex.
    const int most = C + V;
    int* assigned = new int[C > 0 ? C : 1];
    for (int c = 0; c < C; ++c) assigned[c] = -1;
    int* toSkin = new int[most > 0 ? most : 1];
    Vector2* uvs = new Vector2[most > 0 ? most : 1];
    int count = 0;
    bool ok = true;
    Vector2 current(0.0f, 0.0f);
    for (int i = 0; i < V && ok; ++i) {
        bool again = true;
        while (again) {
            again = false;
            bool first = true;
            for (int k = start[i]; k < start[i + 1]; ++k) {
                int c = order[k];
                if (assigned[c] >= 0) continue;
                const Vector2& uv = cornerUvs[c];
                if (first) {
                    current = uv;
                    assigned[c] = count;
                    first = false;
                } else if (uv.x == current.x && uv.y == current.y) {
                    assigned[c] = count;
                } else {
                    again = true;
                }
            }
            if (count >= skin_format::kMaxRenderVertices) {
                ok = false;
                break;
            }
            toSkin[count] = i;
            uvs[count] = Vector2(current.x, 1.0f - current.y);
            ++count;
        }
    }
    delete[] start;
    delete[] order;
    if (ok) {
        m->renderVertexCount = count;
        m->renderToSkin = new int32_t[count > 0 ? count : 1];
        m->uvs = new Vector2[count > 0 ? count : 1];
        for (int r = 0; r < count; ++r) {
            m->renderToSkin[r] = toSkin[r];
            m->uvs[r] = uvs[r];
        }
        m->renderIndices = new uint16_t[C > 0 ? C : 1];
        for (int c = 0; c < C; ++c) m->renderIndices[c] = uint16_t(assigned[c]);
    }
    delete[] assigned;
    delete[] toSkin;
    delete[] uvs;
    return ok;
}

// Every bone but the root has exactly one parent, and the tree under bone 0 reaches
// every bone (so it has no cycle).
bool IsOneTree(const SkinMesh* m) {
    const int B = m->boneCount;
    int* parents = new int[B]();
    bool ok = true;
    for (int b = 0; b < B && ok; ++b) {
        const Bone& bone = m->bones[b];
        if (bone.childCount < 0 || bone.childCount > skin_format::kMaxChildren) ok = false;
        for (int k = 0; ok && k < bone.childCount; ++k) {
            int child = bone.children[k];
            if (child <= 0 || child >= B || ++parents[child] > 1) ok = false;
        }
    }
    for (int b = 1; b < B && ok; ++b)
        if (parents[b] != 1) ok = false;
    if (ok) {
        // Walk from the root; with one parent each, B visits mean every bone once.
        int* stack = new int[B];
        int top = 0, visited = 0;
        stack[top++] = 0;
        // Each push is a distinct bone (one parent each, the root none), so at most B.
        while (top > 0) {
            const Bone& bone = m->bones[stack[--top]];
            ++visited;
            for (int k = 0; k < bone.childCount; ++k) stack[top++] = bone.children[k];
        }
        ok = visited == B;
        delete[] stack;
    }
    delete[] parents;
    return ok;
}

}  // namespace

void SkinMesh::Free() {
    delete[] boneOffsets;
    delete[] bones;
    delete[] skinVertices;
    delete[] indices;
    delete[] uvs;
    delete[] renderToSkin;
    delete[] renderIndices;
    boneOffsets = nullptr;
    bones = nullptr;
    skinVertices = nullptr;
    indices = nullptr;
    uvs = nullptr;
    renderToSkin = nullptr;
    renderIndices = nullptr;
    if (indexBuffer != nullptr) indexBuffer->Release();
    indexBuffer = nullptr;
    vertexCount = boneCount = faceCount = renderVertexCount = 0;
}

bool ParseSkinMesh(SkinMesh* m, const unsigned char* bytes, size_t size) {
    using namespace skin_format;
    m->Free();
    if (bytes == nullptr || size < 8) return false;
    const int32_t V = ReadI32(bytes + kVertexCountOffset);
    const int32_t B = ReadI32(bytes + kBoneCountOffset);
    if (V < 0 || V > kMaxVertices || B < 1 || B > kMaxBones) return false;
    const uint64_t faceAt = FaceCountOffset(uint64_t(V), uint64_t(B));
    if (faceAt + 4 > size) return false;
    const int32_t F = ReadI32(bytes + faceAt);
    if (F < 0 || F > kMaxFaces) return false;
    if (FileSize(uint64_t(V), uint64_t(B), uint64_t(F)) > size) return false;

    m->vertexCount = V;
    m->boneCount = B;
    m->faceCount = F;
    m->boneOffsets = new Vector3[B];
    m->bones = new Bone[B];
    m->skinVertices = new SkinVertex[V > 0 ? V : 1];
    m->indices = new int32_t[F > 0 ? 3 * F : 1];

    const unsigned char* p = bytes + kBoneOffsetsOffset;
    for (int b = 0; b < B; ++b, p += kBoneOffsetSize)
        m->boneOffsets[b] = Vector3(ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8));
    bool ok = true;
    for (int i = 0; i < V; ++i, p += kSkinVertexSize) {
        for (int k = 0; k < kInfluences; ++k) {
            const unsigned char* q = p + k * kInfluenceSize;
            SkinInfluence& in = m->skinVertices[i].influences[k];
            in.weight = ReadFloat(q);
            in.bone = ReadI32(q + 4);
            in.offset = Vector3(ReadFloat(q + 8), ReadFloat(q + 12), ReadFloat(q + 16));
            // A zero weight is never posed, so its bone is not looked at.
            if (in.weight != 0.0f && (in.bone < 0 || in.bone >= B)) ok = false;
        }
    }
    for (int b = 0; b < B; ++b, p += kBoneSize) {
        Bone& bone = m->bones[b];
        bone.childCount = ReadI32(p + kBoneChildCountOffset);
        for (int k = 0; k < kMaxChildren; ++k) bone.children[k] = ReadI32(p + kBoneChildrenOffset + 4 * k);
        std::memcpy(bone.name, p + kBoneNameOffset, kBoneNameSize);
        bone.name[kBoneNameSize - 1] = 0;
    }
    p += 4;  // F
    for (int c = 0; c < 3 * F; ++c, p += kCornerIndexSize) {
        m->indices[c] = ReadI32(p);
        if (m->indices[c] < 0 || m->indices[c] >= V) ok = false;
    }
    if (ok) ok = IsOneTree(m);
    if (ok) {
        Vector2* cornerUvs = new Vector2[F > 0 ? 3 * F : 1];
        for (int c = 0; c < 3 * F; ++c, p += kCornerUvSize) cornerUvs[c] = Vector2(ReadFloat(p), ReadFloat(p + 4));
        ok = SplitAtSeams(m, cornerUvs);
        delete[] cornerUvs;
    }
    if (!ok) m->Free();
    return ok;
}

void CreateSkinIndexBuffer(SkinMesh* m) {
    if (d3dDevice == nullptr || m->faceCount <= 0) return;
    const UINT bytes = UINT(m->faceCount) * 3 * sizeof(uint16_t);
    IDirect3DIndexBuffer8* ib = nullptr;
    if (FAILED(d3dDevice->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib)) ||
        ib == nullptr)
        return;
    BYTE* dst = nullptr;
    if (SUCCEEDED(ib->Lock(0, bytes, &dst, 0)) && dst != nullptr) {
        std::memcpy(dst, m->renderIndices, bytes);
        ib->Unlock();
    }
    m->indexBuffer = ib;
}

SkinMeshCache::~SkinMeshCache() { Clear(); }

SkinMesh* SkinMeshCache::Find(const char* name) { return FindByName(entries, count, name); }

SkinMesh* SkinMeshCache::AddEntry(const char* name) { return AppendNamed(entries, count, kMaxEntries, name); }

SkinMesh* SkinMeshCache::GetOrLoad(const char* path) {
    if (SkinMesh* found = Find(path)) return found;
    SkinMesh* m = AddEntry(path);
    if (m == nullptr) FailAssetLoad(path);
    ParseFileOrFail(m, path, ParseSkinMesh);
    CreateSkinIndexBuffer(m);
    return m;
}

void SkinMeshCache::Clear() {
    for (int i = 0; i < count; ++i) {
        entries[i]->Free();
        delete entries[i];
        entries[i] = nullptr;
    }
    count = 0;
}
