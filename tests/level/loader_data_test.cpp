// The loader over the built Data's real models (null device): a level naming every model
// loads, its objects bake shadows shared by model and quarter turns, two loads give equal
// objects and shadows, and ClearLevel takes the baked textures out of the texture cache.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/resources/texture_cache.h"
#include "tests/level/level_fixture.h"
#include "tests/support/built_data.h"
#include "world/level/level_text.h"
#include "world/objects/box.h"
#include "world/objects/laser.h"
#include "world/objects/level_exit.h"
#include "world/objects/pickup.h"
#include "world/objects/water.h"

using namespace level_test;

namespace {

// Runs the loader over real model files, so the data is opened once for the whole suite and shared
// through static members. Level state is global, and each test loads the level it needs.
class LoaderDataTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The real pools are saved before the first Load, because InstallFakePools overwrites
        // these slots and MonstersComeFromTheirOwnPools needs them back.
        for (int k = 0; k < 4; ++k) realPools[k] = monsterPoolSlots[k];
        data.Open("geomobjs.dat", D3D8Backend::Null);
    }
    static void TearDownTestSuite() {
        // The level is emptied while the data it was loaded from is still open.
        ClearLevel();
        data.Close();
    }
    void SetUp() override {
        // Without the built data each test is skipped rather than failed.
        if (!data.ready) GTEST_SKIP() << "no built Data folder";
    }
    // Unlike LoadTestLevel, this installs neither recording makers nor empty templates, so objects
    // get their own classes and models with meshes that can cast shadows. The monsters still come
    // from the fake pools.
    static void Load(const std::vector<std::string>& lines) {
        MadeObjects().clear();
        InstallFakePools();
        PutInCatalogue(LevelText(lines));
        LoadLevel(0, 0);
    }
    static test_support::BuiltData data;
    static MonsterPoolSlot realPools[4];
};

test_support::BuiltData LoaderDataTest::data;
MonsterPoolSlot LoaderDataTest::realPools[4];

// Every model the map can name, with fences in two directions and repeated plants.
const std::vector<std::string> kEveryModel = {
    "......................",
    ".WWW..III..||..rr..gg.",
    ".W....I....|...r......",
    ".W.$&*@BFGPpTt.0O.o...",
    "..................zz.^",
    ".12>v<^..L>...E.......",
    "..........+5..........",
    ".wwQ..................",
    ".wqw..#k..\xC1...\xC7/......",
    ".ww...\xE1...............",
    ".%..\xE0\xED\xEF\xF0\xF1\xF7\xFD\xFE\xFF.........",
    "......................",
    "..00..OO..oo..&&..**..",
    "..00..OO..oo..TT..tt..",
    "......................",
    "..........\xC3...........",
    "......................",
    "......................",
    "......................",
    "......................",
    "......................",
    "......................",
};

// What is compared between two loads. Names are copied as strings, and the shadow is kept by its
// texture's name, because pointers from the first load say nothing about the second. An object
// without a shadow has an empty name here.
struct ObjectState {
    std::string model;
    float angle;
    int phase;
    std::string shadow;
    float shadowOffset;
    Matrix decal;
};

std::vector<ObjectState> Objects() {
    std::vector<ObjectState> out;
    for (int i = 0; i < levelObjectCount; ++i) {
        const LevelObject* o = levelObjects[i];
        out.push_back({o->name, o->angle, o->phase, o->shadowTexture ? o->shadowTexture->name : "", o->shadowOffset,
                       o->shadowDecal.world});
    }
    return out;
}

TEST_F(LoaderDataTest, EveryModelLoadsAndShadowsAreSharedByName) {
    Load(kEveryModel);
    // A lower bound, so that a load that stopped early cannot pass the loop below with few objects
    // or none.
    ASSERT_GT(levelObjectCount, 40);
    int withShadow = 0;
    for (int i = 0; i < levelObjectCount; ++i) {
        const LevelObject* o = levelObjects[i];
        SCOPED_TRACE(o->name);
        if (o->kind == 'z') {
            EXPECT_EQ(o->shadowTexture, nullptr);  // a lock draws its parts instead
            continue;
        }
        // Having no shadow is allowed for a single object; the count after the loop catches a load
        // that baked hardly any.
        if (o->shadowTexture == nullptr) continue;
        ++withShadow;
        // Listed once, under the model's (or the fences') name and the quarter turns.
        char name[64];
        // Fences pick one of several models by a random draw but share one shadow name, so their
        // name here leaves the model out. Another object has its full model name in it:
        // stone02a.cgo turned once gives "stone02a.cgo_shadow1".
        if (o->kind == '|')
            std::snprintf(name, sizeof name, "zabor_shadow%i", o->quarterTurns);
        else
            std::snprintf(name, sizeof name, "%s_shadow%i", o->name, o->quarterTurns);
        EXPECT_STREQ(o->shadowTexture->name, name);
        // The cache must hand back the very texture the object uses, not another one of the same
        // name.
        EXPECT_EQ(textureCache.Find(name), o->shadowTexture);
    }
    EXPECT_GT(withShadow, 30);
    // Objects that share a shadow must not enter its texture twice in the level's list.
    for (int i = 0; i < levelTextureCount; ++i)
        for (int j = i + 1; j < levelTextureCount; ++j) EXPECT_NE(levelTextures[i], levelTextures[j]);
}

