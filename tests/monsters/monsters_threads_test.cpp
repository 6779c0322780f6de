// Two monsters of every kind thinking on a tick thread under the simulation lock while the
// main thread updates and draws them (eyes, head turns, the dlinnyi's bolt) under it too.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/app/app.h"
#include "tests/creatures/creature_fixture.h"
#include "world/creatures/monster.h"
#include "world/effects/projectiles.h"
#include "world/level/level_loader.h"

namespace creature_test {
namespace {

using MonsterThreadsTest = CreatureTest;

TEST_F(MonsterThreadsTest, KindsThinkWhileFramesDrawThem) {
    if (!WithModels()) GTEST_SKIP() << "the monster kinds need the built Data";
    MakeLevel(40);
    PlaceHero(20, 20, 0);
    ResetProjectiles();
    const int spots[8][2] = {{8, 8}, {30, 8}, {8, 30}, {30, 30}, {14, 20}, {26, 20}, {20, 14}, {20, 26}};
    for (int i = 0; i < 8; ++i) SpawnMonster(1 + i % 4, spots[i][0] - 1, spots[i][1] - 1, (2 * i) & 7);
    ASSERT_EQ(monsterCount, 8);
    std::atomic<bool> stop{false};
    std::atomic<int> ticks{0};
    std::thread tick([&] {
        for (int n = 0; !stop.load() || n < 200; ++n) {
            auto lock = LockSimulationForTick();
            ThinkAllMonsters();
            UpdateProjectiles();
            ticks = n + 1;
        }
    });
    for (int frame = 0; frame < 300; ++frame) {
        Frame(16.0f, 0.5f);
        auto lock = LockSimulationForFrame();
        DrawProjectiles();
    }
    stop = true;
    tick.join();
    EXPECT_GE(ticks.load(), 200);
}

}  // namespace
}  // namespace creature_test
