// The start-up loader, the logo splash and the menu scene on the null device over the built
// Data folder. The loader runs once for the whole program (as in the game); the cases that
// need a Data folder of their own or end the program run it in a child process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/archive/archive_writer.h"
#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/app/menu_calls.h"
#include "core/assets/animation.h"
#include "core/assets/geom_object.h"
#include "core/assets/particles.h"
#include "core/assets/skin_mesh.h"
#include "core/assets/static_mesh.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/keyvalue.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/sound/sound.h"
#include "flow/flow/loader_steps.h"
#include "flow/menu/menu_pages.h"
#include "flow/states/logo_state.h"
#include "flow/states/menu_state.h"
#include "tests/flow/flow_fixture.h"
#include "tests/support/test_images.h"
#include "world/effects/explosions.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_grid.h"
#include "world/level/catalogue.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace {

using flow_test::SetFrameTime;

// ---- child processes: a Data folder of the test's own, or a load that must stop ----

// Fails the child with a message its parent shows.
void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "child check failed: %s\n", what);
    // Code 2 differs from the 0 and 1 the parent tests wait for, so a failed check cannot pass for
    // an expected ending.
    std::exit(2);
}

// Packs (name, contents) pairs into the bytes of one archive, or returns an empty string when
// BuildArchive fails.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<std::vector<std::uint8_t>> bytes;
    for (const auto& m : members) bytes.emplace_back(m.second.begin(), m.second.end());
    std::vector<content::ArchiveMemberBytes> list;
    // The list points into the vectors held by bytes, so it is filled only once bytes has stopped
    // growing. Taking the pointers in the loop above would leave them dangling whenever bytes
    // reallocated.
    for (std::size_t i = 0; i < members.size(); ++i) list.push_back({members[i].first, &bytes[i]});
    std::vector<std::uint8_t> out;
    std::string error;
    if (!content::BuildArchive(list, &out, &error)) return "";
    return std::string(out.begin(), out.end());
}

// The picture is 4 pixels wide so that the pack test can recognise it by its width once it is
// loaded.
std::string SmallTga() {
    auto bytes = testimages::MakeTga(4, 4, std::vector<std::uint32_t>(16, 0xFF336699u), 32, false, false);
    return std::string(bytes.begin(), bytes.end());
}

// A pack archive in the levels folder is read before the game's archives: its "tips.txt"
// and its pictures win everywhere.
void LoadWithPackArchive() {
    flow_test::TempData data;
    // The members have to be in place before LoadGameOnce, since the loader reads the levels
    // folder while it runs.
    data.Write("levels/extra.dat", Archive({{"tips.txt", "[pack0]\r\n[level1]\r\ntip1=FROM THE PACK\r\n\r\n"},
                                           {"iconkey.tga", SmallTga()}}));
    Require(flow_test::LoadGameOnce(data.dir, D3D8Backend::Null), "the game loads");
    Require(tipsText && std::strstr(tipsText, "FROM THE PACK"), "the pack's tips text is the one read");
    Require(hudIcons[5] && hudIcons[5]->width == 4, "the pack's picture replaces the archive's");
    // The parent expects the child to exit with code 0. Simply returning from here would count as
    // a failed death test.
    std::exit(0);
}

// A loose "tips.txt" in the levels folder is not one of the files taken from there.
void LoadWithLooseTips() {
    flow_test::TempData data;
    data.Write("levels/tips.txt", "[pack0]\r\n[level1]\r\ntip1=LOOSE\r\n\r\n");
    Require(flow_test::LoadGameOnce(data.dir, D3D8Backend::Null), "the game loads");
    // The text must be loaded as well as free of the loose line; otherwise a loader that read no
    // tips at all would pass.
    Require(tipsText && !std::strstr(tipsText, "LOOSE"), "the game's own tips text is the one read");
    std::exit(0);
}

