// Layout of the ".chr" character file, shared by the reader and the content tool.
//
//   0    32 bytes  skin-mesh file name, zero-terminated (at most 31 characters)
//   32   ...       texture file name, zero-terminated
// Nothing else in the file is read.
#pragma once

#include <cstddef>

namespace chr_format {

constexpr size_t kSkinNameOffset = 0;
constexpr size_t kSkinNameSize = 32;
constexpr size_t kTextureNameOffset = 32;
constexpr size_t kMaxTextureName = 127;  // what a texture entry's name holds

}  // namespace chr_format
