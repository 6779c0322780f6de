// The level catalogue: every level file the levels folder holds at start-up, loose or in
// pack archives, sorted into at most 16 packs of at most 24 levels by difficulty, with
// their names, ids, preview pictures, and the list of levels that have a recording.
#pragma once

#include "core/resources/settings.h"

struct TextureEntry;

// The staging record of one level while the packs are sorted.
struct LevelSlot {
    int difficulty = 0;
    char* levelText = nullptr;  // null: empty slot
    TextureEntry* preview = nullptr;
    char id[64] = {};
    char name[64] = {};
};

struct LevelPack {
    char* levelText[kMaxLevelsPerPack] = {};  // zero-terminated, owned by the file cache
    char id[kMaxLevelsPerPack][64] = {};
    char name[kMaxLevelsPerPack][64] = {};    // upper-cased
    TextureEntry* preview[kMaxLevelsPerPack] = {};  // "download.jpg" where no level is
    int levelCount = 0;
};

struct DemoReplay {
    int pack = 0;
    int level = 0;
};

inline constexpr int kMaxDemoReplays = 16;

extern LevelPack levelCatalogue[kMaxPacks];
extern int packCount;  // packs from 0 up to the first empty one
extern DemoReplay demoReplays[kMaxDemoReplays];
extern int demoReplayCount;

// Loads the levels folder's files into the file cache under their bare names: every
// "*.rec", then every "*.dat" archive, then every "*.lev", then every "*.jpg" (extensions
// matched without regard to case, each kind in name order). Skipped when the folder cannot
// be entered.
void ScanLevelsFolder();
// Builds levelCatalogue, packCount and the demo list from the file cache.
void BuildLevelPacks();

// Files one level into a pack's staging slots, stable by difficulty: false when the pack
// is full and every level in it is no harder (the level is left out).
bool InsertLevelSlot(LevelSlot slots[kMaxLevelsPerPack], const LevelSlot& level);