// texts.dat without its "menulevel.txt": the menu scene cannot load its level.
void LoadWithoutMenuLevel() {
    flow_test::TempData data;
    std::string built = flow_test::BuiltDataOrSkip();
    // The game's own file cache serves as the archive reader here, before the game is loaded.
    fileCache.LoadArchive((built + "/texts.dat").c_str());
    std::vector<std::pair<std::string, std::string>> members;
    for (int i = 1; i < fileCache.count; ++i) {
        const FileEntry* e = fileCache.entries[i];
        // The name is compared exactly, so it is written in the upper case the cache stores. The
        // contents are copied into strings because FreeAll below drops the cached bytes before the
        // new archive is built.
        if (std::strcmp(e->name, "MENULEVEL.TXT") != 0)
            members.emplace_back(e->name, std::string(reinterpret_cast<const char*>(e->data), std::size_t(e->size)));
    }
    // The cache still holds the built MENULEVEL.TXT at this point. Without emptying it the loader
    // could find the file that the new archive leaves out.
    fileCache.FreeAll();
    // In a TempData folder texts.dat is a link to the built archive. The link has to go first,
    // because writing through it would overwrite the build's own file.
    std::remove((data.dir + "/texts.dat").c_str());
    data.Write("texts.dat", Archive(members));
    // The load is expected to end the process with code 1. If it returns instead, the exit with 0
    // below makes the parent's check fail.
    flow_test::LoadGameOnce(data.dir, D3D8Backend::Null);
    std::exit(0);
}

