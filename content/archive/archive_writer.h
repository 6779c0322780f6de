// Writes ".dat" archives in the game's format (core/resources/archive_format.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct ArchiveMemberBytes {
    std::string name;  // 1 to 63 characters, no zero byte
    const std::vector<std::uint8_t>* bytes;
};

// Appends the members, scrambled, to out. False (out unchanged, error set) when a name is
// empty, too long or holds a zero byte, or a member is too large for its size field.
bool BuildArchive(const std::vector<ArchiveMemberBytes>& members, std::vector<std::uint8_t>* out, std::string* error);

}  // namespace content
