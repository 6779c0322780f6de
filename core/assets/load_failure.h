// The fatal loading error of the asset readers: a file that is missing, malformed or
// does not fit its cache stops the program the way a missing required file does.
#pragma once

#include <cstddef>

#include "core/resources/file_cache.h"

// Shows "Can't load <name>...\nProgram will now stop." with the caption "Loading Error"
// and ends the process with exit code 1.
[[noreturn]] void FailAssetLoad(const char* name);

// Loads the file at `path`, hands its bytes to parse(item, bytes, size) and gives the file
// back. A failed parse (a missing file gives the parser no bytes) is the loading error.
template <class T, class Parse>
void ParseFileOrFail(T* item, const char* path, Parse parse) {
    int size = 0;
    unsigned char* bytes = fileCache.Load(path, &size, true);
    const bool ok = parse(item, bytes, size > 0 ? size_t(size) : 0);
    fileCache.Release(bytes);
    if (!ok) FailAssetLoad(path);
}