class LoaderDeathTest : public testing::Test {
protected:
    void SetUp() override {
        // In this style the child starts the test program afresh and runs just the one test, so it
        // does not inherit a game, device or caches from the parent.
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
    // Both the exit code and the message on stderr have to match, so stopping for another reason
    // does not pass.
    EXPECT_EXIT(LoadWithoutMenuLevel(), testing::ExitedWithCode(1), "Can't load menulevel.txt");
}

// The lightmap by the display's height, each made on a fresh device.
void MakeLightmaps() {
    // The switch between the two heights lies at 512 lines: 480 and 511 lines give a lightmap 256
    // high, 512 and 600 give one 512 high. The width stays 512 in all four cases.
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    Require(InitDirect3D(), "the device is made");
    for (auto [lines, height] : {std::pair{480, 256}, std::pair{511, 256}, std::pair{512, 512}, std::pair{600, 512}}) {
        currentDisplayMode.height = lines;
        // The cached texture is dropped before each round, so the size checked below belongs to a
        // lightmap made for this height and not to the one before.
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
    // The child has loaded no game, so the mesh cache has no key.msh to mark.
    EXPECT_EXIT(MarkMeshReflective("key.msh"), testing::ExitedWithCode(1), "Can't load key.msh");
    // An object with no meshes and a null pointer must both end in the loading error, before
    // anything reads meshes[0].
    CgoObject empty;
    EXPECT_EXIT(MarkFirstMeshDoubleSided("bonus_life.cgo", &empty), testing::ExitedWithCode(1),
                "Can't load bonus_life.cgo");
    EXPECT_EXIT(MarkFirstMeshDoubleSided("bonus_life.cgo", nullptr), testing::ExitedWithCode(1),
                "Can't load bonus_life.cgo");
}

// ---- the loaded game ----

// The game is loaded once, by the first test that needs it (so the children of the death
// tests, which run only their own test, never load it).

class Loaded : public testing::Test {
protected:
    void SetUp() override {
        // LoadedGame remembers its first result, so a failed load is not tried again and each
        // later test skips as well.
        if (!flow_test::LoadedGame(D3D8Backend::Null)) GTEST_SKIP() << "no built Data folder";
        // With a frame of 0 ms nothing advances until a test sets a frame time of its own.
        SetFrameTime(0);
    }
};

// These tests check the state the loader leaves behind. The game is shared, and the logo and menu
// suites below move it on, so this suite has to run before them, as its place in the source gives.
class Loader : public Loaded {};

TEST_F(Loader, EndsOnTheLogoWithTheTickSuspended) {
    EXPECT_EQ(currentState, &logoState);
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

TEST_F(Loader, LightmapAt480Lines) {
    ASSERT_NE(lightmapTexture, nullptr);
    EXPECT_EQ(lightmapTexture->width, 512);
    EXPECT_EQ(lightmapTexture->height, 256) << "640 x 480 has fewer than 512 lines";
    EXPECT_FLOAT_EQ(lightmapQuad.size.x, 145.0f);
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
        // The cast gives null both for a missing template and for one of another type, so the
        // assertion below catches either before meshCount is read.
        auto* cgo = dynamic_cast<CgoObject*>(geomObjectLibrary.Find(name));
        ASSERT_NE(cgo, nullptr);
        ASSERT_GT(cgo->meshCount, 0);
        EXPECT_EQ(cgo->meshes[0]->doubleSided, 1);
    }
    EXPECT_EQ(keyModel, geomObjectLibrary.Find("key.cgo"));
    for (const ModelTemplate& t : kModelTemplates) EXPECT_NE(geomObjectLibrary.Find(t.name), nullptr) << t.name;
}

TEST_F(Loader, HudIconsShareTheBombPicture) {
    for (int i = 0; i < kHudIconCount; ++i) EXPECT_NE(hudIcons[i], nullptr) << i;
    // Slots 1, 2 and 3 must hold the very same texture pointer, not three equal pictures, while
    // slot 0 has one of its own.
    EXPECT_EQ(hudIcons[1], hudIcons[2]);
    EXPECT_EQ(hudIcons[2], hudIcons[3]);
    EXPECT_NE(hudIcons[0], hudIcons[1]);
    EXPECT_NE(tipsText, nullptr);
}

TEST_F(Loader, MenuSceneKeepsItsLevel) {
    EXPECT_GT(menuObjectCount, 0);
    EXPECT_LE(menuObjectCount, kMaxMenuObjects);
    EXPECT_EQ(menuLevelSize, 64);
    // The menu scene takes the objects over from the level lists. A count of 0 means they have one
    // owner, so clearing or loading a level does not reach them through levelObjects.
    EXPECT_EQ(levelObjectCount, 0) << "the menu took the level's objects";
    EXPECT_EQ(levelTextureCount, 0) << "and its shadow textures";
    EXPECT_LT(menuSunDirection.z, 0.0f) << "the menu level's sun points down";
    int renamed = 0;
    for (int i = 0; i < textureCache.count; ++i) {
        const TextureEntry* e = textureCache.entries[i];
        // The cache can have empty slots below its count.
        if (!e) continue;
        std::size_t n = std::strlen(e->name);
        // Compares the last five characters. The length test keeps the offset from running before
        // the start of the name and leaves out a name that is nothing but the suffix.
        if (n > 5 && std::strcmp(e->name + n - 5, "_menu") == 0) ++renamed;
    }
    EXPECT_GT(renamed, 0) << "the baked shadows keep entries of their own";
    EXPECT_NE(menuSynth, nullptr);
    EXPECT_NE(menuLogoTexture, nullptr);
    for (int m = 0; m < kMenuMonsterCount; ++m) {
        // Every monster starts with the first animation of its own row. The monster pages change
        // this later.
        EXPECT_EQ(menuMonsters[m].animation, menuMonsterAnims[m][0]) << m;
        EXPECT_NE(menuMonsterAnims[m][0], nullptr) << m;
    }
    EXPECT_FLOAT_EQ(menuMonsters[1].rootOffset.x, -2.0f);
    EXPECT_FLOAT_EQ(menuMonsters[1].rootOffset.z, -1.0f);
    EXPECT_FLOAT_EQ(menuMonsters[0].modelMatrix.m11, 0.8f);
    EXPECT_EQ(menuBonusItems[3].kind, 'k');
    EXPECT_EQ(menuBonusItems[0].kind, 0xF1);
}

// Runs without the loaded game, on a made-up catalogue of three packs with 2, 4 and 1 levels. The
// globals it changes are saved first and put back at the end, since the shared game uses the same
// ones.
TEST(LoaderSteps, SettingsPastTheCatalogueStartAtTheFirstLevel) {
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
        // A pack outside 0 to 2 resets both numbers, so 3/0 becomes 0/0. A level outside its pack
        // resets only the level: pack 1 has 4 levels, so 1/7 becomes 1/0 while 1/3, its last
        // level, stays.
        ClampCurrentLevel();
        EXPECT_EQ(currentPack, c.wantPack);
        EXPECT_EQ(currentLevel, c.wantLevel);
    }
    packCount = savedCount;
    for (int p = 0; p < 3; ++p) levelCatalogue[p].levelCount = savedLevels[p];
    currentPack = savedPack;
    currentLevel = savedLevel;
}

// ---- the logo ----

class Logo : public Loaded {
protected:
    void SetUp() override {
        Loaded::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches a game that was not loaded.
        if (IsSkipped()) return;
        // A key or a state change left by an earlier test would make the splash look finished from
        // the start.
        logoState.pendingKey = 0;
        stateChangePending = 0;
    }
    // One splash frame at clock t (reached with a frame of 0 ms): its draw calls.
    int DrawsAt(float t) {
        // The frame time of 0 keeps Render from moving the clock on, so the frame is drawn at
        // exactly t.
        logoSplashClock = t;
        SetFrameTime(0);
        ResetD3D8Counters();
        logoState.Render();
        return d3d8Counters.drawCalls;
    }
};

// Each frame draws the two pictures plus one call per trail copy. At 900 ms that is 2 + 30 + 16 =
// 48; at 1800 ms the logo's trail has gone and the name's has 26 copies, making 28; from 2400 ms
// on only the two pictures are left.
TEST_F(Logo, TrailsGrowAndShrinkWithTheClock) {
    logoJinglePlayed = true;
    struct Case {
        float t;
        int draws;
    };
    // Two pictures, then the logo's and the name's trail copies.
    for (Case c : {Case{1.0f, 2 + 0}, Case{900.0f, 2 + 30 + 16}, Case{1800.0f, 2 + 0 + 26}, Case{2400.0f, 2},
                   Case{4000.0f, 2}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(DrawsAt(c.t), c.draws);
        EXPECT_EQ(logoState.pendingKey, 0);
    }
}

TEST_F(Logo, EndsAfter4100MsWithTheMainPage) {
    logoJinglePlayed = true;
    DrawsAt(4100.0f);
    EXPECT_EQ(logoState.pendingKey, 0);
    // The limit itself does not count: 4100 ms leaves the splash running, and 4101 ms enters key
    // 13, the same key a mouse click enters.
    DrawsAt(4101.0f);
    EXPECT_EQ(logoState.pendingKey, 13);
    // The splash ends in two steps. Render only stores the key, Update turns it into a request for
    // the menu state, and the switch itself waits for ProcessRequests.
    logoState.Update();
    EXPECT_EQ(stateChangePending, 1);
    EXPECT_EQ(nextState, &menuState);
    // The switch at the end of the frame, then the menu's frames show the page "main".
    GameState::ProcessRequests();
    EXPECT_EQ(currentState, &menuState);
    // Thirty frames of 33 ms, about a second, give the menu time to open its first page.
    for (int i = 0; i < 30; ++i) {
        SetFrameTime(33);
        menuState.Render();
    }
    ASSERT_NE(currentMenuPage, nullptr);
    EXPECT_STREQ(currentMenuPage->name, "main");
    // The current state is set back by hand, so later tests find the game on the logo as the
    // loader left it.
    currentState = &logoState;
    logoState.pendingKey = 0;
}

// The first frames last 0 ms until the clock moves: the jingle is asked for once.
TEST_F(Logo, JinglePlaysOnceOverZeroFrames) {
    logoJinglePlayed = false;
    int before = nextRequest;
    for (int i = 0; i < 3; ++i) DrawsAt(0.0f);
    // nextRequest runs round a ring, so the difference is taken modulo its size. From the last
    // slot to slot 0 the plain difference is negative, and adding kSoundRequestCount turns it into
    // 1.
    int queued = (nextRequest - before + kSoundRequestCount) % kSoundRequestCount;
    bool haveJingle = false;
    // The jingle may not be among the loaded samples. Then no request is queued, but the flag must
    // still be set so that it is not asked for again.
    for (int i = 0; i < sampleCount; ++i) haveJingle |= std::strcmp(samples[i].name, "logo.ogg") == 0;
    EXPECT_EQ(queued, haveJingle ? 1 : 0);
    EXPECT_TRUE(logoJinglePlayed);
}

TEST_F(Logo, KeyInTheFirstFrameOpensTheMenu) {
    logoJinglePlayed = true;
    DrawsAt(0.0f);
    // The key arrives while the clock is still 0, so no minimum showing time holds it back.
    logoState.OnKeyDown(32);
    logoState.Update();
    EXPECT_EQ(stateChangePending, 1);
    EXPECT_EQ(nextState, &menuState);
    EXPECT_EQ(logoState.pendingKey, 32) << "the key stays";
    // The request is withdrawn, because a later ProcessRequests would otherwise carry out the
    // switch to the menu.
    stateChangePending = 0;
    logoState.pendingKey = 0;
    logoState.OnLButtonDown();
    EXPECT_EQ(logoState.pendingKey, 13);
    logoState.pendingKey = 0;
}

// ---- the menu scene ----

class MenuScene : public Loaded {
protected:
    void SetUp() override {
        Loaded::SetUp();
        if (IsSkipped()) return;
        // Clears the particles of earlier tests, which LiveParticles would count too.
        ResetEffects();
        MenuState::SetPage(kScenePageMain);
        // Switching to the main page leaves a running flash alone, so a timer left by a showcase
        // page has to be cleared by hand.
        pageFlashTimer = 0.0f;
    }
    // Counts the live particles of one type between the ground and maxHeight. A burst of the right
    // type but the wrong height therefore gives a lower count.
    static int LiveParticles(int type, float maxHeight) {
        int n = 0;
        for (const Particle& p : particles)
            if (p.life > 0.0f && p.type == type && p.position.z >= 0.0f && p.position.z <= maxHeight) ++n;
        return n;
    }
    static void Frame(unsigned ms) {
        SetFrameTime(ms);
        menuState.Render();
    }
};

TEST_F(MenuScene, MonsterPageBurstsTheShapeOfTheMonsterShownUntilNow) {
    MenuState::SetPage(2);  // vilka
    // Switching to page 2 may leave particles of its own. Clearing them here means the 50 counted
    // below come from the switch to page 3 alone.
    ResetEffects();
    Animation* sniperBefore = menuMonsters[1].animation;
    MenuState::SetPage(3);  // sniper
    EXPECT_EQ(LiveParticles(5, 8.0f), 50) << "vilka's burst: type 5 up to 8 high";
    // Monster pages start at 2, so page 3 shows the monster with index 1.
    EXPECT_EQ(menuMonsterIndex, 1);
    EXPECT_FLOAT_EQ(pageFlashTimer, 800.0f);
    Animation* current = menuMonsterAnims[1][menuMonsterAnimSlot];
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(menuMonsterCountdown, current->length);
    EXPECT_EQ(menuMonsters[1].animation, sniperBefore) << "the page switch leaves the animation";
    // The sniper keeps it until its countdown runs out, then blends over 50 ms.
    int slot = menuMonsterAnimSlot;
    int frames = 0;
    // The bound on frames ends the loop if the countdown never runs out, and the check below then
    // fails instead of the test hanging.
    while (menuMonsterAnimSlot == slot && frames < 10000) {
        Frame(20);
        ++frames;
    }
    // The change comes on the first frame that takes the countdown below zero, not on the one that
    // reaches it. A length of 1000 is at 0 after 50 frames of 20 ms and changes on the 51st.
    EXPECT_EQ(frames, current->length / 20 + 1);
    EXPECT_EQ(menuMonsters[1].blendTarget, menuMonsterAnims[1][menuMonsterAnimSlot]);
    EXPECT_FLOAT_EQ(menuMonsters[1].blendDuration, 50.0f);
}

TEST_F(MenuScene, HistoryPoseAndBack) {
    MenuState::SetPage(kScenePageHistory);
    EXPECT_EQ(menuHero.animation, menuHeroHistoryAnim);
    EXPECT_FLOAT_EQ(menuHero.position.x, historySpot.x);
    EXPECT_FLOAT_EQ(menuHero.heading, 90.0f);
    MenuState::SetPage(kScenePageCredits);
    EXPECT_EQ(menuHero.animation, menuHeroHistoryAnim) << "15 to 1 leaves the history pose";
    // The history page is entered again so that the switch to the main page comes straight from
    // it.
    MenuState::SetPage(kScenePageHistory);
    MenuState::SetPage(kScenePageMain);
    EXPECT_EQ(menuHero.animation, menuHeroSynthAnim);
    EXPECT_FLOAT_EQ(menuHero.position.x, 0.0f);
    EXPECT_FLOAT_EQ(menuHero.position.y, 0.0f);
    EXPECT_FLOAT_EQ(menuHero.heading, 120.0f);
    // The clock goes back to 0 with the change, so the hero's animation starts from its beginning.
    EXPECT_FLOAT_EQ(menuHero.clock, 0.0f);
}

TEST_F(MenuScene, FlashRunsOnlyForShowcasePages) {
    for (int page : {0, 1, 15}) {
        SCOPED_TRACE(page);
        // An arbitrary value that would show any write to the timer, whether a restart or a reset
        // to 0.
        pageFlashTimer = 123.0f;
        MenuState::SetPage(page);
        EXPECT_FLOAT_EQ(pageFlashTimer, 123.0f);
    }
    pageFlashTimer = 0.0f;
    MenuState::SetPage(7);
    EXPECT_FALSE(MenuState::IsFlashIdle());
    // Bonus pages count from 6, so page 7 shows the bonus with index 1.
    EXPECT_EQ(menuBonusIndex, 1);
    EXPECT_EQ(LiveParticles(11, 1000.0f), 20);
    int ms = 0;
    // The flash starts at 800 ms and loses the frame time twice per frame. Frames of 10 ms take 20
    // off it, so it is idle after about 40 frames, or 400 ms; the range below allows one frame
    // either way.
    while (!MenuState::IsFlashIdle() && ms < 2000) {
        Frame(10);
        ms += 10;
    }
    EXPECT_GE(ms, 390);
    EXPECT_LE(ms, 410) << "the timer runs down twice per frame";
}

TEST_F(MenuScene, CameraFlightPhasesAndTheWrap) {
    MenuState::SetPage(kScenePageMain);
    // A frame of 0 ms lets UpdateCamera choose the phase for exactly the clock that is set,
    // without moving it first.
    SetFrameTime(0);
    struct Case {
        float t;
        int phase;
    };
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{4999, 0}, Case{5000, 1}, Case{12000, 2}, Case{16000, 3},
                   Case{19000, 4}, Case{21000, 5}}) {
        SCOPED_TRACE(c.t);
        // A phase includes its starting time: 4999 is still phase 0 and 5000 is already phase 1.
        // Phase 0 is the exception and begins just after 0.
        menuCameraClock = c.t;
        MenuState::UpdateCamera();
        EXPECT_EQ(menuCameraPhase, c.phase);
    }
    menuCameraClock = 21990.0f;
    // This call, still with a frame of 0 ms, brings the camera into phase 5. The next one adds 20
    // ms, which takes the clock to 22010 and past the end of the flight.
    MenuState::UpdateCamera();
    SetFrameTime(20);
    MenuState::UpdateCamera();
    EXPECT_EQ(menuCameraPhase, 5) << "the frame of the wrap keeps the last phase";
    // The clock restarts at 0 and does not carry over the time by which it ran past the end.
    EXPECT_FLOAT_EQ(menuCameraClock, 0.0f);
    // One more frame of 20 ms moves the clock off 0, and only then does phase 0 begin.
    MenuState::UpdateCamera();
    EXPECT_EQ(menuCameraPhase, 0);
}

