// The start-up loader on the null device over the built Data folder. The loader runs once
// for the whole program (as in the game); the cases that need a Data folder of their own or
// end the program run it in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/archive/archive_writer.h"
#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/assets/geom_object.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/keyvalue.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "flow/flow/loader_steps.h"
#include "flow/states/logo_state.h"
#include "flow/states/menu_state.h"
#include "tests/flow/loaded_fixture.h"
#include "tests/support/test_images.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace {

// ---- child processes: a Data folder of the test's own, or a load that must stop ----

// Fails the child with a message its parent shows.
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "child check failed: %s\n", what);
    // Code 2 is neither the 0 of a passing child nor the 1 expected of a loading error, so a
    // failed check cannot pass for either of them.
    std::exit(2);
}

// Packs name and content pairs into the bytes of an archive, in the order given. A failed build
// gives an empty string, with the error text dropped, so the caller writes an empty file and the
// failure shows only in what the game then loads.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const auto& m : members) bytes.emplace_back(m.second.begin(), m.second.end());
    std::vector<content::ArchiveMemberBytes> list;
    // The list holds pointers into bytes, so bytes is filled completely first: growing it after
    // this point could move its vectors and leave the pointers dangling.
    for (std::size_t i = 0; i < members.size(); ++i) list.push_back({members[i].first, &bytes[i]});
    std::vector<std::uint8_t> out;
    std::string error;
    if (!content::BuildArchive(list, &out, &error)) return "";
    return std::string(out.begin(), out.end());
}

// A 4 x 4 picture of a single colour. Its width is what matters: LoadWithPackArchive recognises
// the replaced icon by a width of 4.
std::string SmallTga() {
    auto bytes = testimages::MakeTga(4, 4, std::vector<std::uint32_t>(16, 0xFF336699u), 32, false, false);
    return std::string(bytes.begin(), bytes.end());
}

// A pack archive in the levels folder is read before the game's archives: its "tips.txt"
// and its pictures win everywhere.
void LoadWithPackArchive() {
    flow_test::TempData data;
    data.Write("levels/extra.dat", Archive({{"tips.txt", "[pack0]\r\n[level1]\r\ntip1=FROM THE PACK\r\n\r\n"},
                                           {"iconkey.tga", SmallTga()}}));
    // The loader runs once per process, so the archive has to be in the folder before this call.
    Require(flow_test::LoadGameOnce(data.dir, D3D8Backend::Null), "the game loads");
    Require(tipsText && std::strstr(tipsText, "FROM THE PACK"), "the pack's tips text is the one read");
    Require(hudIcons[5] && hudIcons[5]->width == 4, "the pack's picture replaces the archive's");
    // EXPECT_EXIT needs the statement to end the process; simply returning from here would count
    // as a failure even with every check passed.
    std::exit(0);
}

// A loose "tips.txt" in the levels folder is not one of the files taken from there.
void LoadWithLooseTips() {
    flow_test::TempData data;
    data.Write("levels/tips.txt", "[pack0]\r\n[level1]\r\ntip1=LOOSE\r\n\r\n");
    Require(flow_test::LoadGameOnce(data.dir, D3D8Backend::Null), "the game loads");
    // The null test comes first, because strstr needs a string and because a load that read no
    // tips at all must not pass as one that ignored the loose file.
    Require(tipsText && !std::strstr(tipsText, "LOOSE"), "the game's own tips text is the one read");
    std::exit(0);
}

// The built archive rewritten into data's folder without the members named (upper case).
void WriteArchiveWithout(const flow_test::TempData& data, const char* archive, std::vector<std::string> dropped) {
    std::string built = flow_test::BuiltDataOrSkip();
    // The archive is read through the game's own global cache, the one the loader works with later
    // in this same child.
    fileCache.LoadArchive((built + "/" + archive).c_str());
    std::vector<std::pair<std::string, std::string>> members;
    // The copy starts at entry 1, so entry 0 never becomes a member of the rewritten archive.
    for (int i = 1; i < fileCache.count; ++i) {
        const FileEntry* e = fileCache.entries[i];
        bool keep = true;
        // The comparison is exact, case included: a dropped name in lower case would match no
        // upper-case entry, and the archive would be rewritten whole.
        for (const std::string& name : dropped) keep = keep && name != e->name;
        if (keep)
            members.emplace_back(e->name, std::string(reinterpret_cast<const char*>(e->data), std::size_t(e->size)));
    }
    // The members were copied into strings above, so they outlive the cached data. Emptying the
    // cache here keeps the child's load from starting with the entries of the full archive, where
    // the dropped ones could still be found.
    fileCache.FreeAll();
    // The name is cleared from the child's folder first, so that Write starts a new file instead
    // of writing into the one that stood there. The result is ignored, since a name that is
    // already absent serves as well.
    std::remove((data.dir + "/" + archive).c_str());
    data.Write(archive, Archive(members));
}

