#include "world/level/catalogue.h"

#include <cstdio>
#include <cstring>

#include "core/input/input.h"
#include "core/resources/file_cache.h"
#include "core/resources/keyvalue.h"
#include "core/resources/texture_cache.h"
#include "platform/system/files.h"
#include "world/level/level_text.h"

LevelPack levelCatalogue[kMaxPacks];
int packCount = 0;
DemoReplay demoReplays[kMaxDemoReplays];
int demoReplayCount = 0;

namespace {

LevelSlot staging[kMaxPacks][kMaxLevelsPerPack];

void LoadRequired(const char* name, void*) { fileCache.Load(name, nullptr, true); }
void LoadArchive(const char* name, void*) { fileCache.LoadArchive(name); }

bool EndsWith(const char* name, const char* tail) {
    size_t n = std::strlen(name), t = std::strlen(tail);
    return n >= t && std::strcmp(name + n - t, tail) == 0;
}

// A level file is any entry whose name holds ".LEV", but never one of the other kinds the
// levels folder holds: taking an archive, a recording or a picture for a level would
// overwrite its last byte.
bool IsLevelEntry(const char* name) {
    return std::strstr(name, ".LEV") && !EndsWith(name, ".DAT") && !EndsWith(name, ".REC") && !EndsWith(name, ".JPG");
}

void CopyName(char* out, const char* value, int capacity) {
    std::snprintf(out, static_cast<size_t>(capacity), "%s", value);
}

}  // namespace

void ScanLevelsFolder() {
    char saved[4096];
    if (!GetWorkingFolder(saved, sizeof saved)) return;
    // Without a levels folder nothing is scanned: the Data folder's own archives must
    // never be taken for level packs.
    if (!EnterFolder("levels")) return;
    ForEachFileWithExtension(".rec", LoadRequired, nullptr);
    ForEachFileWithExtension(".dat", LoadArchive, nullptr);
    ForEachFileWithExtension(".lev", LoadRequired, nullptr);
    ForEachFileWithExtension(".jpg", LoadRequired, nullptr);
    EnterFolder(saved);
}

bool InsertLevelSlot(LevelSlot slots[kMaxLevelsPerPack], const LevelSlot& level) {
    for (int i = 0; i < kMaxLevelsPerPack; ++i) {
        if (!slots[i].levelText) {
            slots[i] = level;
            return true;
        }
        if (slots[i].difficulty > level.difficulty) {
            for (int j = kMaxLevelsPerPack - 1; j > i; --j) slots[j] = slots[j - 1];
            slots[i] = level;
            return true;
        }
    }
    return false;
}

void BuildLevelPacks() {
    for (auto& pack : staging)
        for (LevelSlot& slot : pack) slot = LevelSlot();
    char saved[4096];
    bool haveSaved = GetWorkingFolder(saved, sizeof saved);
    bool inLevels = EnterFolder("levels");

    // The level entries first: loading previews adds (and may release) cache entries.
    FileEntry* levels[FileCache::kMaxEntries];
    int levelCount = 0;
    for (int i = 0; i < fileCache.count; ++i)
        if (IsLevelEntry(fileCache.entries[i]->name)) levels[levelCount++] = fileCache.entries[i];

    for (int i = 0; i < levelCount; ++i) {
        FileEntry* e = levels[i];
        if (e->size <= 0) continue;  // an empty file holds no level
        char base[64];
        size_t baseLength = std::strcspn(e->name, ".");
        if (baseLength > sizeof base - 1) baseLength = sizeof base - 1;
        std::memcpy(base, e->name, baseLength);
        base[baseLength] = 0;
        char previewName[80];
        std::snprintf(previewName, sizeof previewName, "%s.jpg", base);

        e->data[e->size - 1] = 0;
        const char* text = reinterpret_cast<const char*>(e->data);
        // A text the loader would refuse is left out like an empty file, so a chosen level
        // always loads.
        if (!CheckLevelText(text, e->size, true)) continue;
        int pack = GetIntValue(text, "numpack=");
        if (pack < 0 || pack >= kMaxPacks) continue;
        char levelId[64], levelName[64];
        GetTextValue(levelId, text, "levelid=");
        GetTextValue(levelName, text, "name=");

        LevelSlot slot;
        slot.difficulty = GetIntValue(text, "difficulty=");
        slot.levelText = reinterpret_cast<char*>(e->data);
        // The id names the level's recording file, so only a plain name is taken.
        CopyName(slot.id, levelId[0] && IsPlainLevelId(levelId) ? levelId : base, sizeof slot.id);
        CopyName(slot.name, levelName[0] ? levelName : slot.id, sizeof slot.name);
        slot.preview = textureCache.LoadEx(previewName, false);
        if (!slot.preview) slot.preview = textureCache.LoadEx("rumo.jpg", false);
        InsertLevelSlot(staging[pack], slot);
    }

    for (LevelPack& pack : levelCatalogue) pack = LevelPack();
    packCount = 0;
    for (int p = 0; p < kMaxPacks; ++p) {
        LevelPack& pack = levelCatalogue[p];
        int n = 0;
        while (n < kMaxLevelsPerPack && staging[p][n].levelText) {
            const LevelSlot& s = staging[p][n];
            pack.levelText[n] = s.levelText;
            pack.preview[n] = s.preview;
            CopyName(pack.id[n], s.id, sizeof pack.id[n]);
            CopyName(pack.name[n], s.name, sizeof pack.name[n]);
            ToUpperInPlace(pack.name[n]);
            ++n;
        }
        pack.levelCount = n;
        if (n == 0) break;  // later packs stay empty
        ++packCount;
    }

    TextureEntry* download = textureCache.LoadEx("download.jpg", true);
    for (LevelPack& pack : levelCatalogue)
        for (TextureEntry*& preview : pack.preview)
            if (!preview) preview = download;

    demoReplayCount = 0;
    for (int p = 0; p < packCount; ++p) {
        for (int l = 0; l < levelCatalogue[p].levelCount; ++l) {
            char recording[80];
            std::snprintf(recording, sizeof recording, "%s.rec", levelCatalogue[p].id[l]);
            if (demoReplayCount < kMaxDemoReplays && fileCache.Find(recording)) {
                demoReplays[demoReplayCount].pack = p;
                demoReplays[demoReplayCount].level = l;
                ++demoReplayCount;
            }
        }
    }

    if (inLevels && haveSaved) EnterFolder(saved);
}
