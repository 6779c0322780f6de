// Writers of the animation, skin-mesh and character files, for the content tool: each
// fills a caller's buffer of exactly the size its Size function gives, in the layout
// the readers read (anm_format.h, skin_format.h, chr_format.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/assets/skin_mesh.h"
#include "core/math/math.h"

// rootPath: frames vectors; angles: tracks x frames Euler triples (radians), track-major.
size_t AnimationFileSize(int tracks, int frames);
size_t WriteAnimationFile(unsigned char* out, int tracks, int frameTime, int frames, const Vector3* rootPath,
                          const Vector3* angles);

// corners: 3 per face, skin-vertex indices; cornerUvs: one (u, v) per corner, as stored
// (the reader flips v).
size_t SkinMeshFileSize(int vertices, int bones, int faces);
size_t WriteSkinMeshFile(unsigned char* out, const Vector3* boneOffsets, const Bone* bones, int boneCount,
                         const SkinVertex* vertices, int vertexCount, const int32_t* corners,
                         const Vector2* cornerUvs, int faceCount);

// 0 when the skin-mesh name does not fit its 31 characters.
size_t CharacterFileSize(const char* textureName);
size_t WriteCharacterFile(unsigned char* out, const char* skinMeshName, const char* textureName);