// Frames four times longer than the eyes' lag must not make them swing ever wider.
TEST_F(MenuScene, EyesStayBoundedOverLongFrames) {
    for (int page : {0, 2, 3, 4}) {
        SCOPED_TRACE(page);
        MenuState::SetPage(page);
        // With the timer at 0 each page starts from the same point, whatever the page before it
        // left.
        menuEyeTimer = 0.0f;
        SetFrameTime(250);
        float worst = 0.0f;
        for (int i = 0; i < 200; ++i) {
            MenuState::MoveEyes();
            // Keeps the largest swing in either direction on both axes over the 200 frames, 50
            // seconds in all. Growing swings would pass the limit even if the last frame happened
            // to be small.
            worst = std::max(worst, std::max(std::fabs(menuEyeAngleZ), std::fabs(menuEyeAngleY)));
        }
        EXPECT_LE(worst, 36.0f);
    }
}

// Page numbers run from 0 to 15 without a gap, and each page must already draw in the first frame
// after the switch.
TEST_F(MenuScene, FramesOfEveryPageDraw) {
    for (int page = 0; page <= 15; ++page) {
        SCOPED_TRACE(page);
        MenuState::SetPage(page);
        ResetD3D8Counters();
        Frame(33);
        EXPECT_GT(d3d8Counters.drawCalls, 10);
    }
}

