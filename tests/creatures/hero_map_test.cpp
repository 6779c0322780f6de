// The hero on tiny maps read by the level loader: a walk, a push of a loaded box, a box in
// the border ring pushed outward, the barrel whose lower cell a gate took, and the sign
// faced at the start.
#include <gtest/gtest.h>

#include "core/input/input.h"
#include "tests/creatures/creature_fixture.h"
#include "tests/level/level_fixture.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace creature_test {
namespace {

class HeroMapTest : public CreatureTest {
protected:
    static void Load(const std::vector<std::string>& lines) {
        ClearObjects();
        level_test::LoadTestLevel(level_test::LevelText(lines));
        InstallSoundNames();
    }
    // The listed object of map kind `kind` (the first one).
    static LevelObject* Find(int kind) {
        for (int i = 0; i < levelObjectCount; ++i)
            if (levelObjects[i] != nullptr && levelObjects[i]->kind == kind) return levelObjects[i];
        return nullptr;
    }
};

TEST_F(HeroMapTest, WalksACellInFiveTicksAndPushesTheLoadedBox) {
    Load({"..........",
          "..........",
          "..\xC3.......",  // the hero at corner (3, 3)
          "..........",
          "..#.......",  // a box on cells (2..3, 4..5)
          "..........",
          "..........",
          "..........",
          "..........",
          ".........."});
    ASSERT_EQ(levelSize, 10);
    EXPECT_EQ(hero.position.x, Corner(3, 3).x);
    LevelObject* box = Find('#');
    ASSERT_NE(box, nullptr);
    const Vector3 start = box->position;
    Ticks(5, InputRight);
    Ticks(2, 0);
    EXPECT_EQ(hero.position.x, Corner(4, 3).x);
    Ticks(5, InputLeft);
    Ticks(2, 0);
    EXPECT_EQ(hero.position.x, Corner(3, 3).x);
    for (int t = 0; t < 12 && !hero.pushing; ++t) Tick(InputDown);
    ASSERT_TRUE(hero.pushing);
    Ticks(3, InputDown);
    for (int t = 0; t < 20 && (hero.pushing || box->moving); ++t) Tick(0);
    EXPECT_EQ(box->position.y, start.y + 5.0f);
    EXPECT_EQ(box->position.x, start.x);
    EXPECT_EQ(hero.position.y, Corner(3, 4).y);
    EXPECT_TRUE(levelGrid[2][6].flags & CellHasMovable);
    EXPECT_FALSE(levelGrid[2][4].flags & CellHasMovable);
}

TEST_F(HeroMapTest, ABoxInTheBorderRingStaysInside) {
    Load({"..........",
          "..........",
          "..........",
          "..........",
          "......\xC3.#.",  // the hero at corner (7, 5), a box on cells (8..9, 4..5)
          "..........",
          "..........",
          "..........",
          "..........",
          ".........."});
    LevelObject* box = Find('#');
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(levelGrid[9][4].flags & CellHasMovable);  // the border ring runs through it
    const Vector3 start = box->position;
    Ticks(20, InputRight);
    EXPECT_EQ(hero.state, HeroPush);
    EXPECT_FALSE(hero.pushing);
    EXPECT_EQ(box->position.x, start.x);
}

TEST_F(HeroMapTest, BarrelWhoseLowerCellAGateTookIsNotPushed) {
    Load({"..........",
          "..........",
          "...\xC1......",  // a barrel on cells (3..4, 2..3)
          "..gg......",  // a gate from (2, 3): its right cell is the barrel's lower left
          "...\xC3......",  // the hero at corner (4, 5)
          "..........",
          "..........",
          "..........",
          "..........",
          ".........."});
    LevelObject* barrel = Find(0xC1);
    ASSERT_NE(barrel, nullptr);
    const LevelCell seam = levelGrid[3][3];
    ASSERT_FALSE(seam.flags & CellHasMovable);
    const Vector3 start = barrel->position;
    Ticks(20, InputUp);
    EXPECT_EQ(hero.state, HeroPush);
    EXPECT_FALSE(hero.pushing);
    EXPECT_EQ(barrel->position.y, start.y);
    EXPECT_EQ(levelGrid[3][3].flags, seam.flags);
}

TEST_F(HeroMapTest, SignFacedAtTheStartOpensItsMessage) {
    Load({"..........",
          "..........",
          "..\xC3.......",  // the hero at corner (3, 3), facing +y
          "..........",
          "...7......",  // sign 7 on cell (3, 4), in the corner ahead
          "..........",
          "..........",
          "..........",
          "..........",
          ".........."});
    gameplayState.pendingKey = 0;
    Tick(0);
    EXPECT_EQ(gameplayState.pendingKey, kPendingSignKey);
    EXPECT_EQ(currentSign, 6);
    EXPECT_EQ(SoundCount("podskazka.ogg"), 1);
}

}  // namespace
}  // namespace creature_test
