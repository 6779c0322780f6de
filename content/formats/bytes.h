// Little-endian numbers appended to a file being written (the layouts the game reads).
#pragma once

#include <cstdint>
#include <cstring>

#include "content/tool/registry.h"

namespace content {

inline void PutU16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v & 0xFF));
    b.push_back(std::uint8_t((v >> 8) & 0xFF));
}

inline void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

inline void PutI32(Bytes& b, std::int32_t v) { PutU32(b, std::uint32_t(v)); }

inline void PutF32(Bytes& b, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(b, bits);
}

}  // namespace content
