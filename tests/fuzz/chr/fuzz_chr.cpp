// Feeds arbitrary bytes to the ".chr" name reader: accepted names are terminated
// within their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/assets/character.h"
#include "core/assets/chr_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char skin[chr_format::kSkinNameSize];
    char texture[chr_format::kMaxTextureName + 1];
    if (ReadChrNames(data, size, skin, texture, sizeof texture)) {
        if (std::strlen(skin) >= sizeof skin || std::strlen(texture) >= sizeof texture) __builtin_trap();
    }
    return 0;
}
