/*
 * Reads and changes the process's current directory through the POSIX calls, keeping the
 * Windows-style size and separator rules.
 */
#include "platform/system/directory.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

std::uint32_t GetCurrentDirectoryA(std::uint32_t size, char* buffer) {
    std::vector<char> path(PATH_MAX + 1);
    while (!getcwd(path.data(), path.size())) {
        if (errno != ERANGE || path.size() > (1u << 20)) return 0;
        path.resize(path.size() * 2);
    }
    std::size_t length = std::strlen(path.data());
    // For "/home" a size of 6 succeeds and returns 5; a size of 5 returns 6, the room needed.
    if (!buffer || length + 1 > size) return std::uint32_t(length + 1);
    std::memcpy(buffer, path.data(), length + 1);
    return std::uint32_t(length);
}

bool SetCurrentDirectoryA(const char* path) {
    if (!path || !*path) return false;
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    return chdir(p.c_str()) == 0;
}
