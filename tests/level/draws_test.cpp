// The order of the game stream's draws while a level loads: in map order, within a cell
// model number before angle (water: shape, then the model draw; refused run pieces draw
// too), then one draw per object in BakeLevelShadows (its Reset's phase). Replaying the
// draws from state 0 must give the very models, angles and phases the loader made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/level/level_fixture.h"

using namespace level_test;

namespace {

struct Expected {
    int x, y;
    std::string model;
    float angle;
};

std::string Numbered(const char* pattern, int n) {
    char name[48];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

class DrawsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UseNullDevice()); }
    void TearDown() override { ClearLevel(); }
};

const std::vector<std::string> kDrawingMap = {
    "................",
    ".&*0Oo@BFPpTt...",
    "................",
    ".III............",
    "................",
    ".|..............",
    ".|..............",
    "................",
    ".ww.............",
    "..w.............",
    "................",
    ".\xC1..............",
    "............\xC3...",
    "................",
    "................",
    "................",
};

TEST_F(DrawsTest, LoadDrawsReplayFromStateZeroInMapOrder) {
    LoadTestLevel(LevelText(kDrawingMap));
    EXPECT_EQ(GetRandomState(), 0);  // play starts from state 0

    SetRandomState(0);
    std::vector<Expected> want;
    auto quarter = [](int n) { return float(RandomInt(n) * 90); };
    for (const char* pattern : {"oduvan%i.cgo", "paporotnik%i.cgo"}) {
        const int n = RandomInt(2) + 1;
        want.push_back({int(want.size()) + 1, 1, Numbered(pattern, n), quarter(3)});
    }
    for (const char* model : {"stone02a.cgo", "stone01a.cgo", "stone03a.cgo"})
        want.push_back({int(want.size()) + 1, 1, model, quarter(4)});
    {
        const int n = RandomInt(3) + 1;
        want.push_back({6, 1, Numbered("penek%i.cgo", n), quarter(4)});
    }
    for (const char* model : {"buket.cgo", "flower.cgo", "palm1.cgo", "palm2.cgo"})
        want.push_back({int(want.size()) + 1, 1, model, RandomSigned(180.0f)});
    for (const char* pattern : {"tree%i.cgo", "tree%idry.cgo"}) {
        const int n = RandomInt(2) + 1;
        want.push_back({int(want.size()) + 1, 1, Numbered(pattern, n), quarter(4)});
    }
    for (int k = 0; k < 3; ++k) want.push_back({1 + k, 3, Numbered("paling0%i.cgo", RandomInt(2) + 1), 180.0f});
    RandomInt(2);  // the vertical run's first piece, refused: its cell is taken
    for (int k = 0; k < 2; ++k) want.push_back({1, 5 + k, Numbered("zabor0%i_bok.cgo", RandomInt(4) + 1), -90.0f});
    want.push_back({1, 8, "bottom0.cgo", 0.0f});
    want.push_back({2, 8, RandomInt(2) == 1 ? "bottom1.cgo" : "bottom1a.cgo", 270.0f});
    want.push_back({2, 9, "bottom0.cgo", 0.0f});
    want.push_back({1, 11, "bochka.cgo", RandomSigned(10.0f)});

    ASSERT_EQ(levelObjectCount, int(want.size()));
    for (int i = 0; i < levelObjectCount; ++i) {
        SCOPED_TRACE(testing::Message() << "object " << i << " " << want[size_t(i)].model);
        const LevelObject* o = levelObjects[i];
        EXPECT_EQ(o->cellX, want[size_t(i)].x);
        EXPECT_EQ(o->cellY, want[size_t(i)].y);
        EXPECT_EQ(std::string(o->name), want[size_t(i)].model);
        EXPECT_EQ(o->angle, want[size_t(i)].angle);
    }
    // Then each object's shadow (none for empty models) and its Reset, in list order.
    for (int i = 0; i < levelObjectCount; ++i) EXPECT_EQ(levelObjects[i]->phase, RandomInt(10000)) << i;
}

TEST_F(DrawsTest, TwoLoadsGiveEqualObjectsAndGrids) {
    struct Snapshot {
        std::vector<std::string> models;
        std::vector<float> angles;
        std::vector<int> phases;
        std::vector<LevelCell> cells;
    };
    auto take = [] {
        Snapshot s;
        for (int i = 0; i < levelObjectCount; ++i) {
            s.models.push_back(levelObjects[i]->name);
            s.angles.push_back(levelObjects[i]->angle);
            s.phases.push_back(levelObjects[i]->phase);
        }
        for (int x = 0; x < kLevelGridSize; ++x)
            for (int y = 0; y < kLevelGridSize; ++y) s.cells.push_back(levelGrid[x][y]);
        return s;
    };
    LoadTestLevel(LevelText(kDrawingMap));
    const Snapshot first = take();
    // Whatever the frame side drew in between does not reach the next load.
    SetRandomState(1234);
    RandomInt(7);
    LoadTestLevel(LevelText(kDrawingMap));
    const Snapshot second = take();
    EXPECT_EQ(first.models, second.models);
    EXPECT_EQ(first.angles, second.angles);
    EXPECT_EQ(first.phases, second.phases);
    ASSERT_EQ(first.cells.size(), second.cells.size());
    for (size_t i = 0; i < first.cells.size(); ++i) {
        ASSERT_EQ(first.cells[i].flags, second.cells[i].flags) << i;
        ASSERT_EQ(first.cells[i].objectIndex, second.cells[i].objectIndex) << i;
        ASSERT_EQ(first.cells[i].movableIndex, second.cells[i].movableIndex) << i;
        ASSERT_EQ(first.cells[i].creatureIndex, second.cells[i].creatureIndex) << i;
    }
}

}  // namespace
