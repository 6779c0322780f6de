/*
 * Packs named byte blocks into one archive, checking every member in a first pass before a second
 * pass appends anything, so a bad last member cannot leave half an archive behind.
 */
#include "content/archive/archive_writer.h"

#include <cstring>
#include <limits>

#include "core/resources/archive_format.h"

namespace content {

bool BuildArchive(const std::vector<ArchiveMemberBytes>& members, std::vector<std::uint8_t>* out, std::string* error) {
    for (const ArchiveMemberBytes& m : members) {
        if (m.name.empty() || m.name.size() > static_cast<size_t>(archive::kMaxNameLength) ||
            m.name.find('\0') != std::string::npos) {
            if (error) *error = "bad archive member name \"" + m.name + "\"";
            return false;
        }
        // This limit makes the cast to 32 bits below lossless.
        if (m.bytes->size() > std::numeric_limits<std::uint32_t>::max()) {
            if (error) *error = "archive member too large: " + m.name;
            return false;
        }
    }
    for (const ArchiveMemberBytes& m : members) {
        out->insert(out->end(), m.name.begin(), m.name.end());
        out->push_back(0);
        std::uint32_t size = static_cast<std::uint32_t>(m.bytes->size());
        // Low byte first on any host: size 0x1234 is written as 34 12 00 00.
        for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(size >> (8 * i)));
        // An offset, not a pointer, because the insert may reallocate the buffer. Scrambling
        // starts here, so name and size stay plain.
        size_t at = out->size();
        out->insert(out->end(), m.bytes->begin(), m.bytes->end());
        archive::Scramble(out->data() + at, size, m.name.data(), static_cast<int>(m.name.size()));
    }
    return true;
}

}  // namespace content
