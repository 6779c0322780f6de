// The start-up content loader and its release at shutdown. The order of the steps is the
// order in which files enter the file cache, and the first entry of a name is the one
// served: the levels folder (its pack archives) comes before the five archives, so a pack
// may replace an archive's member ("tips.txt", a texture) everywhere; the menu scene, the
// logo and the menus come after the archives and read their files from them.
//
// Main thread only, before the timer starts: nothing else runs meanwhile.
#include <cmath>
#include <cstdlib>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/app/menu_calls.h"
#include "core/assets/animation.h"
#include "core/assets/geom_object.h"
#include "core/assets/load_failure.h"
#include "core/assets/particles.h"
#include "core/assets/static_mesh.h"
#include "core/assets/textured_quad.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/keyvalue.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/sound/sound.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "flow/flow/loader_steps.h"
#include "flow/states/logo_state.h"
#include "flow/states/menu_state.h"
#include "platform/time/time.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/effects/lightning.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"
#include "world/level/level_loader.h"
#include "world/objects/ground.h"
#include "world/objects/water.h"

namespace {

// LoadGameData loads these in turn, so position decides who supplies a shared name: a file held by
// both textures.dat and texts.dat comes from textures.dat.
const char* const kArchives[] = {"textures.dat", "geomobjs.dat", "animations.dat", "characters.dat", "texts.dat"};

// The heads-up display's icons by slot; the three bomb slots share one picture.
const char* const kHudIconFiles[kHudIconCount] = {
    "iconmain.tga",  "iconbomb1.tga",  "iconbomb1.tga",  "iconbomb1.tga", "iconbatary.tga", "iconkey.tga",
    "icontablo.tga", "iconshorty.tga", "iconsniper.tga", "icondlinny.tga", "iconbugay.tga"};

}  // namespace

// An entry gives the model file, whether its first mesh is double-sided, the mesh to make
// reflective, and whether it is the key model; trailing fields left out take their defaults.
const ModelTemplate kModelTemplates[] = {
    {"stone01.cgo"},      {"stone01a.cgo"},     {"stone02.cgo"},       {"stone02a.cgo"},
    {"stone03.cgo"},      {"stone03a.cgo"},     {"box.cgo"},           {"metalbox.cgo"},
    {"buket.cgo"},        {"palm1.cgo"},        {"palm2.cgo"},         {"flower.cgo"},
    {"grass1.cgo"},       {"paporotnik1.cgo"},  {"paporotnik2.cgo"},   {"kust01.cgo"},
    {"oduvan1.cgo"},      {"oduvan2.cgo"},      {"paling01.cgo"},      {"paling02.cgo"},
    {"paling01_bok.cgo"}, {"paling02_bok.cgo"}, {"paling_stolb.cgo"},  {"zabor01.cgo"},
    {"zabor01_bok.cgo"},  {"zabor02.cgo"},      {"zabor02_bok.cgo"},   {"zabor03.cgo"},
    {"zabor03_bok.cgo"},  {"zabor04.cgo"},      {"zabor04_bok.cgo"},   {"kirpich_base.cgo"},
    {"kirpich_base_opt.cgo"}, {"kirpich_bashnya.cgo"}, {"penek1.cgo"}, {"penek2.cgo"},
    {"penek3.cgo"},       {"tree1.cgo"},        {"tree2.cgo"},         {"tree1dry.cgo"},
    {"tree2dry.cgo"},     {"bochka.cgo"},       {"vorota.cgo"},        {"zamok.cgo"},
    {"reshetka.cgo"},     {"reshetka_bok.cgo"}, {"key.cgo", false, "key.msh", true},
    {"exit.cgo"},         {"lazer.cgo"},        {"mirror.cgo"},        {"bottom0.cgo"},
    {"bottom1.cgo"},      {"bottom2.cgo"},      {"bottom3.cgo"},       {"bottom1a.cgo"},
    {"bottom2a.cgo"},     {"bottom3a.cgo"},     {"bomb2.cgo"},         {"batareyka.cgo"},
    {"tablo.cgo"},        {"strelka.cgo"},      {"bonus_life.cgo", true},
    {"bonus_life05.cgo", true}, {"bonus_life025.cgo", true}, {"bonus_ananas.cgo", true},
    {"bonus_clock.cgo", false, "budilnik_zvonok.msh"}, {"bonus_nevidimka.cgo", false, "nevidimka.msh"},
};
// Ties the table to the declared count: adding or removing an entry without changing
// kModelTemplateCount stops the build.
static_assert(sizeof kModelTemplates / sizeof kModelTemplates[0] == kModelTemplateCount);

