// What the loader's tests, its fuzz target and its benchmark share: the null device, an
// empty model template for every model the map can name (so no model file is read), a
// level text put into the catalogue, and makers and monster pools that record what the
// loader asked of them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/assets/geom_object.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "platform/d3d8/d3d8.h"
#include "world/creatures/creature.h"
#include "world/level/catalogue.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace level_test {

// Every model name the map characters, runs and posts can ask for.
inline std::vector<std::string> LevelModelNames() {
    std::vector<std::string> names = {
        "kust01", "metalbox", "stone01", "stone01a", "stone02", "stone02a", "stone03", "stone03a", "tablo",
        "strelka", "buket", "flower", "grass1", "palm1", "palm2", "kirpich_base_opt", "kirpich_base",
        "kirpich_bashnya", "paling_stolb", "reshetka", "reshetka_bok", "vorota", "zamok", "lazer", "bottom0",
        "exit", "key", "bonus_ananas", "batareyka", "bonus_nevidimka", "bomb2", "bonus_clock", "bonus_life025",
        "bonus_life05", "bonus_life", "bochka", "mirror", "box"};
    auto numbered = [&](const char* pattern, int count) {
        for (int i = 1; i <= count; ++i) {
            char name[48];
            std::snprintf(name, sizeof name, pattern, i);
            names.push_back(name);
        }
    };
    numbered("oduvan%i", 2);
    numbered("paporotnik%i", 2);
    numbered("penek%i", 3);
    numbered("tree%i", 2);
    numbered("tree%idry", 2);
    numbered("paling0%i", 2);
    numbered("paling0%i_bok", 2);
    numbered("zabor0%i", 4);
    numbered("zabor0%i_bok", 4);
    numbered("bottom%i", 3);
    numbered("bottom%ia", 3);
    for (std::string& n : names) n += ".cgo";
    return names;
}

// Empty templates (no meshes, so no shadows) for every level model not yet in the library.
inline void AddEmptyTemplates() {
    for (const std::string& name : LevelModelNames())
        if (geomObjectLibrary.Find(name.c_str()) == nullptr) geomObjectLibrary.Create(name.c_str());
}

// The null device, made once per process.
inline bool UseNullDevice() {
    static bool ready = false;
    if (!ready) {
        InitMathTables();
        SelectD3D8Backend(D3D8Backend::Null);
        ResetNullD3D8Settings();
        ready = InitDirect3D();
    }
    return ready;
}

// What a maker was handed, and the object it made.
struct Made {
    LevelObject* object;
    int objectClass;
    LevelPlacement placement;
};

inline std::vector<Made>& MadeObjects() {
    static std::vector<Made> made;
    return made;
}

template <int Class>
LevelObject* RecordingMaker(const LevelPlacement& placement) {
    LevelObject* object = new LevelObject;
    MadeObjects().push_back({object, Class, placement});
    return object;
}

inline void InstallRecordingMakers() {
    levelObjectMakers[LevelClassLaser] = RecordingMaker<LevelClassLaser>;
    levelObjectMakers[LevelClassPickup] = RecordingMaker<LevelClassPickup>;
    levelObjectMakers[LevelClassWater] = RecordingMaker<LevelClassWater>;
    levelObjectMakers[LevelClassBox] = RecordingMaker<LevelClassBox>;
    levelObjectMakers[LevelClassExit] = RecordingMaker<LevelClassExit>;
}

// The class a maker made the object as; -1 for a plain LevelObject.
inline int ClassOf(const LevelObject* object, LevelPlacement* placement = nullptr) {
    for (const Made& m : MadeObjects())
        if (m.object == object) {
            if (placement) *placement = m.placement;
            return m.objectClass;
        }
    return -1;
}

// A monster that loads nothing: it counts the model names it was asked to load.
class FakeMonster : public Creature {
public:
    bool Load(const char* path) override {
        std::snprintf(loadedFrom, sizeof loadedFrom, "%s", path);
        return true;
    }
    char loadedFrom[32] = {};
};

inline FakeMonster fakePools[4][kMonsterPoolSize];

template <int Kind>
Creature* FakePoolSlot(int slot) {
    return &fakePools[Kind][slot];
}

inline void InstallFakePools() {
    monsterPoolSlots[0] = FakePoolSlot<0>;
    monsterPoolSlots[1] = FakePoolSlot<1>;
    monsterPoolSlots[2] = FakePoolSlot<2>;
    monsterPoolSlots[3] = FakePoolSlot<3>;
}

// A level text of the given settings and map lines, CR LF throughout.
inline std::string LevelText(const std::vector<std::string>& lines, const std::string& settings = "sun=(0.4,0.3,-1)\r\n") {
    std::string text = settings + "map=\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Puts the text into the file cache under name (replacing an entry of that name) and into
// catalogue slot (pack, level).
inline void PutInCatalogue(const std::string& text, int pack = 0, int level = 0, const char* name = "test.lev") {
    while (FileEntry* old = fileCache.Find(name)) {
        for (LevelPack& p : levelCatalogue)
            for (char*& t : p.levelText)
                if (t == reinterpret_cast<char*>(old->data)) t = nullptr;
        fileCache.Release(old->data);
    }
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(text.size() + 1));
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = 0;
    fileCache.Add(name, int(text.size()), bytes, true);
    levelCatalogue[pack].levelText[level] = reinterpret_cast<char*>(bytes);
}

// Loads the text as level 0 of pack 0, with recording makers and fake monster pools.
inline void LoadTestLevel(const std::string& text) {
    MadeObjects().clear();
    InstallRecordingMakers();
    InstallFakePools();
    AddEmptyTemplates();
    PutInCatalogue(text);
    LoadLevel(0, 0);
}

// Loads the text as the menu's level ("menulevel.txt", pack -1).
inline void LoadTestMenuLevel(const std::string& text) {
    MadeObjects().clear();
    InstallRecordingMakers();
    InstallFakePools();
    AddEmptyTemplates();
    PutInCatalogue(text, 0, 0, "menulevel.txt");
    levelCatalogue[0].levelText[0] = nullptr;
    LoadLevel(-1, 0);
}

}  // namespace level_test
