// Layout of the skin-mesh file (named by a ".chr"), shared by the reader and the
// content tool.
//
// Little-endian, packed, V skin vertices, B bones, F triangles:
//   0                    int32 V
//   4                    int32 B
//   8                    B x 3 float32   bone offsets (position relative to the parent)
//   8+12B                V x 60 bytes    skin vertices
//   8+12B+60V            B x 56 bytes    bones
//   8+68B+60V            int32 F
//   12+68B+60V           F x 3 int32     skin-vertex index of each corner
//   12+68B+60V+12F       F x 3 x 2 float32  (u, v) of each corner
// The file is 12 + 68 B + 60 V + 36 F bytes long.
//
// Skin vertex (60 bytes): three influences of {float32 weight; int32 bone;
// float32 x, y, z}, the offset being the vertex in that bone's frame. A weight of
// exactly 0 marks an unused influence (its bone is then not looked at).
//
// Bone (56 bytes): int32 childCount; int32 children[5]; char name[32]
// (zero-terminated). Bone 0 is the root.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skin_format {

constexpr size_t kVertexCountOffset = 0;
constexpr size_t kBoneCountOffset = 4;
constexpr size_t kBoneOffsetsOffset = 8;
constexpr size_t kBoneOffsetSize = 12;

constexpr int kInfluences = 3;
constexpr size_t kInfluenceSize = 20;  // weight, bone, x, y, z
constexpr size_t kSkinVertexSize = 60;

constexpr int kMaxChildren = 5;
constexpr size_t kBoneNameSize = 32;
constexpr size_t kBoneSize = 56;  // childCount, children[5], name[32]
constexpr size_t kBoneChildCountOffset = 0;
constexpr size_t kBoneChildrenOffset = 4;
constexpr size_t kBoneNameOffset = 24;

constexpr size_t kCornerIndexSize = 4;
constexpr size_t kCornerUvSize = 8;

// Bounds the reader accepts; anything outside is a malformed file. Render vertices
// are addressed by 16-bit indices, so at most 65536 of them.
constexpr int32_t kMaxBones = 1024;
constexpr int32_t kMaxVertices = 65536;
constexpr int32_t kMaxFaces = 1 << 20;
constexpr int32_t kMaxRenderVertices = 65536;

constexpr uint64_t FaceCountOffset(uint64_t vertices, uint64_t bones) {
    return 8 + 68 * bones + 60 * vertices;
}
constexpr uint64_t FileSize(uint64_t vertices, uint64_t bones, uint64_t faces) {
    return 12 + 68 * bones + 60 * vertices + 36 * faces;
}

}  // namespace skin_format