// Looks the mesh up in the cache, so the model that brings it in has to be loaded first, as
// LoadModelTemplates does. The write at the end relies on FailAssetLoad not returning.
void MarkMeshReflective(const char* meshName) {
    StaticMesh* mesh = staticMeshCache.Find(meshName);
    if (!mesh) FailAssetLoad(meshName);
    mesh->reflective = 1;
}

void MarkFirstMeshDoubleSided(const char* templateName, GeomObject* model) {
    // The cast yields null both for a null model and for one of another type, so one test covers
    // the two. The checks after it must keep their order, as each reads through what the one
    // before has established.
    auto* cgo = dynamic_cast<CgoObject*>(model);
    if (!cgo || cgo->meshCount < 1 || !cgo->meshes || !cgo->meshes[0]) FailAssetLoad(templateName);
    cgo->meshes[0]->doubleSided = 1;
}

void LoadModelTemplates() {
    for (const ModelTemplate& t : kModelTemplates) {
        GeomObject* model = geomObjectLibrary.GetOrLoad(t.name);
        if (t.firstMeshDoubleSided) MarkFirstMeshDoubleSided(t.name, model);
        if (t.isKey) keyModel = model;
        if (t.reflectiveMesh) MarkMeshReflective(t.reflectiveMesh);
    }
}

void SetSunLightAndMaterials() {
    sunLight = Light();
    sunLight.type = D3DLIGHT_DIRECTIONAL;
    sunLight.diffuse.Set(1, 1, 1, 0);
    sunLight.specular.Set(1, 1, 1, 1);
    sunLight.ambient.Set(0, 0, 0, 0);
    // LoadGameData must have set sunDirection by now. The z is flipped: the normalised direction
    // is about (0.358, 0.268, -0.894), so the light gets (0.358, 0.268, 0.894).
    sunLight.direction = Vector3(sunDirection.x, sunDirection.y, -sunDirection.z);
    sunLight.attenuation0 = 1.0f;
    SetRenderState(D3DRS_LIGHTING, 1);
    SetDeviceLight(0, &sunLight);
    EnableDeviceLight(0);

    defaultMaterial = Material();
    defaultMaterial.diffuse.Set(1, 1, 1, 1);
    // In fixed-function lighting this factor multiplies the ambient light: the default material
    // takes a fifth of it, the white one all and the black one none.
    defaultMaterial.ambient.Set(0.2f, 0.2f, 0.2f, 1);
    blackMaterial = Material();
    blackMaterial.diffuse.Set(0, 0, 0, 0);
    blackMaterial.ambient.Set(0, 0, 0, 0);
    whiteMaterial = Material();
    whiteMaterial.diffuse.Set(1, 1, 1, 1);
    whiteMaterial.ambient.Set(1, 1, 1, 1);
}

void CreateLightmap() {
    // Needs the display mode to be known. A height of 480 gives a 512 x 256 target, and 600 gives
    // 512 x 512.
    int height = currentDisplayMode.height < 512 ? 256 : 512;
    lightmapTexture = textureCache.Create("lightmap", 512, height, currentDisplayMode.renderTargetFormat, true);
    // Without the target there is nothing to name: the quad stays untextured.
    lightmapQuad.SetEx(lightmapTexture ? "lightmap" : nullptr, 145.0f, 145.0f, 1.0f, 1.0f);
}

