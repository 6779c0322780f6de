// Building the menu scene once at start-up and releasing it at exit. The menu level is
// loaded through the level loader; its objects, their baked shadow textures and its sun
// are then taken out of the level lists, so later levels never clear them.
#include <cstdio>
#include <cstring>

#include "core/assets/animation.h"
#include "core/assets/geom_object.h"
#include "core/assets/load_failure.h"
#include "core/resources/texture_cache.h"
#include "flow/states/menu_state.h"
#include "flow/states/menu_tables.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace {

// The texture keeps its entry under "<name>_menu", cut to fit the entry's name.
void RenameForMenu(TextureEntry* texture) {
    if (!texture) return;
    char renamed[sizeof texture->name];
    std::snprintf(renamed, sizeof renamed, "%.*s_menu", int(sizeof texture->name) - 6, texture->name);
    std::memcpy(texture->name, renamed, sizeof renamed);
}

}  // namespace

void KeepMenuLevelObjects() {
    int count = levelObjectCount < 0 ? 0 : levelObjectCount;
    if (count > kMaxLevelObjects) count = kMaxLevelObjects;
    menuObjectCount = count < kMaxMenuObjects ? count : kMaxMenuObjects;
    for (int i = 0; i < menuObjectCount; ++i) menuObjects[i] = levelObjects[i];
    // Objects past the kept ones would be neither drawn nor ever released: free them now.
    for (int i = menuObjectCount; i < count; ++i) {
        delete levelObjects[i];
        levelObjects[i] = nullptr;
    }
    for (int i = 0; i < count; ++i) levelObjects[i] = nullptr;
    levelObjectCount = 0;
}

namespace {

void TakeLevelTextures() {
    int count = levelTextureCount < 0 ? 0 : levelTextureCount;
    if (count > kMaxLevelTextures) count = kMaxLevelTextures;
    for (int i = 0; i < count; ++i) RenameForMenu(levelTextures[i]);
    levelTextureCount = 0;
}

void LoadMenuHero() {
    menuHero.Load("pups.chr");
    menuHeroSynthAnim = animationLibrary.Load("glavnyi_sintezator.anm");
    menuHeroHistoryAnim = animationLibrary.Load("history.anm");
    menuHero.animation = menuHeroSynthAnim;
    menuHero.heading = 120.0f;
}

void LoadMenuMonsters() {
    // The idle cycles first: each monster starts on its slot-0 animation.
    for (int m = 0; m < kMenuMonsterCount; ++m)
        for (int s = 0; s < kMenuMonsterAnimSlots; ++s)
            menuMonsterAnims[m][s] = animationLibrary.Load(kMenuMonsterRows[m].idle[s]);
    for (int m = 0; m < kMenuMonsterCount; ++m) {
        const MenuMonsterRow& row = kMenuMonsterRows[m];
        Character& monster = menuMonsters[m];
        monster.Load(row.character);
        monster.animation = menuMonsterAnims[m][0];
        monster.modelMatrix.SetScale(row.scale, row.scale, row.scale);
        // The kind's own offset, which its animations take back: without it a showcase
        // monster floats or sinks.
        monster.rootOffset = row.rootOffset;
        monster.position = showcaseSpot;
        monster.heading = 80.0f;
    }
}

void LoadBonusItems() {
    for (int i = 0; i < kMenuBonusCount; ++i) {
        const MenuBonusRow& row = kMenuBonusRows[i];
        auto* model = dynamic_cast<CgoObject*>(geomObjectLibrary.Find(row.model));
        if (!model) FailAssetLoad(row.model);
        PickupObject& item = menuBonusItems[i];
        static_cast<CgoObject&>(item) = *model;
        item.kind = row.kind;
        item.world.Translate(showcaseSpot);
        item.sharesArrays = 1;
        item.position = showcaseSpot;
        item.BuildShadow();
        for (Matrix*& transform : item.meshTransforms) transform = nullptr;
    }
}

}  // namespace

void MenuState::LoadScene() {
    LoadLevel(-1, 0);
    KeepMenuLevelObjects();
    TakeLevelTextures();
    CopyLight(&menuLight, &sunLight);
    menuSunDirection = sunDirection;
    menuLevelSize = levelSize;
    ClearLevel();

    LoadMenuHero();
    LoadMenuMonsters();
    LoadBonusItems();

    GeomObject* synth = geomObjectLibrary.GetOrLoad("sintezator.cgo");
    menuSynth = dynamic_cast<CgoObject*>(synth);
    if (!menuSynth) FailAssetLoad("sintezator.cgo");
    menuSynth->world.SetIdentity();
    menuSynth->world.Translate(-2.5f, 3.0f, 0.0f);
    menuSynth->world.SetRotationZ(210.0f);

    menuLogoTexture = textureCache.Load("menulogo.tga");
    menuScenePage = kScenePageMain;
}

void MenuState::FreeSceneObjects() {
    for (int i = 0; i < menuObjectCount && i < kMaxMenuObjects; ++i) {
        delete menuObjects[i];
        menuObjects[i] = nullptr;
    }
    menuObjectCount = 0;
}

void MenuState::ReleaseScene() {
    FreeSceneObjects();
    menuHero.Release();
    for (Character& monster : menuMonsters) monster.Release();
}
