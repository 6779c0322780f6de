// Stand-ins for the few shell, settings and file-cache values the sound module
// reads, so that its tests link without the rest of the game.
#include <cstring>
#include <vector>

#include "core/app/app.h"
#include "core/resources/file_cache.h"
#include "tests/sound/sound_test_support.h"

HWND mainWindow = nullptr;
float frameTimeMs = 0.0f;
int musicVolume = 100;
int sfxVolume = 100;

std::vector<uint8_t> testMusicResource;

FileCache fileCache;
FileCache::~FileCache() {}

unsigned char* FileCache::LoadResource(int id, const char* type, int* size) {
    if (id != 106 || std::strcmp(type, "Music") != 0 || testMusicResource.empty()) {
        *size = 0;
        return nullptr;
    }
    *size = static_cast<int>(testMusicResource.size());
    return testMusicResource.data();
}