// texts.dat without its "menulevel.txt": the menu scene cannot load its level.
void LoadWithoutMenuLevel() {
    flow_test::TempData data;
    WriteArchiveWithout(data, "texts.dat", {"MENULEVEL.TXT"});
    flow_test::LoadGameOnce(data.dir, D3D8Backend::Null);
    // Reached only if the load returns. The parent expects code 1 from the loading error, so a
    // load that wrongly goes on ends with 0 and fails the test.
    std::exit(0);
}

// textures.dat without the bomb icon and the battery icon: the battery's slot loads before
// the three bomb slots, so it is the one the loading error names.
void LoadWithoutBombAndBatteryIcons() {
    flow_test::TempData data;
    WriteArchiveWithout(data, "textures.dat", {"ICONBOMB1.TGA", "ICONBATARY.TGA"});
    flow_test::LoadGameOnce(data.dir, D3D8Backend::Null);
    // As in LoadWithoutMenuLevel, 0 here means that the load survived the missing icons. With both
    // gone, the name in the error message tells which slot was tried first.
    std::exit(0);
}

// Cases whose body runs in a child process, because the loader works once per process and some
// loads end the program. The parent sees only the exit code and what the child printed to stderr.
class LoaderDeathTest : public testing::Test {
protected:
    void SetUp() override {
        // The threadsafe style starts the test program anew for each child and runs just this test
        // up to the death statement. The child therefore begins with untouched globals rather than
        // a copy of a parent that may already have loaded the game.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (flow_test::BuiltDataOrSkip().empty()) GTEST_SKIP() << "no built Data folder";
    }
};

TEST_F(LoaderDeathTest, PackArchiveInTheLevelsFolderWins) {
    EXPECT_EXIT(LoadWithPackArchive(), testing::ExitedWithCode(0), "");
}

TEST_F(LoaderDeathTest, LooseTipsInTheLevelsFolderAreNotRead) {
    EXPECT_EXIT(LoadWithLooseTips(), testing::ExitedWithCode(0), "");
}

TEST_F(LoaderDeathTest, MissingMenuLevelStopsTheProgram) {
    // The pattern is searched for in the child's stderr and the code must match too, so a crash or
    // a failed Require does not satisfy this.
    EXPECT_EXIT(LoadWithoutMenuLevel(), testing::ExitedWithCode(1), "Can't load menulevel.txt");
}

TEST_F(LoaderDeathTest, HudIconsLoadTheBombSlotsLast) {
    EXPECT_EXIT(LoadWithoutBombAndBatteryIcons(), testing::ExitedWithCode(1), "Couldn't load texture: iconbatary.tga");
}

// The lightmap by the display's height, each made on a fresh device.
void MakeLightmaps() {
    // Only the device is set up here and the loader is not run, so the display height can be
    // changed freely between rounds.
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    Require(InitDirect3D(), "the device is made");
    // The pairs sit on both sides of the limit: 511 lines still give a height of 256, while 512
    // lines already give 512. The width stays 512 in each case.
    for (auto [lines, height] : {std::pair{480, 256}, std::pair{511, 256}, std::pair{512, 512}, std::pair{600, 512}}) {
        currentDisplayMode.height = lines;
        // The lightmap of the round before is dropped by name, so that CreateLightmap has to make
        // one for the new height and cannot be handed the old one.
        textureCache.RemoveByName("lightmap");
        CreateLightmap();
        Require(lightmapTexture && lightmapTexture->width == 512, "the lightmap is 512 wide");
        Require(lightmapTexture->height == height, "the lightmap's height follows the display");
        Require(lightmapQuad.texture == lightmapTexture, "the quad shows the lightmap");
        Require(lightmapQuad.size.x == 145.0f && lightmapQuad.size.y == 145.0f, "the quad is 145 x 145");
    }
    std::exit(0);
}

TEST_F(LoaderDeathTest, LightmapFollowsTheDisplayHeight) {
    EXPECT_EXIT(MakeLightmaps(), testing::ExitedWithCode(0), "");
}

