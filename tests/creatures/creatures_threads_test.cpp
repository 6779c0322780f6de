// The tick on its own thread (the hero and two monsters, under the simulation lock) while
// the main thread updates and draws them under it too: the ThreadSanitizer run checks that
// nothing the two share escapes the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/input/input.h"
#include "core/render/device.h"
#include "tests/creatures/creature_fixture.h"

namespace creature_test {
namespace {

using CreatureThreadsTest = CreatureTest;

TEST_F(CreatureThreadsTest, TickThreadAgainstHeroAndMonsterFrames) {
    AddBox(8, 7);
    AddPickup(0xED, 6, 10);
    AddMonster(12, 12, 4, true, KindVilka, WithModels());
    AddMonster(3, 3, 2, true, KindSniper, WithModels());
    const uint16_t words[] = {InputRight, InputDown, InputLeft | InputUp, InputDance, InputKick, InputUp, 0};
    std::atomic<bool> stop{false};
    std::atomic<int> ticks{0};
    std::thread tick([&] {
        for (int n = 0; !stop.load() || n < 200; ++n) {
            auto lock = LockSimulationForTick();
            inputWord = words[(n / 11) % 7];
            hero.Think();
            ThinkAllMonsters();
            if (n % 40 == 0) hero.Hit(3.0f);
            ticks = n + 1;
        }
    });
    for (int frame = 0; frame < 300; ++frame) Frame(16.0f, 0.5f);
    stop = true;
    tick.join();
    EXPECT_GE(ticks.load(), 200);
}

}  // namespace
}  // namespace creature_test