TEST_F(LoaderDataTest, TwoLoadsGiveEqualObjectsAndShadows) {
    Load(kEveryModel);
    const std::vector<ObjectState> first = Objects();
    const int textures = levelTextureCount;
    // The second load follows directly, with no ClearLevel in the test, so the loader itself has
    // to drop what the first one left.
    Load(kEveryModel);
    const std::vector<ObjectState> second = Objects();
    // An equal count shows that the textures of the first load were not kept beside the new ones,
    // which would have raised it.
    EXPECT_EQ(levelTextureCount, textures);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].model);
        EXPECT_EQ(first[i].model, second[i].model);
        EXPECT_EQ(first[i].angle, second[i].angle);
        EXPECT_EQ(first[i].phase, second[i].phase);
        EXPECT_EQ(first[i].shadow, second[i].shadow);
        EXPECT_EQ(first[i].shadowOffset, second[i].shadowOffset);
        // The matrices are compared byte for byte, which is stricter than comparing floats: 0 and
        // -0 would differ.
        EXPECT_EQ(std::memcmp(first[i].decal.m, second[i].decal.m, sizeof first[i].decal.m), 0);
    }
}

TEST_F(LoaderDataTest, ClearLevelRemovesTheBakedTextures) {
    Load(kEveryModel);
    // Without this check a level that baked nothing would pass, as the loop over the names would
    // be empty.
    ASSERT_GT(levelTextureCount, 0);
    std::vector<std::string> names;
    // The names are copied now because the list is emptied by ClearLevel, and they are then looked
    // up in the cache.
    for (int i = 0; i < levelTextureCount; ++i) names.push_back(levelTextures[i]->name);
    ClearLevel();
    for (const std::string& name : names) EXPECT_EQ(textureCache.Find(name.c_str()), nullptr) << name;
    EXPECT_EQ(levelTextureCount, 0);
}

// Without any registration the table makes each class of its own.
TEST_F(LoaderDataTest, TheMakersTableStartsWithTheFiveClasses) {
    Load(kEveryModel);
    auto at = [](int x, int y) { return levelObjects[levelGrid[x][y].objectIndex]; };
    auto movable = [](int x, int y) { return levelObjects[levelGrid[x][y].movableIndex]; };
    EXPECT_NE(dynamic_cast<LaserObject*>(at(9, 5)), nullptr);
    EXPECT_NE(dynamic_cast<PickupObject*>(at(4, 10)), nullptr);
    EXPECT_NE(dynamic_cast<WaterTile*>(at(1, 7)), nullptr);
    EXPECT_NE(dynamic_cast<Box*>(movable(6, 8)), nullptr);
    EXPECT_NE(dynamic_cast<LevelExit*>(at(14, 5)), nullptr);
    EXPECT_EQ(dynamic_cast<PickupObject*>(at(3, 3)), nullptr);  // a bush is a plain object
}

// The monsters' own pools and models: one of each kind, facing as its mark says.
TEST_F(LoaderDataTest, MonstersComeFromTheirOwnPools) {
    // A kind whose pool was never registered cannot be tested. The message counts kinds from 1, as
    // the map's digits do.
    for (int k = 0; k < 4; ++k)
        if (realPools[k] == nullptr) GTEST_SKIP() << "no pool for kind " << k + 1;
    std::vector<std::string> lines(20, std::string(20, '.'));
    // A monster takes up to three cells: M, its facing mark to the right and its kind's digit
    // below. This one has M at (2, 2), v at (3, 2) and 1 at (2, 3).
    lines[2].replace(2, 2, "Mv");
    lines[3][2] = '1';
    lines[2].replace(6, 2, "M<");
    lines[3][6] = '2';
    lines[2].replace(10, 2, "M^");
    lines[3][10] = '3';
    // The fourth monster has no facing mark and is expected to face 0.
    lines[2].replace(14, 1, "M");
    lines[3][14] = '4';
    // A pack level is refused without a hero start, so one is put well inside the ring.
    lines[10][10] = char(0xC3);
    MadeObjects().clear();
    // Earlier tests may have left the fake pools in place. Load is not used here because it would
    // install them again.
    for (int k = 0; k < 4; ++k) monsterPoolSlots[k] = realPools[k];
    PutInCatalogue(LevelText(lines));
    LoadLevel(0, 0);
    // Stops the test on a wrong count, since the loop reads monsters[0] to monsters[3].
    ASSERT_EQ(monsterCount, 4);
    const int facings[4] = {2, 4, 6, 0};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(monsters[k], realPools[k](0));
        // The monsters are listed from left to right as in the map, and each is the first of its
        // kind, so it takes slot 0 of its own pool. Digit 1 in the map becomes kind 0.
        EXPECT_EQ(monsters[k]->kind, k);
        EXPECT_EQ(monsters[k]->facing, facings[k]);
        EXPECT_EQ(monsters[k]->maxHealth, k == 0 ? 25.0f : 50.0f);
        EXPECT_EQ(monsterAliveCounts[k], 1);
    }
    ClearLevel();
}

// The menu's own background level, as the content tool packs it into "texts.dat".
TEST_F(LoaderDataTest, ShippedMenuLevelLoads) {
    int size = 0;
    char* text = fileCache.LoadText("menulevel.txt", &size, false);
    if (text == nullptr) GTEST_SKIP() << "no menu level in texts.dat";
    // The menu's level needs no hero start, hence false.
    EXPECT_TRUE(CheckLevelText(text, size, false));
    MadeObjects().clear();
    InstallFakePools();
    // Pack -1 selects the menu's level, so no text is put into the catalogue first.
    LoadLevel(-1, 0);
    EXPECT_GT(levelSize, 0);
    EXPECT_GT(levelObjectCount, 0);
}

}  // namespace
