#include "core/assets/character.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/app/app.h"
#include "core/assets/animation.h"
#include "core/assets/chr_format.h"
#include "core/assets/load_failure.h"
#include "core/assets/skin_mesh.h"
#include "core/math/math.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "core/resources/file_cache.h"
#include "core/resources/texture_cache.h"

namespace {

bool Playable(const Animation* a) {
    return a != nullptr && a->frameCount > 0 && a->frameTime > 0 && a->rootPath != nullptr;
}

// The unit vector of facing f (counter-clockwise from +x), normalised the way the
// world's direction table is.
Vector3 FacingVector(int f) {
    static const float kSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    Vector3 v(kSteps[f & 7][0], kSteps[f & 7][1], 0.0f);
    v.Normalize();
    return v;
}

const Quaternion kIdentityRotation(0.0f, 0.0f, 0.0f, 1.0f);

// Four floats handled lane by lane. Each lane does the same single-precision operations
// in the same order as the Vector3 and Matrix code, so the results are the same bits.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));
typedef uint32_t UInt4 __attribute__((vector_size(16)));

#define RG_LANES_INLINE inline __attribute__((always_inline))

Float4 Lanes(const Vector3& v) { return Float4{v.x, v.y, v.z, 0.0f}; }

Float4 Row(const Matrix& m, int r) { return Float4{m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]}; }

RG_LANES_INLINE Float4 Select(Int4 mask, Float4 ifSet, Float4 otherwise) {
    return Float4((mask & Int4(ifSet)) | (~mask & Int4(otherwise)));
}

// FastSqrt of each lane whose bits are not 0 (a lane of +0 gives a meaningless value).
RG_LANES_INLINE Float4 FastSqrtNonZero4(Float4 x) {
    const UInt4 b = UInt4(x);
    const UInt4 index = (b >> 8) & 0xFFFFu;
    const UInt4 mantissa = {sqrtTable[index[0]], sqrtTable[index[1]], sqrtTable[index[2]], sqrtTable[index[3]]};
    return Float4(((((b - 0x3F800000u) >> 1) + 0x3F800000u) & 0x7F800000u) | mantissa);
}

