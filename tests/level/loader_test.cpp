// The level loader on the null device with empty model templates: every map character's
// object (class, model, footprint, angle, cell flags, hit limit), the runs, posts, water
// shapes, boxes, signs, monsters and the hero start, the refusals, the map's edges, and
// ClearLevel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/resources/keyvalue.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/sound/sound.h"
#include "tests/level/level_fixture.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_text.h"

using namespace level_test;

namespace {

// Builds small text maps, loads them, and reads the outcome back from the global level state:
// levelGrid, levelObjects, monsters, hero and the sun and music values. Map pads a few lines to a
// full square, Load adds the sun line and loads the text, and At turns a cell back into the object
// covering it. Text is addressed as lines[y][x] but the grid as levelGrid[x][y]. Since the state
// is global, a second Load in a test replaces the first level and TearDown clears the last one.
// Tests that call CreateLevelObject or SpawnMonster directly set levelSize themselves.
class LoaderTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no level is loaded without a device;
    // TearDown still runs.
    void SetUp() override { ASSERT_TRUE(UseNullDevice()); }
    // Runs even after tests that cleared the level themselves, so ClearLevel has to cope with a
    // level that is already empty.
    void TearDown() override {
        ClearLevel();
        // The sign test points tipsText into a local string, which is gone once the body returns;
        // the pointer must not reach the next test.
        tipsText = nullptr;
    }

    // The object covering cell (x, y): the movable under its flag, else the object.
    static LevelObject* At(int x, int y) {
        // The two flags use separate index fields, so the flag decides which field is meaningful.
        // A cell with neither flag gives null, which the tests use to show that nothing was made.
        const LevelCell& c = levelGrid[x][y];
        if (c.flags & CellHasMovable) return levelObjects[c.movableIndex];
        if (c.flags & CellHasObject) return levelObjects[c.objectIndex];
        return nullptr;
    }
    // A W x W map of dots with the given lines laid over its top-left corner.
    static std::vector<std::string> Map(int w, const std::vector<std::string>& top) {
        // The map must be square: w lines of w dots, so the first line's length gives the level's
        // size.
        std::vector<std::string> lines(size_t(w), std::string(size_t(w), '.'));
        // top has to fit: at most w lines of at most w characters, since the copy indexes straight
        // into lines. Shorter lines and missing lines simply stay dots.
        for (size_t y = 0; y < top.size(); ++y)
            for (size_t x = 0; x < top[y].size(); ++x) lines[y][x] = top[y][x];
        return lines;
    }
    // settings goes in front of the sun line, so each setting passed must end with its own CR LF.
    // The sun line is added for every map because a text without one is refused.
    static void Load(const std::vector<std::string>& top, int w = 12, const std::string& settings = "") {
        LoadTestLevel(LevelText(Map(w, top), settings + "sun=(0.4,0.3,-1)\r\n"));
    }
    static int CountKind(int kind) {
        int n = 0;
        for (int i = 0; i < levelObjectCount; ++i) n += levelObjects[i]->kind == kind;
        return n;
    }
};

// The hero start every pack level needs, kept out of the way at cells (8..9, 8..9).
const std::string kHeroRow = "........\xC3";

struct Row {
    // Shown by SCOPED_TRACE, so a failing check names its row.
    const char* name;
    std::vector<std::string> top;  // laid over a 12 x 12 map; the object's cell is (1, 1)
    int objectClass;               // -1: a plain LevelObject
    const char* model;
    int width, height;
    float angle;
    uint16_t flags;  // stamped into the cells
    int hitLimit;
    // Equals the map character except for "Q" and "q", which are expected as 'w'.
    int kind;
};