// A marked mesh that is not there, or a template without a first mesh, is a loading error.
TEST_F(LoaderDeathTest, MissingMarkedMeshStopsTheProgram) {
    // Nothing has been loaded in the child, so the mesh cannot be found under its name. Each
    // EXPECT_EXIT in this test gets a child of its own.
    EXPECT_EXIT(MarkMeshReflective("key.msh"), testing::ExitedWithCode(1), "Can't load key.msh");
    CgoObject empty;
    EXPECT_EXIT(MarkFirstMeshDoubleSided("bonus_life.cgo", &empty), testing::ExitedWithCode(1),
                "Can't load bonus_life.cgo");
    // The null pointer stands for a template that was not found at all, where the case above has a
    // template with no mesh in it. Both must stop with the same message.
    EXPECT_EXIT(MarkFirstMeshDoubleSided("bonus_life.cgo", nullptr), testing::ExitedWithCode(1),
                "Can't load bonus_life.cgo");
}

// These cases only read what the one shared load left behind, so they run in the test process
// itself and do not depend on each other's order.
class Loader : public Loaded {};

TEST_F(Loader, EndsOnTheLogoWithTheTickSuspended) {
    EXPECT_EQ(currentState, &logoState);
    // The logo is current and no change is waiting, so the switch to it has already been served
    // and is not left for the first frame.
    EXPECT_EQ(stateChangePending, 0);
    EXPECT_EQ(logoStateInstance, &logoState);
    EXPECT_EQ(menuStateInstance, &menuState);
    EXPECT_EQ(tickSuspended, 1);
    EXPECT_EQ(levelIntroActive, 1);
    EXPECT_EQ(gamePaused, 1);
    EXPECT_EQ(gameMenuShown, 0);
    EXPECT_EQ(replayRequest + exitRequest + demoRequest + nextDemoRequest, 0);
    EXPECT_EQ(logoState.pendingKey, 0);
}

