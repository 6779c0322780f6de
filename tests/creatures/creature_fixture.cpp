/*
 * Brings up one device per suite, with the built data or with made-up animations alone, and gives
 * each test the same starting world. The creature code works on globals, so SetUp writes back the
 * clocks, counters, flags and random states before it places the hero. Tick then runs the
 * simulation side, hero before monsters, and Frame the drawing side under the simulation lock.
 */
#include "tests/creatures/creature_fixture.h"

#include <cstring>

#include "core/app/app.h"
#include "core/assets/particles.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/render/frustum.h"
#include "world/creatures/directions.h"
#include "world/gameplay/gameplay.h"

namespace creature_test {

namespace {

// A zero normal leaves 1.0e6 as the plane distance of every point, so where a creature stands
// cannot affect a frustum test.
void OpenView() {
    for (auto& plane : viewFrustum.planes) {
        plane[0] = plane[1] = plane[2] = 0.0f;
        plane[3] = 1.0e6f;
    }
}

}  // namespace

void CreatureTest::SetUpTestSuite() {
    if (data.Open("characters.dat", D3D8Backend::Null)) {
        InitDirectionTables();
        hero.Load("pups.chr");
        return;
    }
    InitMathTables();
    InitDirectionTables();
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    nullDeviceOnly = InitDirect3D();
    UseFakeHeroAnimations();
}

void CreatureTest::TearDownTestSuite() {
    ClearObjects();
    DeleteMonsters();
    hero.Release();
    hero.skinMesh = nullptr;
    if (data.ready) data.Close();
    // The flag is static and shared by the suites built on CreatureTest, so it is cleared for the
    // next one to start from.
    if (nullDeviceOnly) ReleaseDirect3D();
    nullDeviceOnly = false;
}

void CreatureTest::SetUp() {
    if (!data.ready && !nullDeviceOnly) GTEST_SKIP() << "no device";
    ClearObjects();
    DeleteMonsters();
    MakeLevel(16);
    for (int32_t& c : monsterAliveCounts) c = 0;
    allMonstersDead = false;
    lifeBarCount = 0;
    levelWon = levelLost = 0;
    levelTime = 100.0f;
    signMessageOpen = 0;
    gameplayState.pendingKey = 0;
    currentSign = -1;
    std::memset(hudPrompts, 0, sizeof hudPrompts);
    tickMs = 33;
    gameSpeed = 1.0f;
    frameTimeMs = 16.0f;
    tickFraction = 0.0f;
    shadowPassActive = 0;
    inputWord = 0;
    SetRandomState(0);
    SetByteRandomState(0);
    nextParticle = 0;
    InstallSoundNames();
    OpenView();
    hero.ResetForLevel();
    hero.keys = 0;
    for (int32_t& b : hero.bombs) b = 0;
    PlaceHero(4, 8);
}

void CreatureTest::TearDown() {
    DeleteMonsters();
    ClearObjects();
}

// Marks the new place without unmarking the last one, so a second call within a test leaves the
// old marks behind.
void CreatureTest::PlaceHero(int x, int y, int f) {
    hero.position = Corner(x, y);
    hero.drawPosition = hero.position;
    hero.facing = f;
    hero.cellX = x;
    hero.cellY = y;
    hero.MarkGrid(x, y, CellHasHero);
}

void CreatureTest::Tick(uint16_t word) {
    inputWord = word;
    hero.Think();
    ThinkAllMonsters();
    levelTime += float(tickMs);
}

}  // namespace creature_test

namespace creature_test {

void CreatureTest::Frame(float frameMs, float tickFractionNow) {
    auto lock = LockSimulationForFrame();
    frameTimeMs = frameMs;
    tickFraction = tickFractionNow;
    hero.Update();
    UpdateAllMonsters();
    UpdateEffects();
    // The main pass comes last, which leaves shadowPassActive at 0 and the queued life bars ready
    // for DrawLifeBars.
    for (unsigned char pass : {1, 0}) {
        shadowPassActive = pass;
        DrawAllMonsters();
        hero.Render();
    }
    DrawLifeBars();
}

}  // namespace creature_test
