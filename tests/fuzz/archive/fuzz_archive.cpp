// Feeds arbitrary bytes to the archive walk: every member it accepts must lie inside the
// archive, and nothing may be read or written outside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/resources/file_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    static FileCache cache;
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    cache.AddArchive("fuzz.dat", bytes, static_cast<int>(size));
    for (int i = 1; i < cache.Count(); ++i) {
        const FileEntry* e = cache.entries[i];
        if (e->data < bytes || e->data + e->size > bytes + size) std::abort();
        // Touch every byte, so that ASan sees any member reaching outside.
        volatile unsigned char sink = 0;
        for (int k = 0; k < e->size; ++k) sink = sink ^ e->data[k];
        (void)sink;
        if (!cache.Find(e->name)) std::abort();
    }
    char* text = cache.LoadText("fuzz.dat", nullptr, false);
    if (!text) std::abort();
    cache.FreeAll();
    return 0;
}
