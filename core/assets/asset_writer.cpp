/*
 * Lays out animation, skin mesh and character files in a buffer the caller provides. The writers
 * do not check its room, so size it first with the matching size function. Each Put helper returns
 * the position after what it wrote, which lets calls be chained and makes p - out the byte count.
 */
#include "core/assets/asset_writer.h"

#include <cstring>

#include "core/assets/anm_format.h"
#include "core/assets/chr_format.h"
#include "core/assets/skin_format.h"

namespace {

// memcpy allows p to be unaligned; the bytes keep the machine's own order.
unsigned char* PutInt(unsigned char* p, int32_t v) {
    std::memcpy(p, &v, 4);
    return p + 4;
}

unsigned char* PutFloat(unsigned char* p, float v) {
    std::memcpy(p, &v, 4);
    return p + 4;
}

unsigned char* PutVector(unsigned char* p, const Vector3& v) { return PutFloat(PutFloat(PutFloat(p, v.x), v.y), v.z); }

}  // namespace

size_t AnimationFileSize(int tracks, int frames) {
    return size_t(anm_format::FileSize(uint64_t(tracks), uint64_t(frames)));
}

size_t WriteAnimationFile(unsigned char* out, int tracks, int frameTime, int frames, const Vector3* rootPath,
                          const Vector3* angles) {
    // The innermost call writes first, giving track count, frame time, frame count.
    unsigned char* p = PutInt(PutInt(PutInt(out, tracks), frameTime), frames);
    for (int k = 0; k < frames; ++k) p = PutVector(p, rootPath[k]);
    // Angles are track-major: with 10 frames, track 2 at key frame 3 is element 23.
    for (size_t e = 0; e < size_t(tracks) * size_t(frames); ++e) p = PutVector(p, angles[e]);
    return size_t(p - out);
}

size_t SkinMeshFileSize(int vertices, int bones, int faces) {
    return size_t(skin_format::FileSize(uint64_t(vertices), uint64_t(bones), uint64_t(faces)));
}

size_t WriteSkinMeshFile(unsigned char* out, const Vector3* boneOffsets, const Bone* bones, int boneCount,
                         const SkinVertex* vertices, int vertexCount, const int32_t* corners,
                         const Vector2* cornerUvs, int faceCount) {
    unsigned char* p = PutInt(PutInt(out, vertexCount), boneCount);
    for (int b = 0; b < boneCount; ++b) p = PutVector(p, boneOffsets[b]);
    for (int i = 0; i < vertexCount; ++i)
        for (const SkinInfluence& in : vertices[i].influences) p = PutVector(PutInt(PutFloat(p, in.weight), in.bone), in.offset);
    for (int b = 0; b < boneCount; ++b) {
        p = PutInt(p, bones[b].childCount);
        // All child slots are written whatever childCount says, so bone records have one fixed
        // size.
        for (int k = 0; k < skin_format::kMaxChildren; ++k) p = PutInt(p, bones[b].children[k]);
        std::memcpy(p, bones[b].name, skin_format::kBoneNameSize);
        // Ends the name even when it fills the field, at the cost of its last character.
        p[skin_format::kBoneNameSize - 1] = 0;
        p += skin_format::kBoneNameSize;
    }
    p = PutInt(p, faceCount);
    for (int c = 0; c < 3 * faceCount; ++c) p = PutInt(p, corners[c]);
    // Texture coordinates belong to face corners, not vertices, so faces sharing a vertex can map
    // it differently.
    for (int c = 0; c < 3 * faceCount; ++c) p = PutFloat(PutFloat(p, cornerUvs[c].x), cornerUvs[c].y);
    return size_t(p - out);
}

size_t CharacterFileSize(const char* textureName) {
    return chr_format::kTextureNameOffset + std::strlen(textureName) + 1;
}

size_t WriteCharacterFile(unsigned char* out, const char* skinMeshName, const char* textureName) {
    const size_t skin = std::strlen(skinMeshName);
    // The name needs room for its closing zero. A return of 0 means nothing was written.
    if (skin >= chr_format::kSkinNameSize) return 0;
    std::memset(out, 0, chr_format::kSkinNameSize);
    std::memcpy(out, skinMeshName, skin);
    const size_t texture = std::strlen(textureName);
    std::memcpy(out + chr_format::kTextureNameOffset, textureName, texture + 1);
    return chr_format::kTextureNameOffset + texture + 1;
}
