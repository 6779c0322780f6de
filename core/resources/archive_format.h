// The layout of a ".dat" archive, shared by the game's reader (the file cache) and the
// content tool's writer.
//
// An archive is nothing but members, one after the other, little-endian, with no header,
// count or end marker:
//   name  n + 1 bytes   the member name, 1 to 63 characters, then a zero byte
//   size  4 bytes       uint32, the length of the data
//   data  size bytes    the member's bytes, scrambled with the member's name
// Data byte i is XORed with byte (i mod n) of the name as stored (its own case); the same
// operation scrambles and unscrambles. The last member's data ends at the file's last byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/resources/little_endian.h"

namespace archive {

inline constexpr int kMaxNameLength = 63;  // characters, without the zero byte

// One member as found by ReadMember: offsets into the archive's bytes.
struct Member {
    std::size_t nameOffset = 0;  // the member's zero-terminated name
    int nameLength = 0;          // 1 .. kMaxNameLength
    std::size_t dataOffset = 0;  // the member's data
    std::uint32_t size = 0;      // length of the data
    std::size_t next = 0;        // offset of the byte after the data
};

// XORs data with the repeated name (nameLength > 0). Scrambles and unscrambles.
inline void Scramble(std::uint8_t* data, std::size_t size, const char* name, int nameLength) {
    for (std::size_t i = 0; i < size; ++i) data[i] ^= static_cast<std::uint8_t>(name[i % nameLength]);
}

// Reads the member header at offset of an archive of length bytes. False when the member
// is malformed: its name is empty, longer than kMaxNameLength or not terminated, or its
// header or data runs past the end. Nothing outside [bytes, bytes + length) is read.
inline bool ReadMember(const std::uint8_t* bytes, std::size_t length, std::size_t offset, Member* out) {
    if (offset >= length) return false;
    std::size_t n = 0;
    while (offset + n < length && bytes[offset + n] != 0) {
        if (++n > static_cast<std::size_t>(kMaxNameLength)) return false;
    }
    if (n == 0 || offset + n >= length) return false;  // empty or unterminated name
    std::size_t sizeAt = offset + n + 1;
    if (length - sizeAt < 4) return false;
    std::uint32_t size = little_endian::ReadU32(bytes + sizeAt);
    std::size_t dataAt = sizeAt + 4;
    if (size > length - dataAt) return false;
    out->nameOffset = offset;
    out->nameLength = static_cast<int>(n);
    out->dataOffset = dataAt;
    out->size = size;
    out->next = dataAt + size;
    return true;
}

}  // namespace archive