TEST_F(Loader, LightsMaterialsAndCamera) {
    EXPECT_FLOAT_EQ(defaultMaterial.diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(defaultMaterial.ambient.r, 0.2f);
    EXPECT_FLOAT_EQ(blackMaterial.diffuse.r + blackMaterial.ambient.a, 0.0f);
    EXPECT_FLOAT_EQ(whiteMaterial.ambient.g, 1.0f);
    EXPECT_EQ(sunLight.type, int(D3DLIGHT_DIRECTIONAL));
    EXPECT_FLOAT_EQ(sunLight.attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(sunLight.diffuse.a, 0.0f);
}

// MakeLightmaps tries several heights by hand; this case checks the lightmap the loader itself
// made. At 480 lines it must come out as 512 x 256.
TEST_F(Loader, LightmapAt480Lines) {
    ASSERT_NE(lightmapTexture, nullptr);
    EXPECT_EQ(lightmapTexture->width, 512);
    EXPECT_EQ(lightmapTexture->height, 256) << "640 x 480 has fewer than 512 lines";
    EXPECT_EQ(lightmapQuad.texture, lightmapTexture);
}

TEST_F(Loader, MarksMeshesAndKeepsTheKey) {
    for (const char* name : {"key.msh", "budilnik_zvonok.msh", "nevidimka.msh"}) {
        SCOPED_TRACE(name);
        StaticMesh* mesh = staticMeshCache.Find(name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->reflective, 1);
    }
    for (const char* name : {"bonus_life.cgo", "bonus_life05.cgo", "bonus_life025.cgo", "bonus_ananas.cgo"}) {
        SCOPED_TRACE(name);
        auto* cgo = dynamic_cast<CgoObject*>(geomObjectLibrary.Find(name));
        // The cast gives null both for a missing template and for one of another type, so this
        // single check covers the two. It must stop the case, as the lines below go through the
        // pointer.
        ASSERT_NE(cgo, nullptr);
        ASSERT_GT(cgo->meshCount, 0);
        EXPECT_EQ(cgo->meshes[0]->doubleSided, 1);
    }
    // The pointers are compared, so keyModel has to be the library's own template and not a second
    // copy of it.
    EXPECT_EQ(keyModel, geomObjectLibrary.Find("key.cgo"));
    for (const ModelTemplate& t : kModelTemplates) EXPECT_NE(geomObjectLibrary.Find(t.name), nullptr) << t.name;
}

TEST_F(Loader, HudIconsShareTheBombPicture) {
    for (int i = 0; i < kHudIconCount; ++i) EXPECT_NE(hudIcons[i], nullptr) << i;
    // Equal pointers mean that slots 1 to 3 share one texture, not three loads of the same
    // picture.
    EXPECT_EQ(hudIcons[1], hudIcons[2]);
    EXPECT_EQ(hudIcons[2], hudIcons[3]);
    EXPECT_NE(hudIcons[0], hudIcons[1]);
    EXPECT_NE(tipsText, nullptr);
}

TEST_F(Loader, MenuSceneKeepsItsLevel) {
    EXPECT_GT(menuObjectCount, 0);
    EXPECT_LE(menuObjectCount, kMaxMenuObjects);
    EXPECT_EQ(menuLevelSize, 64);
    EXPECT_EQ(levelObjectCount, 0) << "the menu took the level's objects";
    EXPECT_EQ(levelTextureCount, 0) << "and its shadow textures";
    EXPECT_LT(menuSunDirection.z, 0.0f) << "the menu level's sun points down";
    int renamed = 0;
    for (int i = 0; i < textureCache.count; ++i) {
        const TextureEntry* e = textureCache.entries[i];
        if (!e) continue;
        std::size_t n = std::strlen(e->name);
        // The length test keeps the pointer from stepping before the start of a short name, and it
        // also leaves out a name that is nothing but the suffix. For "a_menu" n is 6, so the
        // comparison starts at index 1 and matches.
        if (n > 5 && std::strcmp(e->name + n - 5, "_menu") == 0) ++renamed;
    }
    EXPECT_GT(renamed, 0) << "the baked shadows keep entries of their own";
    EXPECT_NE(menuSynth, nullptr);
    EXPECT_NE(menuLogoTexture, nullptr);
    for (int m = 0; m < kMenuMonsterCount; ++m) {
        EXPECT_EQ(menuMonsters[m].animation, menuMonsterAnims[m][0]) << m;
        // The equality above would also hold for two null pointers, so the animation is checked on
        // its own.
        EXPECT_NE(menuMonsterAnims[m][0], nullptr) << m;
    }
    EXPECT_FLOAT_EQ(menuMonsters[1].rootOffset.x, -2.0f);
    EXPECT_FLOAT_EQ(menuMonsters[1].rootOffset.z, -1.0f);
    EXPECT_FLOAT_EQ(menuMonsters[0].modelMatrix.m11, 0.8f);
    EXPECT_EQ(menuBonusItems[3].kind, 'k');
    EXPECT_EQ(menuBonusItems[0].kind, 0xF1);
}

// A pack outside 0 to packCount - 1 sends both numbers to 0, while a bad level in a good pack
// resets the level alone. With packs of 2, 4 and 1 levels, 5/3 becomes 0/0, 1/7 becomes 1/0, and
// 1/3 stays because 3 is the last level of pack 1.
TEST(LoaderSteps, SettingsPastTheCatalogueStartAtTheFirstLevel) {
    // The catalogue and the current level are globals shared with the loaded game's cases in this
    // process, so they are saved here and put back at the end.
    int savedCount = packCount, savedLevels[3];
    for (int p = 0; p < 3; ++p) savedLevels[p] = levelCatalogue[p].levelCount;
    int savedPack = currentPack, savedLevel = currentLevel;
    packCount = 3;
    levelCatalogue[0].levelCount = 2;
    levelCatalogue[1].levelCount = 4;
    levelCatalogue[2].levelCount = 1;
    struct Case {
        int pack, level, wantPack, wantLevel;
    };
    for (Case c : {Case{5, 3, 0, 0}, Case{3, 0, 0, 0}, Case{-1, 1, 0, 0}, Case{1, 7, 1, 0}, Case{1, 3, 1, 3},
                   Case{2, 0, 2, 0}, Case{0, -2, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.pack) + "/" + std::to_string(c.level));
        currentPack = c.pack;
        currentLevel = c.level;
        ClampCurrentLevel();
        EXPECT_EQ(currentPack, c.wantPack);
        EXPECT_EQ(currentLevel, c.wantLevel);
    }
    // The checks above are EXPECTs, which do not leave the test on failure, so the globals are
    // restored even when a case fails.
    packCount = savedCount;
    for (int p = 0; p < 3; ++p) levelCatalogue[p].levelCount = savedLevels[p];
    currentPack = savedPack;
    currentLevel = savedLevel;
}

}  // namespace