// Loads a fresh level per row and checks one object at (1, 1), so rows cannot disturb each other.
// The characters around it are part of the input: ">" beside "L" turns the laser to 90, "/" beside
// 0xC7 turns the mirror, and the fourth cell of a lock gives its direction.
TEST_F(LoaderTest, EveryFixedCharacterMakesItsObject) {
    // The bits shared by the solid rows. Each row adds the object or the movable flag itself,
    // because that choice decides which index At follows.
    const uint16_t solid = 0x1803;
    const Row rows[] = {
        {"bush", {"", ".$"}, -1, "kust01.cgo", 1, 1, 0, 0x0007, 255, '$'},
        {"metal box", {"", ".%"}, -1, "metalbox.cgo", 2, 2, 0, solid | CellHasMovable, 255, '%'},
        {"sign", {"", ".1"}, -1, "tablo.cgo", 1, 1, 180, 0x5807, 255, '1'},
        {"arrow right", {"", ".>"}, -1, "strelka.cgo", 1, 1, 0, solid | CellHasObject, 255, '>'},
        {"arrow down", {"", ".v"}, -1, "strelka.cgo", 1, 1, 90, solid | CellHasObject, 255, 'v'},
        {"arrow left", {"", ".<"}, -1, "strelka.cgo", 1, 1, 180, solid | CellHasObject, 255, '<'},
        {"arrow up", {"", ".^"}, -1, "strelka.cgo", 1, 1, -90, solid | CellHasObject, 255, '^'},
        {"grass", {"", ".G"}, -1, "grass1.cgo", 1, 1, 0, CellHasObject, 255, 'G'},
        {"gate across", {"", ".gg"}, -1, "vorota.cgo", 2, 1, 180, solid | CellHasObject, 10, 'g'},
        {"gate down", {"", ".g", ".g"}, -1, "vorota.cgo", 1, 2, 270, solid | CellHasObject, 10, 'g'},
        {"lock across", {"", ".zz.^"}, -1, "zamok.cgo", 4, 1, 0, 0x5807, 255, 'z'},
        {"lock down", {"", ".z", ".z", ".", ".>"}, -1, "zamok.cgo", 1, 4, 90, 0x5807, 255, 'z'},
        {"laser", {"", ".L>", ".+5"}, LevelClassLaser, "lazer.cgo", 2, 2, 90, 0x5007, 255, 'L'},
        {"laser up", {"", ".L^"}, LevelClassLaser, "lazer.cgo", 2, 2, 0, 0x5007, 255, 'L'},
        {"laser left", {"", ".L<"}, LevelClassLaser, "lazer.cgo", 2, 2, 270, 0x5007, 255, 'L'},
        {"laser down", {"", ".Lv"}, LevelClassLaser, "lazer.cgo", 2, 2, 180, 0x5007, 255, 'L'},
        {"exit", {"", ".E"}, LevelClassExit, "exit.cgo", 4, 4, 0, CellHasObject | 0x0003, 255, 'E'},
        {"key", {"", ".k"}, LevelClassPickup, "key.cgo", 1, 1, 0, 0x0204, 255, 'k'},
        {"pineapple", {"", ".\xE0"}, LevelClassPickup, "bonus_ananas.cgo", 1, 1, 0, 0x0204, 255, 0xE0},
        {"battery", {"", ".\xE1"}, LevelClassPickup, "batareyka.cgo", 1, 1, 0, 0x0204, 255, 0xE1},
        {"invisibility", {"", ".\xED"}, LevelClassPickup, "bonus_nevidimka.cgo", 1, 1, 0, 0x0204, 255, 0xED},
        {"grenades", {"", ".\xEF"}, LevelClassPickup, "bomb2.cgo", 1, 1, 0, 0x0204, 10, 0xEF},
        {"radio bombs", {"", ".\xF0"}, LevelClassPickup, "bomb2.cgo", 1, 1, 0, 0x0204, 10, 0xF0},
        {"timed bombs", {"", ".\xF1"}, LevelClassPickup, "bomb2.cgo", 1, 1, 0, 0x0204, 10, 0xF1},
        {"clock", {"", ".\xF7"}, LevelClassPickup, "bonus_clock.cgo", 1, 1, 0, 0x0204, 255, 0xF7},
        {"small life", {"", ".\xFD"}, LevelClassPickup, "bonus_life025.cgo", 1, 1, 0, 0x0204, 255, 0xFD},
        {"medium life", {"", ".\xFE"}, LevelClassPickup, "bonus_life05.cgo", 1, 1, 0, 0x0204, 255, 0xFE},
        {"full life", {"", ".\xFF"}, LevelClassPickup, "bonus_life.cgo", 1, 1, 0, 0x0204, 255, 0xFF},
        {"mirror turned", {"", ".\xC7/"}, -1, "mirror.cgo", 2, 2, 90, solid | CellHasMovable, 255, 0xC7},
        {"mirror", {"", ".\xC7\\"}, -1, "mirror.cgo", 2, 2, 0, solid | CellHasMovable, 255, 0xC7},
        {"box", {"", ".#"}, LevelClassBox, "box.cgo", 2, 2, 0, solid | CellHasMovable, 10, '#'},
        {"water", {"", ".w"}, LevelClassWater, "bottom0.cgo", 1, 1, 0, 0x0006, 255, 'w'},
        {"lily flower", {"", ".Q"}, LevelClassWater, "bottom0.cgo", 1, 1, 0, 0x0006, 255, 'w'},
        {"lily leaf", {"", ".q"}, LevelClassWater, "bottom0.cgo", 1, 1, 0, 0x0006, 255, 'w'},
        {"grating", {"", ".r"}, -1, "reshetka_bok.cgo", 1, 1, 270, 0x0006, 255, 'r'},
        {"grating across", {"", ".rr"}, -1, "reshetka.cgo", 1, 1, 180, 0x0006, 255, 'r'},
        {"brick post", {"", ".W"}, -1, "kirpich_bashnya.cgo", 1, 1, 180, solid | CellHasObject, 255, 'W'},
        {"picket post", {"", ".Ig"}, -1, "paling_stolb.cgo", 1, 1, 180, solid | CellHasObject, 255, 'I'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> top = row.top;
        // Nine lines leave index 8 for the hero row, so a row's own lines must stay within 0..7 or
        // the hero start would overwrite them.
        top.resize(9);
        top[8] = kHeroRow;
        Load(top);
        LevelObject* o = At(1, 1);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(ClassOf(o), row.objectClass);
        EXPECT_STREQ(o->name, row.model);
        EXPECT_EQ(o->width, row.width);
        EXPECT_EQ(o->height, row.height);
        EXPECT_EQ(o->angle, row.angle);
        EXPECT_EQ(o->hitLimit, row.hitLimit);
        EXPECT_EQ(o->kind, row.kind);
        EXPECT_EQ(o->cellX, 1);
        EXPECT_EQ(o->cellY, 1);
        // The exit is the one row where the object's own flags and the cell's differ: the object
        // carries only the object flag, while its corner cell (1, 1) also gets 0x0003.
        EXPECT_EQ(o->cellFlags, row.kind == 'E' ? uint16_t(CellHasObject) : row.flags);
        EXPECT_EQ(levelGrid[1][1].flags, row.flags);
        // The position is the footprint's middle, at 5 units a cell with the origin in the level's
        // centre (12 cells give a half extent of 30). A 1-wide object at cell 1 sits at 1.5 * 5 -
        // 30 = -22.5, a 2-wide one at -20, the 4-wide exit at -15.
        EXPECT_EQ(o->position.x, (1.0f + float(row.width) * 0.5f) * 5.0f - 30.0f);
        EXPECT_EQ(o->position.y, (1.0f + float(row.height) * 0.5f) * 5.0f - 30.0f);
        for (int i = 0; i < row.width; ++i)
            for (int j = 0; j < row.height; ++j) EXPECT_EQ(At(1 + i, 1 + j), o) << i << "," << j;
        // The cells just past the footprint are compared with o, not with null, since a neighbour
        // may hold its own object, such as the second "r" of "grating across".
        EXPECT_NE(At(1 + row.width, 1), o);
        EXPECT_NE(At(1, 1 + row.height), o);
    }
}

// The characters whose model or angle is drawn: their footprint, flags, hit limit and kind
// (the draws themselves are checked in draws_test.cpp).
TEST_F(LoaderTest, EveryDrawingCharacterMakesItsObject) {
    struct DrawnRow {
        const char* name;
        std::string top;  // line 1 of a 12 x 12 map; the object's cell is (1, 1)
        // Any of these names passes, so the test does not depend on which one is drawn.
        std::vector<std::string> models;
        int size;
        uint16_t flags;
        int hitLimit;
        int kind;
    };
    // Unlike the constant of the same name in the test above, this one already includes the object
    // flag.
    const uint16_t solid = 0x1803 | CellHasObject;
    const DrawnRow rows[] = {
        {"dandelion", ".&", {"oduvan1.cgo", "oduvan2.cgo"}, 1, CellHasObject, 255, '&'},
        {"fern", ".*", {"paporotnik1.cgo", "paporotnik2.cgo"}, 1, CellHasObject, 255, '*'},
        {"stone 02", ".0", {"stone02a.cgo"}, 1, 0x1007, 255, '0'},
        {"stone 01", ".O", {"stone01a.cgo"}, 1, 0x1007, 255, 'O'},
        {"stone 03", ".o", {"stone03a.cgo"}, 1, 0x1007, 255, 'o'},
        {"stump", ".@", {"penek1.cgo", "penek2.cgo", "penek3.cgo"}, 1, solid, 255, '@'},
        {"bouquet", ".B", {"buket.cgo"}, 1, CellHasObject, 255, 'B'},
        {"flower", ".F", {"flower.cgo"}, 1, CellHasObject, 255, 'F'},
        {"palm", ".P", {"palm1.cgo"}, 1, solid, 255, 'P'},
        {"small palm", ".p", {"palm2.cgo"}, 1, solid, 255, 'p'},
        {"tree", ".T", {"tree1.cgo", "tree2.cgo"}, 1, 0x0007, 255, 'T'},
        {"dry tree", ".t", {"tree1dry.cgo", "tree2dry.cgo"}, 1, 0x0007, 255, 't'},
        {"barrel", ".\xC1", {"bochka.cgo"}, 2, 0x1803 | CellHasMovable, 10, 0xC1},
        {"picket side", ".I", {"paling01_bok.cgo", "paling02_bok.cgo"}, 1, solid, 255, 'I'},
        {"fence side", ".|", {"zabor01_bok.cgo", "zabor02_bok.cgo", "zabor03_bok.cgo", "zabor04_bok.cgo"}, 1,
         CellBlocksWalk | CellHasObject, 10, '|'},
    };
    for (const DrawnRow& row : rows) {
        SCOPED_TRACE(row.name);
        Load({"", row.top, "", "", "", "", "", "", kHeroRow});
        LevelObject* o = At(1, 1);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(ClassOf(o), -1);
        bool known = false;
        // Accumulates over all candidates; one match is enough.
        for (const std::string& m : row.models) known |= m == o->name;
        EXPECT_TRUE(known) << o->name;
        EXPECT_EQ(o->width, row.size);
        EXPECT_EQ(o->height, row.size);
        EXPECT_EQ(levelGrid[1][1].flags, row.flags);
        EXPECT_EQ(o->hitLimit, row.hitLimit);
        EXPECT_EQ(o->kind, row.kind);
        // Exactly one object after each pass: the hero start adds none, and the previous row's
        // object has been dropped by the new load.
        EXPECT_EQ(levelObjectCount, 1);
    }
    // Two by two stones when the right and lower neighbours are the same character.
    for (const char* stone : {"0", "O", "o"}) {
        SCOPED_TRACE(stone);
        const std::string pair = std::string(".") + stone + stone;
        Load({"", pair, pair, "", "", "", "", "", kHeroRow});
        EXPECT_EQ(At(1, 1)->width, 2);
        EXPECT_EQ(std::string(At(1, 1)->name).find("a.cgo"), std::string::npos);  // the big model
        EXPECT_EQ(At(2, 2), At(1, 1));
    }
}

TEST_F(LoaderTest, MenuLevelNeedsNoHeroAndLeavesTheMusic) {
    // A marker value: if it survives, the load did not touch the music position.
    pendingPartPosition = -7;
    LoadTestMenuLevel(LevelText(Map(12, {"", ".$"}), "music=5\r\nsun=(0.4,0.3,-1)\r\n"));
    EXPECT_EQ(At(1, 1)->kind, '$');
    EXPECT_EQ(levelMusic, 5);
    EXPECT_EQ(pendingPartPosition, -7);
    // The same settings as a pack level, now with a hero row. The changed marker proves that the
    // check above could have failed.
    Load({"", ".$", "", "", "", "", "", "", kHeroRow}, 12, "music=5\r\n");
    EXPECT_NE(pendingPartPosition, -7);
}

// quarterTurns is the angle as a count of 90 degree steps in 0..3.
TEST_F(LoaderTest, QuarterTurnsFollowTheAngle) {
    Load({"", ".v.<.^.>", "", ".\xC7/", "", "", "", "", kHeroRow});
    EXPECT_EQ(At(1, 1)->quarterTurns, 1);  // 90
    EXPECT_EQ(At(3, 1)->quarterTurns, 2);  // 180
    // A negative angle wraps: -90 is the same as 270, hence 3 and not -1.
    EXPECT_EQ(At(5, 1)->quarterTurns, 3);  // -90
    EXPECT_EQ(At(7, 1)->quarterTurns, 0);
    // The mirror's "/" gives 90, so models turned by a neighbouring marker are counted like
    // arrows.
    EXPECT_EQ(At(1, 3)->quarterTurns, 1);
}

TEST_F(LoaderTest, BrickWallRunsAndPosts) {
    Load({"", ".W", "", ".WW", "", ".WWW", "", "", kHeroRow});
    EXPECT_STREQ(At(1, 1)->name, "kirpich_bashnya.cgo");
    EXPECT_STREQ(At(1, 3)->name, "kirpich_bashnya.cgo");
    EXPECT_STREQ(At(2, 3)->name, "kirpich_bashnya.cgo");
    EXPECT_STREQ(At(1, 5)->name, "kirpich_bashnya.cgo");
    EXPECT_STREQ(At(2, 5)->name, "kirpich_base_opt.cgo");
    EXPECT_EQ(At(2, 5)->angle, 180.0f);
    // The flags expected of a post (0x1803 with the object flag) plus bit 0x8000, which sets the
    // wall piece between posts apart from the posts.
    EXPECT_EQ(levelGrid[2][5].flags, 0x9807);
    EXPECT_STREQ(At(3, 5)->name, "kirpich_bashnya.cgo");
    // 1 + 2 + 3 characters: a run is not merged, each "W" keeps an object of its own.
    EXPECT_EQ(CountKind('W'), 6);

    Load({"", ".W", ".W", ".W", "", "", "", "", kHeroRow});
    EXPECT_STREQ(At(1, 1)->name, "kirpich_bashnya.cgo");
    // A vertical run has the same post, wall, post pattern but uses another model for the wall,
    // turned to 90.
    EXPECT_STREQ(At(1, 2)->name, "kirpich_base.cgo");
    EXPECT_EQ(At(1, 2)->angle, 90.0f);
    EXPECT_STREQ(At(1, 3)->name, "kirpich_bashnya.cgo");
    EXPECT_EQ(CountKind('W'), 3);
}

TEST_F(LoaderTest, PicketRunsPostsAndFenceDraws) {
    // A straight line gets no posts; beside a gate, a lock or at a corner it does.
    Load({"", ".III", "", ".I", ".II", "", ".Izz", "", kHeroRow});
    // Seven characters are enough to tell a drawn "paling01" or "paling02" piece from the post,
    // whose name continues with "_stolb".
    EXPECT_EQ(std::string(At(1, 1)->name).substr(0, 7), "paling0");
    EXPECT_EQ(std::string(At(2, 1)->name).find("_bok"), std::string::npos);
    EXPECT_EQ(At(2, 1)->angle, 180.0f);
    EXPECT_STREQ(At(1, 4)->name, "paling_stolb.cgo");  // corner
    EXPECT_STREQ(At(1, 6)->name, "paling_stolb.cgo");  // beside the lock
    // This piece has a picket only below it, so it becomes a side piece rather than a post; the
    // corner under it takes the post.
    EXPECT_EQ(std::string(At(1, 3)->name).find("_bok.cgo") != std::string::npos, true);
    EXPECT_EQ(At(1, 3)->angle, -90.0f);

    // A lone vertical bar: a side piece at -90 with hit limit 10 and walking blocked only.
    Load({"", ".|", "", "", "", "", "", "", kHeroRow});
    // Only the prefix is fixed, because the number after "zabor0" is drawn.
    EXPECT_EQ(std::string(At(1, 1)->name).substr(0, 6), "zabor0");
    EXPECT_NE(std::string(At(1, 1)->name).find("_bok.cgo"), std::string::npos);
    EXPECT_EQ(At(1, 1)->angle, -90.0f);
    EXPECT_EQ(At(1, 1)->hitLimit, 10);
    EXPECT_EQ(levelGrid[1][1].flags, CellBlocksWalk | CellHasObject);
}

TEST_F(LoaderTest, GatesAndLocksNeedTheirPartners) {
    Load({"", ".g", "", ".z", "", ".zzzz", "", ".z..", ".z", ".z", ".z", kHeroRow}, 14);
    EXPECT_EQ(At(1, 1), nullptr);  // a lone gate
    EXPECT_EQ(At(1, 3), nullptr);  // a lone lock
    ASSERT_NE(At(1, 5), nullptr);
    EXPECT_EQ(At(1, 5)->width, 4);
    // The fourth character is "z" here; with "^" in its place the fixed table expects 0.
    EXPECT_EQ(At(1, 5)->angle, 180.0f);
    ASSERT_NE(At(1, 7), nullptr);
    EXPECT_EQ(At(1, 7)->height, 4);
    // Two cells down from the pair stands another "z", giving 270, where ">" in that cell gives 90
    // in the fixed table.
    EXPECT_EQ(At(1, 7)->angle, 270.0f);
}

TEST_F(LoaderTest, LaserActivationAndBlink) {
    // The first laser has its marks inside its own 2 x 2 block: ">" at (2, 1), "+" at (1, 2) and
    // "5" at (2, 2). The second has none and shows the defaults.
    Load({"", ".L>", ".+5", "", ".L", "", "", "", kHeroRow});
    // Filled by ClassOf, and reused below, so each group of checks needs its own ClassOf call
    // first.
    LevelPlacement placement;
    LevelObject* on = At(1, 1);
    ASSERT_EQ(ClassOf(on, &placement), LevelClassLaser);
    EXPECT_TRUE(on->activated);
    EXPECT_EQ(placement.blinkPeriod, 5);
    // Two lasers are placed but one is listed: the one left off must not be among the active
    // objects.
    ASSERT_EQ(activeObjectCount, 1);
    EXPECT_EQ(activeObjects[0], on);
    LevelObject* off = At(1, 4);
    ASSERT_EQ(ClassOf(off, &placement), LevelClassLaser);
    EXPECT_FALSE(off->activated);
    EXPECT_EQ(placement.blinkPeriod, 0);
}

TEST_F(LoaderTest, WaterShapesAndLilies) {
    struct Case {
        const char* name;
        std::vector<std::string> top;  // the judged tile at (2, 2)
        int shape;
        float angle;
    };
    // Shape and angle follow from which neighbours are water. Two adjacent sides give shape 1, two
    // opposite sides or three sides give 2, all four sides with one diagonal missing give 3, and
    // shape 0 serves both an isolated tile and one surrounded on all eight. The angle turns the
    // shape: for shape 1, left and above is 0, right and above 90, right and below 180, left and
    // below 270.
    const Case cases[] = {
        {"isolated", {"", "", "..w"}, 0, 0},
        {"left and below", {"", "", ".ww", "..w"}, 1, 270},
        {"right and below", {"", "", "..ww", "..w"}, 1, 180},
        {"right and above", {"", "..w", "..ww"}, 1, 90},
        {"left and above", {"", "..w", ".ww"}, 1, 0},
        {"left and right", {"", "", ".www"}, 2, 0},
        {"left, right, below", {"", "", ".www", "..w"}, 2, 180},
        {"above, below, right", {"", "..w", "..ww", "..w"}, 2, 90},
        {"above, below, left", {"", "..w", ".ww", "..w"}, 2, 270},
        {"all sides but below-right", {"", ".www", ".www", ".ww."}, 3, 0},
        {"all sides but above-right", {"", ".ww.", ".www", ".www"}, 3, 270},
        {"all sides but above-left", {"", "..ww", ".www", ".www"}, 3, 180},
        {"all sides but below-left", {"", ".www", ".www", "..ww"}, 3, 90},
        {"all eight", {"", ".wqw", ".wQw", ".www"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> top = c.top;
        top.resize(9);
        top[8] = kHeroRow;
        Load(top);
        LevelPlacement placement;
        LevelObject* tile = At(2, 2);
        ASSERT_EQ(ClassOf(tile, &placement), LevelClassWater);
        EXPECT_EQ(placement.waterShape, c.shape);
        EXPECT_EQ(tile->angle, c.angle);
        EXPECT_EQ(tile->kind, 'w');
        const std::string model = tile->name;
        // Shape 0 has a single model, while the others may come with or without an "a": shape 2
        // accepts bottom2.cgo and bottom2a.cgo.
        if (c.shape == 0)
            EXPECT_EQ(model, "bottom0.cgo");
        else
            EXPECT_TRUE(model == "bottom" + std::to_string(c.shape) + ".cgo" ||
                        model == "bottom" + std::to_string(c.shape) + "a.cgo")
                << model;
    }
    // These checks read the level left by the last pass of the loop, so the "all eight" case, the
    // only one with lilies, has to stay last in the table.
    LevelPlacement placement;
    ClassOf(At(2, 2), &placement);
    EXPECT_EQ(placement.waterLily, 1);  // the "Q" in the middle
    ClassOf(At(2, 1), &placement);
    EXPECT_EQ(placement.waterLily, 2);
}

TEST_F(LoaderTest, BoxHidesThePickupsUnderIt) {
    // The box at (1, 1) covers the key at (2, 1), the battery at (1, 2) and an empty cell at (2,
    // 2). Lower down, four more "#" fill one 2 x 2 block, so five characters must give two boxes.
    Load({"", ".#k", ".\xE1", "", ".##", ".##", "", "", kHeroRow});
    LevelPlacement placement;
    LevelObject* box = At(1, 1);
    ASSERT_EQ(ClassOf(box, &placement), LevelClassBox);
    // The pickups cannot be looked up with At, since their cells now lead to the box. They are
    // still in levelObjects, so their indices are found by kind.
    int key = -1, battery = -1;
    for (int i = 0; i < levelObjectCount; ++i) {
        if (levelObjects[i]->kind == 'k') key = i;
        if (levelObjects[i]->kind == 0xE1) battery = i;
    }
    ASSERT_GE(key, 0);
    ASSERT_GE(battery, 0);
    // The box stores indices into levelObjects, not pointers. Slot 0 is the cell to its right and
    // slot 2 the one below; slot 1 stays -1 because nothing lies under (2, 2).
    EXPECT_EQ(placement.boxPickups[0], key);
    EXPECT_EQ(placement.boxPickups[1], -1);
    EXPECT_EQ(placement.boxPickups[2], battery);
    EXPECT_EQ(At(2, 1), box);  // the key's cell now shows the box
    EXPECT_EQ(At(1, 2), box);
    // The box's flags replace the key's instead of being merged with them: none of the bits of the
    // key's 0x0204 is left in 0x1883.
    EXPECT_EQ(levelGrid[2][1].flags, 0x1883);
    // A "#" on a cell another box covers makes nothing: one box for the 2 x 2 block.
    EXPECT_EQ(CountKind('#'), 2);
    // The far corner of the block belongs to the box made from its first "#".
    EXPECT_EQ(At(2, 5), At(1, 4));
}

TEST_F(LoaderTest, MonstersFromTheirMarks) {
    // The character to the right of "M" gives the facing and the one below gives the kind. The
    // middle monster has no arrow and a meaningless "x", so it shows the defaults: facing 0 and a
    // vilka.
    Load({"", ".M<", ".3", "", ".M", ".x", "", ".M^", ".4", "", kHeroRow}, 14);
    ASSERT_EQ(monsterCount, 3);
    EXPECT_EQ(monsters[0]->kind, KindDlinnyi);
    EXPECT_EQ(monsters[0]->facing, 4);
    // Facing 4 goes with heading 180, which fits steps of 45 degrees.
    EXPECT_EQ(monsters[0]->heading, 180.0f);
    EXPECT_EQ(monsters[0]->health, 50.0f);
    // The cast is unchecked, so the monsters handed out in this test must really be FakeMonsters.
    EXPECT_STREQ(static_cast<FakeMonster*>(monsters[0])->loadedFrom, "dlinnyi.chr");
    EXPECT_EQ(monsters[1]->kind, KindVilka);
    EXPECT_EQ(monsters[1]->facing, 0);
    EXPECT_EQ(monsters[1]->maxHealth, 25.0f);
    EXPECT_EQ(monsters[2]->kind, KindBugai);
    EXPECT_EQ(monsters[2]->facing, 6);
    EXPECT_EQ(monsterAliveCounts[KindDlinnyi], 1);
    EXPECT_EQ(monsterAliveCounts[KindVilka], 1);
    // Standing on corner (2, 2), its block marked with its index.
    EXPECT_EQ(monsters[0]->position.x, 2 * 5.0f - 35.0f);
    // The monster stands where its four cells meet, one cell on from its mark, so no half cell is
    // added: 2 * 5 - 35 = -25, with 35 as the half extent of 14 cells.
    EXPECT_EQ(monsters[0]->position.y, 2 * 5.0f - 35.0f);
    for (int x = 1; x <= 2; ++x)
        for (int y = 1; y <= 2; ++y) {
            // The flags are compared as a whole, which also shows that "<" at (2, 1) and "3" at
            // (1, 2) made no arrow and no sign.
            EXPECT_EQ(levelGrid[x][y].flags, CellHasMonster);
            EXPECT_EQ(levelGrid[x][y].creatureIndex, 0);
        }
    // Cell (1, 5) holds the "x", yet it is part of the second monster's block.
    EXPECT_EQ(levelGrid[1][5].creatureIndex, 1);
    EXPECT_EQ(monsters[2]->creatureIndex, 2);
}

TEST_F(LoaderTest, MonstersRefusedOnTheRingAndPastThirtyTwo) {
    // One on the ring (top-left cell in column 0), then 33 vilkas in a 24-wide level.
    std::vector<std::string> top(24, std::string());
    top[0] = "M";
    for (int i = 0; i < 33; ++i) {
        const int x = 1 + (i % 11) * 2, y = 2 + (i / 11) * 3;
        // Grows the line just far enough for this mark, filling the gap with dots; marks already
        // set are kept because x rises within a line.
        top[size_t(y)].resize(size_t(x + 1), '.');
        top[size_t(y)][size_t(x)] = 'M';
    }
    top[20] = std::string(20, '.') + "\xC3";
    Load(top, 24);
    EXPECT_EQ(monsterAliveCounts[KindVilka], 32);
    EXPECT_EQ(monsterCount, 32);
    EXPECT_EQ(levelGrid[0][0].flags & CellHasMonster, 0);
    EXPECT_EQ(levelGrid[1][0].flags & CellHasMonster, 0);
    // The 33rd mark (at (21, 8)) is refused and leaves its cells alone.
    EXPECT_EQ(levelGrid[21][8].flags & CellHasMonster, 0);
    // The 32nd mark, i = 31, gives x = 1 + 9 * 2 = 19 and y = 8: the last one that fits.
    EXPECT_NE(levelGrid[19][8].flags & CellHasMonster, 0);

    // Without a pool for the kind, the monster is refused.
    monsterPoolSlots[1] = nullptr;
    ClearLevel();
    // SpawnMonster is called without loading a level, so the size is set by hand to make (3, 3) an
    // inside cell.
    levelSize = 12;
    // Kind 2 draws on pool slot 1, the one just emptied.
    SpawnMonster(2, 3, 3, 0);
    EXPECT_EQ(monsterCount, 0);
    // Kinds 0 and 5 are refused too; one count after both calls covers the two.
    SpawnMonster(0, 3, 3, 0);
    SpawnMonster(5, 3, 3, 0);
    EXPECT_EQ(monsterCount, 0);
}

TEST_F(LoaderTest, SignsTakeTipsThenTheLevelsOwnText) {
    // Searches run to the text's end, so the tips hold nothing for signs 2 and 3 anywhere.
    std::string tips = "[pack1]\r\n[level1]\r\ntip2=Other pack\r\n\r\n[pack0]\r\n[level1]\r\ntip1=From the tips\r\n\r\n";
    // The text holds [pack1] ahead of [pack0] on purpose. A search that starts in pack 0 and runs
    // on to the end never meets the "tip2" of pack 1; the other way round it would be found for
    // sign 2.
    tipsText = tips.data();
    const std::string longTip(700, 'x');
    LoadTestLevel(LevelText(Map(12, {"", ".12", "", "", "", "", "", "", kHeroRow}),
                            "tip1=Own one\r\n\r\ntip2=Own two\r\nsecond line\r\n\r\ntip3=" + longTip +
                                "\r\n\r\nsun=(0.4,0.3,-1)\r\n"));
    // Both sources have a "tip1", and the tips win over the level's own text.
    EXPECT_STREQ(signTexts[0], "From the tips");
    // An own text runs to the first blank line, so the line break inside it is kept.
    EXPECT_STREQ(signTexts[1], "Own two\r\nsecond line");
    EXPECT_EQ(levelGrid[1][1].flags, 0x5807);

    LoadTestLevel(LevelText(Map(12, {"", ".3", "", "", "", "", "", "", kHeroRow}),
                            "tip3=" + longTip + "\r\n\r\nsun=(0.4,0.3,-1)\r\n"));
    // 511 characters plus the terminator make 512; the remaining 189 of the 700 are dropped.
    EXPECT_EQ(std::strlen(signTexts[2]), 511u);  // cut to fit
}

TEST_F(LoaderTest, HeroStartTheLastInsideTheRing) {
    // Three starts, at (1, 1), (3, 3) and (0, 11). The last lies on the ring and is passed over,
    // so the second one counts: its block's middle is corner (4, 4), at 4 * 5 - 30 = -10.
    Load({"", ".\xC3", "", "...\xC3", "", "", "", "", "", "", "", "\xC3"});
    EXPECT_EQ(hero.position.x, 4 * 5.0f - 30.0f);  // corner (4, 4) of the second start
    EXPECT_EQ(hero.position.y, 4 * 5.0f - 30.0f);
    EXPECT_EQ(hero.drawPosition.x, hero.position.x);
    EXPECT_EQ(cameraTarget.x, hero.position.x);
    EXPECT_EQ(cameraTarget.y, hero.position.y);
    // Loading places the hero without marking any cell as his.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y) EXPECT_EQ(levelGrid[x][y].flags & CellHasHero, 0);
}

TEST_F(LoaderTest, ShortMapKeepsItsWidthAndBorder) {
    std::vector<std::string> lines(15, std::string(20, '.'));
    lines[5][5] = '\xC3';
    lines[10][10] = '$';
    // The "$$$$" comes after the blank line that ends the map, so it must not be read as another
    // map line; the object count of 1 below shows that.
    LoadTestLevel(LevelText(lines) + "\r\n$$$$\r\n");
    // The size comes from the width of 20, not from the 15 lines, and the half extent is 20 * 5 /
    // 2 = 50.
    EXPECT_EQ(levelSize, 20);
    EXPECT_EQ(levelHalfExtent, 50.0f);
    EXPECT_EQ(levelObjectCount, 1);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(levelGrid[i][19].flags, 0x0003) << i;
        EXPECT_EQ(levelGrid[19][i].flags, 0x0003) << i;
    }
    for (int y = 15; y < 19; ++y)
        for (int x = 1; x < 19; ++x) EXPECT_EQ(levelGrid[x][y].flags, 0) << x << "," << y;
    // Column 20 is the first one past the level and stays untouched.
    EXPECT_EQ(levelGrid[20][5].flags, 0);
}

TEST_F(LoaderTest, ExitCornersBlockAndItsInsideDoesNot) {
    Load({"", ".E", "", "", "", "", "", "", kHeroRow});
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Four of the 16 cells are corners. The other 12 carry the object flag alone, without
            // the blocking bits, so the exit can be entered.
            const bool corner = (i == 0 || i == 3) && (j == 0 || j == 3);
            EXPECT_EQ(levelGrid[1 + i][1 + j].flags, corner ? 0x0007 : CellHasObject) << i << "," << j;
        }
}

TEST_F(LoaderTest, FootprintsNeverLeaveTheLevel) {
    // W = 128: a box, a metal box, a barrel and an exit reaching past the last column and
    // line. Nothing outside 0..127 is touched (the grid is exactly 128 x 128, so the test
    // looks at what the level's last cells hold).
    std::vector<std::string> lines(128, std::string(128, '.'));
    // Objects may stand on the ring, unlike monsters and the hero start. This box would cover
    // columns 127 and 128, so only half of it exists in the grid.
    lines[1][127] = '#';
    lines[5][127] = '%';
    lines[9][126] = 'E';
    lines[127][60] = '#';
    lines[127][0] = '\xC1';
    lines[20][20] = '\xC3';
    LoadTestLevel(LevelText(lines));
    LevelObject* box = At(127, 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, '#');
    EXPECT_EQ(At(127, 2), box);
    // The box is cut off at the edge, not shifted left to make it fit.
    EXPECT_EQ(At(126, 1), nullptr);
    EXPECT_EQ(At(127, 5)->kind, '%');
    EXPECT_EQ(At(126, 9)->kind, 'E');
    EXPECT_EQ(levelGrid[126][9].flags, 0x0007);  // the one corner inside
    EXPECT_EQ(levelGrid[126][12].flags, 0x0007);
    EXPECT_EQ(At(60, 127)->kind, '#');
    EXPECT_EQ(At(0, 127)->kind, 0xC1);
}

TEST_F(LoaderTest, ExitPastTheEdgeOfASmallLevel) {
    // A 12-wide level, the exit's block running three cells past its right edge: the
    // corners outside the level are skipped, the ring stays as it is.
    std::vector<std::string> top = {"", "", "", ".........E", "", "", "", "", "...\xC3"};
    Load(top);
    EXPECT_EQ(At(9, 3)->kind, 'E');
    EXPECT_EQ(levelGrid[9][3].flags, 0x0007);
    // The exit covers columns 9 to 12 and its right corners would be in column 12, so column 11
    // only adds the object flag to the ring's 0x0003.
    EXPECT_EQ(levelGrid[11][3].flags, CellHasObject | 0x0003);  // ring, not a corner
    EXPECT_EQ(levelGrid[12][3].flags, 0);
    EXPECT_EQ(levelGrid[12][6].flags, 0);
}

TEST_F(LoaderTest, SettingsMusicSunAndStocks) {
    Load({"", "", "", "", "", "", "", "", kHeroRow}, 12,
         "music=4\r\nnumbombs=3\r\nnumgrenades=2\r\nnumradiobombs=1\r\n");
    EXPECT_EQ(levelMusic, 4);
    EXPECT_EQ(hero.bombs[BombTimed], 3);
    EXPECT_EQ(hero.bombs[BombGrenade], 2);
    EXPECT_EQ(hero.bombs[BombRadio], 1);
    EXPECT_EQ(hero.keys, 0);
    // The sun direction is stored at unit length: the given vector is sqrt(1.25), about 1.118,
    // long, so x becomes about 0.358 and z about -0.894.
    const float length = std::sqrt(0.16f + 0.09f + 1.0f);
    EXPECT_NEAR(sunDirection.x, 0.4f / length, 1e-4f);
    EXPECT_NEAR(sunDirection.z, -1.0f / length, 1e-4f);
    // The light's z has the opposite sign to sunDirection's.
    EXPECT_EQ(sunLight.direction.z, -sunDirection.z);
    EXPECT_EQ(sunLight.type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(levelTime, 0.0f);
    // Both random states are 0 after the load, so play begins from the same point in each
    // sequence.
    EXPECT_EQ(GetRandomState(), 0);
    EXPECT_EQ(gameRandomState, 0);

    // With no music setting, or with 0, the loader picks a track itself; only its range, 2 to 9,
    // can be checked.
    for (const char* music : {"", "music=0\r\n"}) {
        SCOPED_TRACE(music);
        Load({"", "", "", "", "", "", "", "", kHeroRow}, 12, music);
        EXPECT_GE(levelMusic, 2);
        EXPECT_LE(levelMusic, 9);
    }
}

TEST_F(LoaderTest, EmptyOrOutsideSlotLoadsTheFallbackLevel) {
    AddEmptyTemplates();
    PutInCatalogue(LevelText(Map(12, {"", ".$", "", "", "", "", "", "", kHeroRow})), 0, 0, "level1.txt");
    // Empties the slot but leaves the text known as "level1.txt", so the "$" found below shows
    // that the fallback is that text.
    levelCatalogue[0].levelText[0] = nullptr;
    // The first pair is the slot just emptied; the others try high and negative numbers for the
    // pack and the level.
    for (auto slot : {std::pair{0, 0}, std::pair{3, 30}, std::pair{16, 0}, std::pair{-2, 1}, std::pair{0, -1}}) {
        SCOPED_TRACE(testing::Message() << slot.first << "," << slot.second);
        // A value other than 0, so that the check for 0 proves LoadLevel set it; repeated because
        // each pass changes it.
        currentLevel = 7;
        LoadLevel(slot.first, slot.second);
        EXPECT_EQ(currentLevel, 0);
        ASSERT_NE(At(1, 1), nullptr);
        EXPECT_EQ(At(1, 1)->kind, '$');
    }
}

TEST_F(LoaderTest, RefusedTextsStopWithTheLoadingError) {
    AddEmptyTemplates();
    // Lacks only a hero start: the sun is given, and a map with fewer lines than its width is
    // allowed.
    PutInCatalogue("sun=(0.4,0.3,-1)\r\nmap=\r\n....\r\n....\r\n", 0, 0, "nohero.lev");
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
    // message carries the file name in capitals.
    EXPECT_EXIT(LoadLevel(0, 0), testing::ExitedWithCode(1), "Can't load NOHERO.LEV");
    // The start at (1, 1) is inside the ring of this 4 x 4 map, leaving the missing sun as the
    // reason for the refusal.
    PutInCatalogue("map=\r\n....\r\n.\xC3..\r\n....\r\n....\r\n", 0, 0, "nosun.lev");
    EXPECT_EXIT(LoadLevel(0, 0), testing::ExitedWithCode(1), "Can't load NOSUN.LEV");
}

TEST_F(LoaderTest, MissingModelStopsWithTheLoadingError) {
    AddEmptyTemplates();
    LevelCell cell = {};
    levelSize = 12;
    // The arguments after the kind are width, height, then the cell. The cell (2, 2) is free and
    // inside the level, so the model name is the only thing that can fail.
    EXPECT_EXIT(CreateLevelObject('$', 1, 1, 2, 2, 0.0f, "no_such_model.cgo", &cell, 255),
                testing::ExitedWithCode(1), "Can't load no_such_model.cgo");
}

TEST_F(LoaderTest, CreateLevelObjectRefusals) {
    AddEmptyTemplates();
    ClearLevel();
    levelSize = 12;
    levelHalfExtent = 30.0f;
    LevelCell cell = {};
    // Each of the four flags alone is enough to refuse the cell, and a refusal adds nothing to
    // levelObjects.
    for (uint16_t taken : {CellHasObject, CellHasMovable, CellHasMonster, CellHasHero}) {
        SCOPED_TRACE(taken);
        levelGrid[4][4].flags = taken;
        EXPECT_EQ(CreateLevelObject('$', 1, 1, 4, 4, 0.0f, "kust01.cgo", &cell, 255), nullptr);
        EXPECT_EQ(levelObjectCount, 0);
    }
    // Only the first cell is tested: a 2 x 2 object over a taken neighbour is made.
    levelGrid[4][4].flags = 0;
    levelGrid[5][5].flags = CellHasHero;
    // CellVisited is there to be removed: the call strips it from the template and adds the
    // movable flag before stamping the cells.
    cell.flags = CellBlocksWalk | CellVisited;
    LevelObject* o = CreateLevelObject('%', 2, 2, 4, 4, 0.0f, "metalbox.cgo", &cell, 255);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(cell.flags, CellBlocksWalk | CellHasMovable);  // the template keeps its changes
    // The refused calls used up no index, so this first object made gets 0.
    EXPECT_EQ(cell.movableIndex, 0);
    // The hero flag set on this cell beforehand is overwritten, not kept beside the new flags.
    EXPECT_EQ(levelGrid[5][5].flags, CellBlocksWalk | CellHasMovable);
    // Columns -1 and 12 are the nearest values outside 0..11.
    EXPECT_EQ(CreateLevelObject('$', 1, 1, -1, 4, 0.0f, "kust01.cgo", &cell, 255), nullptr);
    EXPECT_EQ(CreateLevelObject('$', 1, 1, 12, 4, 0.0f, "kust01.cgo", &cell, 255), nullptr);
}

TEST_F(LoaderTest, ClearLevelDropsEverythingAndZeroesTheGrid) {
    Load({"", ".$.M", "....", "", "", "", "", "", kHeroRow});
    ASSERT_GT(levelObjectCount, 0);
    ASSERT_EQ(monsterCount, 1);
    // Stands in the cache under a name of its own, so that Find can tell later whether ClearLevel
    // released the textures registered with AddLevelTexture.
    TextureEntry* texture = textureCache.Create("level_owned", 4, 4, currentDisplayMode.renderTargetFormat, false);
    ASSERT_NE(texture, nullptr);
    AddLevelTexture(texture);
    // Everything up to the ClearLevel call is set to something other than its cleared value, so a
    // field that ClearLevel forgets shows up below.
    levelWon = levelLost = signMessageOpen = 1;
    allMonstersDead = true;
    levelEndTimer = 5.0f;
    hudPrompts[kHudPromptSign] = 1;
    restartLevelRequest = 1;
    explosionShake = 1.0f;
    ClearLevel();
    EXPECT_EQ(levelObjectCount, 0);
    EXPECT_EQ(activeObjectCount, 0);
    EXPECT_EQ(levelTextureCount, 0);
    EXPECT_EQ(textureCache.Find("level_owned"), nullptr);
    EXPECT_EQ(monsterCount, 0);
    EXPECT_EQ(monsterAliveCounts[0], 0);
    // The values are joined with OR, so the result is 0 only if every one of them is 0.
    EXPECT_EQ(levelWon | levelLost | signMessageOpen | restartLevelRequest | hudPrompts[kHudPromptSign], 0);
    EXPECT_FALSE(allMonstersDead);
    EXPECT_EQ(levelEndTimer, 0.0f);
    EXPECT_EQ(explosionShake, 0.0f);
    // Covers the whole 128 x 128 grid, not just the 12 x 12 cells loaded. The check is an ASSERT,
    // so the first bad cell ends the test instead of reporting up to 16384 failures.
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 128; ++y) ASSERT_EQ(levelGrid[x][y].flags | levelGrid[x][y].objectIndex, 0);
}

}  // namespace
