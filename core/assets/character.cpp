#include "core/assets/character.h"

#include <cmath>
#include <cstring>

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

}  // namespace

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
    return true;
}

void Character::Release() {
    if (vertexBuffer != nullptr) vertexBuffer->Release();
    vertexBuffer = nullptr;
    delete[] skinnedPositions;
    delete[] skinnedNormals;
    delete[] bonePositions;
    delete[] boneMatrices;
    skinnedPositions = nullptr;
    skinnedNormals = nullptr;
    bonePositions = nullptr;
    boneMatrices = nullptr;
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

void Character::SkinVertices() {
    const int V = skinMesh->vertexCount;
    for (int i = 0; i < V; ++i) {
        Vector3 sum;
        const SkinVertex& sv = skinMesh->skinVertices[i];
        for (const SkinInfluence& in : sv.influences) {
            if (in.weight == 0.0f) continue;
            sum += (in.offset.TransformPoint(boneMatrices[in.bone]) + bonePositions[in.bone]) * in.weight;
        }
        skinnedPositions[i] = sum;
    }
}

void Character::ComputeNormals() {
    const int V = skinMesh->vertexCount;
    for (int i = 0; i < V; ++i) skinnedNormals[i] = Vector3();
    const int32_t* idx = skinMesh->indices;
    for (int f = 0; f < skinMesh->faceCount; ++f) {
        const int i0 = idx[3 * f], i1 = idx[3 * f + 1], i2 = idx[3 * f + 2];
        const Vector3& p0 = skinnedPositions[i0];
        Vector3 n = (skinnedPositions[i2] - p0).Cross(skinnedPositions[i1] - p0);
        n.Normalize();
        skinnedNormals[i0] += n;
        skinnedNormals[i1] += n;
        skinnedNormals[i2] += n;
    }
    for (int i = 0; i < V; ++i) skinnedNormals[i].Normalize();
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
        ComputeNormals();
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
