// Two bytes a word, one word a tick, on a fixed painted level: after every tick no cell off
// the hero's blocks carries CellHasHero, and (under the sanitizers) nothing is read or
// written outside the grid. The hero's animations are made in memory with their lengths
// only (the fuzz build has no Data).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/app/app.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "tests/creatures/test_world.h"
#include "world/creatures/directions.h"
#include "world/gameplay/gameplay.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

using namespace creature_test;

namespace {

bool Prepare() {
    InitMathTables();
    InitDirectionTables();
    UseFakeHeroAnimations();
    return true;
}

void BuildLevel() {
    ClearObjects();
    DeleteMonsters();
    MakeLevel(24);
    for (int y = 4; y < 12; ++y) Wall(12, y);
    for (int x = 14; x < 20; ++x) Wall(x, 16, CellBlocksWalk);
    AddBox(5, 5);
    AddBox(8, 14);
    AddBox(16, 8);
    AddBox(0, 10);   // boxes in the border ring, one on each side
    AddBox(22, 12);
    AddBox(10, 0);
    AddBox(12, 22);
    AddPickup(0xF7, 3, 9);
    AddPickup(0xED, 18, 3);
    AddPickup(0xF1, 6, 18);
    AddPickup('k', 20, 20);
    AddPickup(0xE1, 9, 3);
    AddObject('4', 2, 2, 1, 1, CellBlocksWalk | CellHasObject | CellUsable | CellSurface);
    AddObject('L', 14, 4, 1, 1, CellBlocksWalk | CellHasObject | CellUsable | CellSurface);
    LevelObject* gate = AddObject('z', 4, 20, 2, 1, CellBlocksWalk | CellHasObject | CellUsable | CellSurface);
    gate->angle = 180.0f;
    AddObject('E', 16, 18, 4, 4, CellHasObject);
    for (int x = 2; x < 6; ++x) Wall(x, 14, CellLaserBeam);
    TestMonster* a = AddMonster(8, 10, 0, true);
    TestMonster* b = AddMonster(20, 6, 2, true, KindBugai);
    (void)a;
    (void)b;
    hero.ResetForLevel();
    hero.keys = 1;
    hero.bombs[0] = hero.bombs[1] = hero.bombs[2] = 2;
    hero.position = Corner(6, 11);
    hero.cellX = 6;
    hero.cellY = 11;
    hero.MarkGrid(6, 11, CellHasHero);
    levelWon = levelLost = 0;
    levelTime = 0.0f;
    allMonstersDead = false;
    signMessageOpen = 0;
    tickMs = 33;
    gameSpeed = 1.0f;
    SetRandomState(0);
    SetByteRandomState(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = Prepare();
    if (!ready || size > 8000) return 0;
    BuildLevel();
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        inputWord = uint16_t(data[i] | (data[i + 1] << 8));
        hero.Think();
        ThinkAllMonsters();
        levelTime += float(tickMs);
        if (StrayHeroCells() != 0) std::abort();
    }
    return 0;
}
