#include <cstring>

#include "core/app/app.h"
#include "platform/system/directory.h"

namespace {
const char* const kDataFolder = "/Data/";
}  // namespace

bool InitStartDirectories() {
    const std::size_t suffix = std::strlen(kDataFolder);
    char start[kPathBufferSize];
    std::uint32_t n = GetCurrentDirectoryA(sizeof start, start);
    // Too long for the buffers (or unreadable): refuse rather than cut the path.
    if (n == 0 || n >= sizeof start || n + suffix >= sizeof dataDirectory) return false;
    std::memcpy(startDirectory, start, n + 1);
    std::memcpy(dataDirectory, start, n);
    std::memcpy(dataDirectory + n, kDataFolder, suffix + 1);
    return true;
}
