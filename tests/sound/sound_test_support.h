#pragma once

#include <cstdint>
#include <vector>

// The bytes the stand-in file cache returns for the program resource "Music" 106.
extern std::vector<uint8_t> testMusicResource;

// The settings' volumes (defined by the stand-ins).
extern int musicVolume;
extern int sfxVolume;