// Entering the menu after a level leaves none of its grid marks or heat behind, and the
// tick stays suspended while the menu is current.
TEST_F(MenuScene, EnterClearsTheLastLevelsGridAndHeat) {
    // Plants marks such as a level could leave, with the tick running, so that Enter has something
    // to clear and to suspend.
    levelGrid[40][40].flags = 0x1803;
    heatField[40][40] = 500;
    tickSuspended = 0;
    menuState.Enter();
    EXPECT_EQ(levelGrid[40][40].flags, 0);
    EXPECT_EQ(heatField[40][40], 0);
    EXPECT_EQ(tickSuspended, 1);
    // Leave lets the tick run again and forgets the open page, which is right for going on to a
    // level.
    menuState.Leave();
    EXPECT_EQ(currentMenuPage, nullptr);
    EXPECT_EQ(tickSuspended, 0);
    // Back to the value the loader left, for the tests that share the game.
    tickSuspended = 1;
}

// The lowest point of a posed character in the world.
float LowestPoint(const Character& c) {
    Matrix m = c.worldMatrix * c.modelMatrix;  // modelMatrix x worldMatrix
    float lowest = 1e9f;
    // A character without a mesh or without posed vertices gives 1e9, which fails the ground check
    // below instead of passing for a height of 0.
    if (!c.skinMesh || !c.skinnedPositions) return lowest;
    for (int i = 0; i < c.skinMesh->vertexCount; ++i) lowest = std::min(lowest, c.skinnedPositions[i].TransformPoint(m).z);
    return lowest;
}