void LoadHeroAndTextures() {
    hero.Load("pups.chr");
    // The result is dropped here: loading it only puts it in the library, and the hero starts with
    // the standing animation loaded next.
    animationLibrary.Load("walk.anm");
    hero.animation = animationLibrary.Load("stand.anm");
    whiteTexture = textureCache.Load("white.jpg");
    flareTexture = textureCache.Load("flare.jpg");
    // The icons load main, battery to brawler, then the three bomb slots: a missing file is
    // reported in that order.
    static constexpr int kHudIconLoadOrder[kHudIconCount] = {0, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3};
    // i is the slot, so the order array changes when an icon loads and not where it is stored. It
    // has to list each slot once, or one would stay unset.
    for (int i : kHudIconLoadOrder) hudIcons[i] = textureCache.Load(kHudIconFiles[i]);
}

// Keeps the pack when only the level is out of range: level 9 in a pack of five becomes level 0 of
// the same pack. An invalid pack resets both. Levels count from 0, so levelCount itself is already
// out of range, and with no packs at all both end at 0.
void ClampCurrentLevel() {
    if (currentPack < 0 || currentPack >= packCount) {
        currentPack = 0;
        currentLevel = 0;
    } else if (currentLevel < 0 || currentLevel >= levelCatalogue[currentPack].levelCount) {
        currentLevel = 0;
    }
}

int GameState::LoadGameData() {
    // Set before SetSunLightAndMaterials, which derives the light's direction from it.
    sunDirection = Vector3(0.4f, 0.3f, -1.0f);
    sunDirection.Normalize();
    InitDirectionTables();
    // Seeds from the running millisecond clock, so the random sequence differs between starts.
    std::srand(timeGetTime());
    stateChangePending = 0;
    gameMenuShown = 0;
    replayRequest = 0;
    exitRequest = 0;
    demoRequest = 0;
    nextDemoRequest = 0;
    SetSunLightAndMaterials();
    viewMatrix.SetIdentity();
    viewMatrix.RotateX(-138.0f);

    ScanLevelsFolder();
    BuildLevelPacks();
    CreateLightmap();
    InitSound();
    LoadSounds();
    for (const char* archive : kArchives) fileCache.LoadArchive(archive);
    // Reads through the file cache and stops the program if font.dat cannot be used, so any
    // archive that supplies it has to be loaded by now.
    LoadFont();
    ground.Init();
    LoadHeroAndTextures();
    InitBombs();
    InitExplosions();
    InitWater();
    LoadPickupBombTextures();
    effectsAtlas = textureCache.Load("exploanim.tga");
    // Besides loading the models this sets keyModel and the mesh flags, which depend on the meshes
    // being in the cache.
    LoadModelTemplates();
    tipsText = fileCache.LoadText("tips.txt");

    MenuState::LoadScene();
    LogoState::LoadTextures();
    InitMenus();
    ClampCurrentLevel();
    // Also defines the widget cells. Until then they have zero size and no textures, so nothing
    // above may draw a widget.
    LoadUiTextures();

    levelIntroActive = 1;
    gamePaused = 1;
    tickSuspended = 1;
    logoStateInstance = &logoState;
    menuStateInstance = &menuState;
    gameplayStateInstance = &gameplayState;
    // The first state to run is the logo. The three instance pointers are filled in beforehand, so
    // they are ready when control passes to it.
    currentState = &logoState;
    // The only value returned: no loader's result is tested here, so a missing required file has
    // to stop the program inside its own loader, as LoadFont does for font.dat.
    return 1;
}

// The order is not the reverse of loading: the water was set up before the menu scene but goes
// last. Afterwards the hero, level, menu scene and water need loading again before any use.
void GameState::ReleaseGameData() {
    hero.Release();
    ClearLevel();
    MenuState::ReleaseScene();
    ReleaseWater();
}
