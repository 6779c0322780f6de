/*
 * Maps each value to one file directly inside a single per-user folder. Reading and writing both
 * get that folder from KeyFolder, which ignores the subkey, so equal value names under different
 * subkeys share one file. A read reports its outcome only through size, while a write first
 * creates the folder chain and then hands the bytes to WriteWholeFile.
 */
#include "platform/system/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/files.h"

namespace {

// <config>/rumo-and-glorbs; empty when no configuration folder is known.
std::string KeyFolder(const char* subkey) {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; an empty or relative one falls through to HOME.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return std::string();
        base = std::string(home) + "/.config";
    }
    // The program keeps one key, so the key names no folder of its own.
    (void)subkey;
    std::string folder = base + "/rumo-and-glorbs";
    return folder;
}

// Creates each prefix that ends before a slash or at the full length: "/a/b" makes "/a", then
// "/a/b". Starting at 1 skips the empty prefix before the leading slash.
bool MakeFolders(const std::string& folder) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            std::string part = folder.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

void ReadRegistryBinary(const char* subkey, const char* valueName, void* buffer, int* size) {
    std::string folder = KeyFolder(subkey);
    int expected = *size;
    *size = 0;
    if (folder.empty() || expected <= 0) return;
    std::string path = folder + "/" + valueName;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    // One byte more than expected shows a value of another size.
    unsigned char* tmp = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(expected) + 1));
    size_t n = tmp ? std::fread(tmp, 1, static_cast<size_t>(expected) + 1, f) : 0;
    std::fclose(f);
    if (tmp && n == static_cast<size_t>(expected)) {
        std::memcpy(buffer, tmp, n);
        *size = expected;
    }
    std::free(tmp);
}

bool WriteRegistryBinary(const char* subkey, const char* valueName, const void* data, int size) {
    std::string folder = KeyFolder(subkey);
    if (folder.empty() || !MakeFolders(folder)) return false;
    std::string path = folder + "/" + valueName;
    return WriteWholeFile(path.c_str(), data, size);
}