// Each kind's own root offset takes back what its generated animations add: the showcase
// monsters stand on the ground, the sniper does not float.
TEST_F(MenuScene, ShowcaseMonstersStandOnTheGround) {
    for (int page = kScenePageFirstMonster; page <= kScenePageLastMonster; ++page) {
        SCOPED_TRACE(page);
        MenuState::SetPage(page);
        // The page switch alone does not pose the newly shown monster. A few frames run its
        // animation, so that skinnedPositions belong to it.
        for (int i = 0; i < 3; ++i) Frame(33);
        const Character& shown = menuMonsters[page - kScenePageFirstMonster];
        // A culled monster may hold no current pose, so its lowest point would say nothing.
        ASSERT_FALSE(shown.culled);
        EXPECT_NEAR(LowestPoint(shown), 0.0f, 0.5f);
    }
}

// A menu level of 600 objects keeps the first 511 and frees the rest (ASan sees no leak).
TEST(MenuObjects, KeepsTheFirst511) {
    int savedCount = menuObjectCount;
    LevelObject* saved[kMaxMenuObjects];
    // Only the pointers are copied: the loaded scene's objects stay alive while the test's own
    // objects stand in their slots.
    std::memcpy(saved, menuObjects, sizeof saved);
    for (int i = 0; i < 600; ++i) levelObjects[i] = new LevelObject;
    levelObjectCount = 600;
    LevelObject* first = levelObjects[0];
    // Slots 0 to 510 move to the menu and the other 89 objects are deleted. The level list must
    // end up empty, its slots nulled, so that nothing refers to an object now owned elsewhere or
    // freed.
    KeepMenuLevelObjects();
    EXPECT_EQ(menuObjectCount, 511);
    EXPECT_EQ(menuObjects[0], first);
    EXPECT_EQ(levelObjectCount, 0);
    EXPECT_EQ(levelObjects[511], nullptr);
    // Frees the test's 511 objects. This has to come before the saved pointers are copied back, or
    // it would delete the loaded scene's objects instead.
    MenuState::FreeSceneObjects();
    EXPECT_EQ(menuObjectCount, 0);
    std::memcpy(menuObjects, saved, sizeof saved);
    menuObjectCount = savedCount;
}

}  // namespace