// Vector3::Normalize of four vectors given as their x, y and z lanes. FastSqrt is 0 only
// for a squared length of +0, where Normalize leaves the vector as it is: those lanes are
// multiplied by 1 instead.
RG_LANES_INLINE void Normalize4(Float4& x, Float4& y, Float4& z) {
    const Float4 lengthSq = x * x + y * y + z * z;
    const Float4 k = Select(Int4(lengthSq) == 0, Float4{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f / FastSqrtNonZero4(lengthSq));
    x = x * k;
    y = y * k;
    z = z * k;
}

// Stores the first three lanes of four records at v[0] to v[3]; all but the last of the
// array (count says how many of the four are in it) take a 16-byte store whose fourth
// float the next one overwrites.
RG_LANES_INLINE void StoreVectors(const Float4* records, Vector3* v, int count, bool lastOfArray) {
    for (int j = 0; j < count; ++j) {
        if (lastOfArray && j == count - 1)
            std::memcpy(static_cast<void*>(&v[j]), &records[j], sizeof(Vector3));
        else
            std::memcpy(static_cast<void*>(&v[j]), &records[j], sizeof(Float4));
    }
}

// Four (x, y, z, 0) records from their x, y and z lanes, and back.
RG_LANES_INLINE void ToRecords(Float4 x, Float4 y, Float4 z, Float4* out) {
    const Float4 xy01 = __builtin_shufflevector(x, y, 0, 4, 1, 5), xy23 = __builtin_shufflevector(x, y, 2, 6, 3, 7);
    const Float4 z01 = __builtin_shufflevector(z, Float4{}, 0, 4, 1, 5);
    const Float4 z23 = __builtin_shufflevector(z, Float4{}, 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(xy01, z01, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(xy01, z01, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(xy23, z23, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(xy23, z23, 2, 3, 6, 7);
}

RG_LANES_INLINE void FromRecords(const Float4* in, Float4& x, Float4& y, Float4& z) {
    const Float4 xy01 = __builtin_shufflevector(in[0], in[1], 0, 4, 1, 5);
    const Float4 xy23 = __builtin_shufflevector(in[2], in[3], 0, 4, 1, 5);
    const Float4 zw01 = __builtin_shufflevector(in[0], in[1], 2, 6, 3, 7);
    const Float4 zw23 = __builtin_shufflevector(in[2], in[3], 2, 6, 3, 7);
    x = __builtin_shufflevector(xy01, xy23, 0, 1, 4, 5);
    y = __builtin_shufflevector(xy01, xy23, 2, 3, 6, 7);
    z = __builtin_shufflevector(zw01, zw23, 0, 1, 4, 5);
}

}  // namespace

namespace {

// Everything the per-frame loops read of a skin mesh, in the order they read it: the
// influences that count (weight not 0) vertex by vertex, and each vertex's corners, so
// that normals are gathered per vertex instead of scattered per face. It depends only on
// the mesh's vertices and triangles, so every character of a kind shares one.
struct SkinLoops {
    struct Influence {
        Float4 offsetAndWeight;  // the offset in the bone's frame, then the weight
        int32_t row;             // the bone's first entry in the bone rows
    };

    explicit SkinLoops(const SkinMesh& m);

    uint64_t fingerprint[2];  // of the mesh's counts, vertices and corners
    int boneCount;
    std::vector<int32_t> influenceStart;  // V + 1: vertex i's influences are [start[i], start[i + 1])
    std::vector<Influence> influences;
    // The corners of each face, the faces padded to a multiple of 4 with (0, 0, 0), as
    // is a face that names a vertex the mesh lacks: such faces have a zero normal.
    std::vector<int32_t> faceCorners;
    // The faces of each vertex's corners in face order, four vertices side by side so that
    // their sums run at once: group g (vertices 4g to 4g + 3) is rows [groupStart[g],
    // groupStart[g + 1]) of four faces, one per vertex, a vertex with fewer corners than
    // the group's most padded at its end with the face one past the padded faces, whose
    // normal stays zero. Adding +0 leaves a sum as it was (a sum started at +0 is never
    // -0), so each vertex's sum is the same.
    std::vector<int32_t> groupStart;
    std::vector<int32_t> groupFaces;
};

// Two FNV-1a hashes (different offsets) of what a skin mesh's loops are made from.
void Fingerprint(const SkinMesh& m, uint64_t out[2]) {
    uint64_t h[2] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull};
    const auto add = [&](const void* data, size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            for (uint64_t& x : h) x = (x ^ p[i]) * 0x100000001B3ull;
    };
    const int32_t counts[3] = {m.vertexCount, m.boneCount, m.faceCount};
    add(counts, sizeof counts);
    if (m.skinVertices != nullptr && m.vertexCount > 0) add(m.skinVertices, sizeof(SkinVertex) * size_t(m.vertexCount));
    if (m.indices != nullptr && m.faceCount > 0) add(m.indices, sizeof(int32_t) * 3 * size_t(m.faceCount));
    out[0] = h[0];
    out[1] = h[1];
}

SkinLoops::SkinLoops(const SkinMesh& m) {
    Fingerprint(m, fingerprint);
    const int V = m.vertexCount > 0 ? m.vertexCount : 0;
    const int B = m.boneCount > 0 ? m.boneCount : 0;
    const int F = m.faceCount > 0 && m.indices != nullptr ? m.faceCount : 0;
    boneCount = B;
    influenceStart.reserve(size_t(V) + 1);
    influenceStart.push_back(0);
    for (int i = 0; i < V; ++i) {
        // A zero weight is skipped whatever its bone; a bone outside the skeleton (the
        // parser refuses those) is skipped too rather than read out of bounds.
        for (const SkinInfluence& in : m.skinVertices[i].influences)
            if (in.weight != 0.0f && in.bone >= 0 && in.bone < B)
                influences.push_back({Float4{in.offset.x, in.offset.y, in.offset.z, in.weight}, 5 * in.bone});
        influenceStart.push_back(int32_t(influences.size()));
    }

    const auto faceNamesVertices = [&](int f) {
        for (int c = 0; c < 3; ++c)
            if (m.indices[3 * f + c] < 0 || m.indices[3 * f + c] >= V) return false;
        return true;
    };
    // Vertex i's corners are [cornerStart[i], cornerStart[i + 1]) of cornerFaces.
    std::vector<int32_t> cornerStart(size_t(V) + 1, 0);
    for (int f = 0; f < F; ++f)
        if (faceNamesVertices(f))
            for (int c = 0; c < 3; ++c) ++cornerStart[size_t(m.indices[3 * f + c]) + 1];
    for (int i = 0; i < V; ++i) cornerStart[size_t(i) + 1] += cornerStart[size_t(i)];
    std::vector<int32_t> cornerFaces(static_cast<size_t>(cornerStart[size_t(V)]));
    std::vector<int32_t> fill(cornerStart.begin(), cornerStart.end() - 1);
    for (int f = 0; f < F; ++f)
        if (faceNamesVertices(f))
            for (int c = 0; c < 3; ++c) cornerFaces[size_t(fill[size_t(m.indices[3 * f + c])]++)] = f;

    const int paddedFaces = V > 0 ? (F + 3) / 4 * 4 : 0;
    faceCorners.assign(size_t(paddedFaces) * 3, 0);
    for (int f = 0; f < F && f < paddedFaces; ++f)
        if (faceNamesVertices(f))
            for (int c = 0; c < 3; ++c) faceCorners[size_t(3 * f + c)] = m.indices[3 * f + c];

    const int zeroFace = paddedFaces;
    groupStart.push_back(0);
    for (int i = 0; i < V; i += 4) {
        int rows = 0;
        for (int j = i; j < i + 4 && j < V; ++j) rows = std::max(rows, cornerStart[size_t(j) + 1] - cornerStart[size_t(j)]);
        for (int r = 0; r < rows; ++r)
            for (int j = i; j < i + 4; ++j) {
                const bool corner = j < V && r < cornerStart[size_t(j) + 1] - cornerStart[size_t(j)];
                groupFaces.push_back(corner ? cornerFaces[size_t(cornerStart[size_t(j)] + r)] : zeroFace);
            }
        groupStart.push_back(int32_t(groupFaces.size() / 4));
    }
}

// The loops in use, found by their mesh's fingerprint, so that characters of one kind
// share them whatever became of the mesh record they were made from. Characters load on
// the main thread only.
std::vector<std::weak_ptr<const SkinLoops>> skinLoops;

std::shared_ptr<const SkinLoops> LoopsFor(const SkinMesh& m) {
    uint64_t fingerprint[2];
    Fingerprint(m, fingerprint);
    std::shared_ptr<const SkinLoops> found;
    for (size_t i = 0; i < skinLoops.size();) {
        std::shared_ptr<const SkinLoops> loops = skinLoops[i].lock();
        if (loops == nullptr) {
            skinLoops.erase(skinLoops.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (loops->fingerprint[0] == fingerprint[0] && loops->fingerprint[1] == fingerprint[1]) found = loops;
        ++i;
    }
    if (found == nullptr) {
        found = std::make_shared<const SkinLoops>(m);
        skinLoops.push_back(found);
    }
    return found;
}

}  // namespace

// A character's share of the loops and its own per-frame scratch, sized at load so that
// frames allocate nothing.
struct Character::SkinLayout {
    explicit SkinLayout(const SkinMesh& m);

    const SkinMesh* mesh;
    std::shared_ptr<const SkinLoops> loops;
    std::vector<Float4> boneRows;     // per bone: its matrix's four rows, then its position
    std::vector<Float4> posed;        // per vertex: skinnedPositions as (x, y, z, 0)
    std::vector<Float4> faceNormals;  // per face of the loops' faceCorners, then a zero one
};

Character::SkinLayout::SkinLayout(const SkinMesh& m)
    : mesh(&m),
      loops(LoopsFor(m)),
      boneRows(size_t(loops->boneCount) * 5),
      posed(loops->influenceStart.size() - 1),
      faceNormals(loops->faceCorners.size() / 3 + 1) {}

bool ReadChrNames(const unsigned char* bytes, size_t size, char* skinName, char* textureName,
                  size_t textureCapacity) {
    if (bytes == nullptr || size <= chr_format::kTextureNameOffset || textureCapacity == 0) return false;
    const void* skinEnd = std::memchr(bytes, 0, chr_format::kSkinNameSize);
    const unsigned char* texture = bytes + chr_format::kTextureNameOffset;
    const size_t rest = size - chr_format::kTextureNameOffset;
    const void* textureEnd = std::memchr(texture, 0, rest < textureCapacity ? rest : textureCapacity);
    if (skinEnd == nullptr || textureEnd == nullptr) return false;
    std::memcpy(skinName, bytes, chr_format::kSkinNameSize);
    const size_t length = size_t(static_cast<const unsigned char*>(textureEnd) - texture);
    std::memcpy(textureName, texture, length + 1);
    return true;
}

Character::Character() { Reset(); }

Character::~Character() { Release(); }

void Character::Reset() {
    worldMatrix.SetIdentity();
    modelMatrix.SetIdentity();
    for (int k = 0; k < 3; ++k) boneAdjust[k].SetIdentity();
    position = Vector3();
    velocity = Vector3();
    heading = 0.0f;
    clock = 0.0f;
    frameFraction = 0.0f;
    turnRate = 0.0f;
    lifeBarTimer = 0.0f;
    speedFactor = 1.0f;
    blendElapsed = 300.0f;
    blendDuration = kDefaultBlendMs;
    tickFadeElapsed = 300.0f;
    blending = 0;
    turning = 0;
    culled = 0;
    blendTarget = nullptr;
    // Forgotten, not released: Release is the owner's business.
    vertexBuffer = nullptr;
    skinnedPositions = nullptr;
    skinnedNormals = nullptr;
    bonePositions = nullptr;
    boneMatrices = nullptr;
}

bool Character::Load(const char* path) {
    // Reset only forgets the buffer and arrays; loading again must not leak them.
    Release();
    Reset();
    int size = 0;
    const unsigned char* bytes = fileCache.Load(path, &size, true);
    char skinName[chr_format::kSkinNameSize];
    char textureName[chr_format::kMaxTextureName + 1];
    if (!ReadChrNames(bytes, size > 0 ? size_t(size) : 0, skinName, textureName, sizeof textureName))
        FailAssetLoad(path);

    skinMesh = skinMeshCache.GetOrLoad(skinName);
    texture = textureCache.Load(textureName);
    adjustBones[0] = FindBone("L Eye");
    adjustBones[1] = FindBone("R Eye");
    adjustBones[2] = FindBone("Head");
    adjustBones[3] = -1;
    renderVertexCount = skinMesh->renderVertexCount;
    renderToSkin = skinMesh->renderToSkin;

    if (d3dDevice != nullptr && renderVertexCount > 0) {
        const UINT bytesNeeded = UINT(renderVertexCount) * kVertexStride;
        if (FAILED(d3dDevice->CreateVertexBuffer(bytesNeeded, D3DUSAGE_WRITEONLY, kVertexFormat, D3DPOOL_MANAGED,
                                                 &vertexBuffer)))
            vertexBuffer = nullptr;
        BYTE* dst = nullptr;
        if (vertexBuffer != nullptr && SUCCEEDED(vertexBuffer->Lock(0, 0, &dst, 0)) && dst != nullptr) {
            LitTexVertex* v = reinterpret_cast<LitTexVertex*>(dst);
            for (int r = 0; r < renderVertexCount; ++r) {
                v[r] = LitTexVertex();
                v[r].uv = skinMesh->uvs[r];
            }
            vertexBuffer->Unlock();
        }
    }
    const int V = skinMesh->vertexCount;
    const int B = skinMesh->boneCount;
    skinnedPositions = new Vector3[V > 0 ? V : 1];
    skinnedNormals = new Vector3[V > 0 ? V : 1];
    bonePositions = new Vector3[B > 0 ? B : 1];
    boneMatrices = new Matrix[B > 0 ? B : 1];
    // The per-frame loops' layout and scratch, made here so that frames allocate nothing.
    Layout();
    return true;
}

void Character::Release() {
    if (vertexBuffer != nullptr) vertexBuffer->Release();
    vertexBuffer = nullptr;
    delete[] skinnedPositions;
    delete[] skinnedNormals;
    delete[] bonePositions;
    delete[] boneMatrices;
    delete skinLayout;
    skinnedPositions = nullptr;
    skinnedNormals = nullptr;
    bonePositions = nullptr;
    boneMatrices = nullptr;
    skinLayout = nullptr;
}

Character::SkinLayout* Character::Layout() {
    if (skinMesh == nullptr) return nullptr;
    if (skinLayout == nullptr || skinLayout->mesh != skinMesh) {
        delete skinLayout;
        skinLayout = new SkinLayout(*skinMesh);
    }
    return skinLayout;
}

int Character::FindBone(const char* name) const {
    if (skinMesh == nullptr) return -1;
    for (int b = 0; b < skinMesh->boneCount; ++b)
        if (std::strcmp(skinMesh->bones[b].name, name) == 0) return b;
    return -1;
}

void Character::BlendTo(Animation* target) { BlendToTimed(target, kDefaultBlendMs); }

void Character::BlendToTimed(Animation* target, float ms) {
    blendTarget = target;
    blendDuration = ms;
    blendElapsed = 0.0f;
    tickFadeElapsed = 0.0f;
    blending = 1;
}

void Character::AdvanceFadeTick(float ms) {
    if (tickFadeElapsed < blendDuration) tickFadeElapsed += ms * speedFactor;
}

void Character::EndFade() {
    blending = 0;
    blendElapsed = blendDuration;
    tickFadeElapsed = blendDuration;
}

void Character::TurnTo(float degrees) { TurnToTimed(degrees, kDefaultTurnMs); }

void Character::TurnToTimed(float target, float ms) {
    if (AbsF(heading - target) > 180.0f) {
        if (heading > target)
            heading -= 360.0f;
        else
            heading += 360.0f;
    }
    targetHeading = target;
    if (!(ms > 0.0f)) {
        // No time to turn in (a zero or negative length would make the rate infinite
        // or undefined and the heading run away): take the heading at once.
        heading = target;
        turnRate = 0.0f;
        turning = 0;
        return;
    }
    turnRate = (target - heading) * speedFactor / ms;
    turning = 1;
}

void Character::FaceDirection(int f) {
    facing = f;
    Vector3 v = FacingVector(f);
    Vector2 d(v.x, v.y);
    TurnTo(d.AngleDeg());
}

void Character::UpdateTurning() {
    if (!turning) return;
    const float step = frameTimeMs * turnRate;
    heading += step;
    if (AbsF(step) >= AbsF(targetHeading - heading)) {
        heading = targetHeading;
        turning = 0;
        turnRate = 0.0f;
    }
}

bool Character::HasPlayableAnimation() const { return Playable(animation); }

Matrix Character::SampleBone(int t) const {
    const Animation* a = animation;
    const int K = a->frameCount;
    Quaternion q = kIdentityRotation;
    if (t < a->trackCount) {
        const int next = frameIndex + 1 < K ? frameIndex + 1 : 0;
        const Quaternion& q0 = a->rotations[size_t(t) * K + frameIndex];
        const Quaternion& q1 = a->rotations[size_t(t) * K + next];
        q = q0.Slerp(q1, frameFraction);
    }
    if (blending && Playable(blendTarget)) {
        const Animation* b = blendTarget;
        const Quaternion& target =
            t < b->trackCount ? b->rotations[size_t(t) * b->frameCount] : kIdentityRotation;
        q = q.Slerp(target, blendFactor);
    }
    Matrix m;
    q.ToMatrix(m);
    return m;
}

void Character::UpdateBones(int b, int p) {
    if (b == 0) {
        bonePositions[0] = Vector3();
        boneMatrices[0] = SampleBone(0);
    } else {
        Matrix m = SampleBone(b);
        for (int k = 0; k < 4; ++k)
            if (adjustBones[k] == b) m = m * boneAdjust[k];  // boneAdjust[k] x M
        boneMatrices[b] = boneMatrices[p] * m;                // M x parent
        bonePositions[b] = skinMesh->boneOffsets[b].TransformPoint(boneMatrices[p]) + bonePositions[p];
    }
    const Bone& bone = skinMesh->bones[b];
    for (int k = 0; k < bone.childCount; ++k) UpdateBones(bone.children[k], b);
}

// Each vertex is the sum over its influences of weight x (offset x bone matrix + bone
// position), as TransformPoint and the vector operators compute it, lane by lane.
void Character::SkinVertices() {
    SkinLayout* layout = Layout();
    if (layout == nullptr || skinnedPositions == nullptr) return;
    Float4* rows = layout->boneRows.data();
    const int B = int(layout->boneRows.size() / 5);
    for (int b = 0; b < B; ++b) {
        for (int r = 0; r < 4; ++r) rows[5 * b + r] = Row(boneMatrices[b], r);
        rows[5 * b + 4] = Lanes(bonePositions[b]);
    }
    const SkinLoops& loops = *layout->loops;
    const SkinLoops::Influence* in = loops.influences.data();
    const int32_t* start = loops.influenceStart.data();
    const int V = int(loops.influenceStart.size()) - 1;
    for (int i = 0; i < V; ++i) {
        Float4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = start[i]; k < start[i + 1]; ++k) {
            const Float4* m = rows + in[k].row;
            const Float4 o = in[k].offsetAndWeight;
            Float4 p = __builtin_shufflevector(o, o, 0, 0, 0, 0) * m[0] + __builtin_shufflevector(o, o, 1, 1, 1, 1) * m[1];
            p = p + __builtin_shufflevector(o, o, 2, 2, 2, 2) * m[2];
            p = p + m[3];
            p = p + m[4];
            sum = sum + p * __builtin_shufflevector(o, o, 3, 3, 3, 3);
        }
        StoreVectors(&sum, &skinnedPositions[i], 1, i == V - 1);
        layout->posed[size_t(i)] = Float4(Int4(sum) & Int4{-1, -1, -1, 0});
    }
}

// Face normals first, each face once; then every vertex adds the normals of its corners in
// face order (the order the faces would have added them in) and is normalised.
void Character::ComputeNormals() {
    SkinLayout* layout = Layout();
    if (layout == nullptr || skinnedPositions == nullptr || skinnedNormals == nullptr) return;
    for (size_t i = 0; i < layout->posed.size(); ++i) layout->posed[i] = Lanes(skinnedPositions[i]);
    NormalsFromPosed(*layout);
}

void Character::NormalsFromPosed(SkinLayout& layout) {
    // (p2 - p0) x (p1 - p0) of four faces, lane by lane as Vector3::Cross computes it,
    // then normalised with one face per lane.
    const Float4* p = layout.posed.data();
    const SkinLoops& loops = *layout.loops;
    const int32_t* corner = loops.faceCorners.data();
    Float4* faceNormals = layout.faceNormals.data();
    const int F = int(loops.faceCorners.size() / 3);
    for (int f = 0; f < F; f += 4) {
        for (int j = 0; j < 4; ++j, corner += 3) {
            const Float4 a = p[corner[2]] - p[corner[0]], b = p[corner[1]] - p[corner[0]];
            faceNormals[f + j] = __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
                                 __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
        }
        Float4 x, y, z;
        FromRecords(faceNormals + f, x, y, z);
        Normalize4(x, y, z);
        ToRecords(x, y, z, faceNormals + f);
    }
    // Each vertex adds its corners' normals in face order, as the faces would have added
    // them one by one, four vertices side by side; then the four are normalised.
    const int32_t* rows = loops.groupStart.data();
    const int32_t* faces = loops.groupFaces.data();
    const int V = int(loops.influenceStart.size()) - 1;
    for (int i = 0, g = 0; i < V; i += 4, ++g) {
        Float4 sums[4] = {};
        const int count = V - i < 4 ? V - i : 4;
        for (const int32_t *k = faces + 4 * rows[g], *end = faces + 4 * rows[g + 1]; k < end; k += 4) {
            sums[0] = sums[0] + faceNormals[k[0]];
            sums[1] = sums[1] + faceNormals[k[1]];
            sums[2] = sums[2] + faceNormals[k[2]];
            sums[3] = sums[3] + faceNormals[k[3]];
        }
        Float4 x, y, z;
        FromRecords(sums, x, y, z);
        Normalize4(x, y, z);
        ToRecords(x, y, z, sums);
        StoreVectors(sums, &skinnedNormals[i], count, i + count == V);
    }
}

void Character::WriteVertexBuffer() {
    if (vertexBuffer == nullptr) return;
    BYTE* dst = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &dst, 0)) || dst == nullptr) return;
    LitTexVertex* v = reinterpret_cast<LitTexVertex*>(dst);
    for (int r = 0; r < renderVertexCount; ++r) {
        const int s = renderToSkin[r];
        v[r].position = skinnedPositions[s];
        v[r].normal = skinnedNormals[s];
    }
    vertexBuffer->Unlock();
}

void Character::Update() {
    const float dt = frameTimeMs * speedFactor;
    culled = !viewFrustum.ContainsSphere(position.x, position.y, position.z + height / 2.0f, height / 2.0f);
    if (culled) return;
    UpdateTurning();

    if (blending && blendElapsed >= blendDuration) {
        clock = blendElapsed - blendDuration;
        animation = blendTarget;
        blending = 0;
    } else if (blending) {
        blendElapsed += dt;
        blendFactor = blendElapsed / blendDuration;
    }

    Vector3 root;
    if (HasPlayableAnimation() && skinMesh != nullptr && boneMatrices != nullptr) {
        const Animation* a = animation;
        const float length = float(a->frameCount) * float(a->frameTime);
        clock += dt;
        if (clock >= length) clock -= length;
        // A step longer than a whole loop, or a negative clock, must still land on a key.
        if (!(clock >= 0.0f && clock < length)) {
            clock = std::fmod(clock, length);
            if (!(clock >= 0.0f && clock < length)) clock = 0.0f;
        }
        frameIndex = int(clock) / a->frameTime;
        if (frameIndex >= a->frameCount) frameIndex = a->frameCount - 1;
        frameFraction = clock / float(a->frameTime) - float(frameIndex);

        UpdateBones(0, 0);
        SkinVertices();

        const int next = frameIndex + 1 < a->frameCount ? frameIndex + 1 : 0;
        root = a->rootPath[frameIndex].Lerp(a->rootPath[next], frameFraction);
        if (blending && Playable(blendTarget))
            root = root * (1.0f - blendFactor) + blendTarget->rootPath[0] * blendFactor;
    }

    worldMatrix.SetIdentity();
    drawPosition = position + velocity * tickFraction;
    drawHeading = heading;
    worldMatrix.Translate(drawPosition);
    worldMatrix.RotateZ(drawHeading);
    worldMatrix.Translate(root + rootOffset);

    if (HasPlayableAnimation() && skinMesh != nullptr && boneMatrices != nullptr) {
        if (skinLayout != nullptr && skinnedNormals != nullptr) NormalsFromPosed(*skinLayout);
        WriteVertexBuffer();
    }
}

void Character::Render() {
    if (culled || skinMesh == nullptr || vertexBuffer == nullptr) return;
    Matrix m = worldMatrix * modelMatrix;  // modelMatrix x worldMatrix
    SetWorldTransform(&m);
    BindTexture(shadowPassActive ? nullptr : texture);
    if (d3dDevice == nullptr || skinMesh->indexBuffer == nullptr) return;
    d3dDevice->SetStreamSource(0, vertexBuffer, kVertexStride);
    d3dDevice->SetVertexShader(kVertexFormat);
    d3dDevice->SetIndices(skinMesh->indexBuffer, 0);
    d3dDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(renderVertexCount), 0, UINT(skinMesh->faceCount));
    triangleCount += skinMesh->faceCount;
}
