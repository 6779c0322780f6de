/*
 * Stands in for the game flow and the menu, and puts the shared globals back to known values
 * around each test. The doubles record most calls in flowCalls, which a test reads and
 * ResetGameplayValues empties. AddObject lists an object and writes its index into the grid cells
 * it covers; ClearObjects undoes both. GameplayTest resets the values once the device is up, and
 * on the way out clears the objects first.
 */
#include "tests/gameplay/gameplay_fixture.h"

#include <cstring>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/app/menu_calls.h"
#include "core/assets/particles.h"
#include "core/input/input.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/effects/lightning.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace gameplay_test {
FlowCalls flowCalls;
}  // namespace gameplay_test

using gameplay_test::flowCalls;

// ---- doubles of the game flow's and the menu's calls ----
void GameState::ToggleGameMenu() { ++flowCalls.toggleGameMenu; }
void GameState::TogglePause() { ++flowCalls.togglePause; }
void GameState::RequestNextDemo() {
    ++flowCalls.requestNextDemo;
    // The flag is raised as well as counted, so code that reads nextDemoRequest sees the request
    // until the next reset.
    nextDemoRequest = 1;
}
void UpdateMenu() { ++flowCalls.updateMenu; }
void DrawMenu() { ++flowCalls.drawMenu; }
// The three mouse calls leave no record, so a test can't tell from flowCalls whether they were
// made.
void MenuOnLButtonDown() {}
void MenuOnLButtonUp() {}
void MenuOnMouseMove() {}
void MenuOnKeyDown(int virtualKey) { flowCalls.menuKeys.push_back(virtualKey); }
// A null name is recorded as an empty one, since a std::string can't be built from null.
void GoToMenuPageByName(const char* name) { flowCalls.pages.push_back(name ? name : ""); }
MenuPage* currentMenuPage = nullptr;
char levelLabel[32] = "LEVEL";
char pauseLabel[32] = "PAUSE";
char packNames[kMenuPackNameCount][64] = {"TRAINING", "FOREST"};

namespace gameplay_test {

// The object list and the grid are left alone, so objects added before a reset stay listed;
// ClearObjects is what removes them.
void ResetGameplayValues(int size) {
    // Assigning a fresh value zeroes the counters and empties both vectors together.
    flowCalls = FlowCalls();
    levelWon = levelLost = 0;
    levelEndTimer = levelTime = 0.0f;
    packCompleted = progressChanged = 0;
    gameMenuShown = gamePaused = levelIntroActive = signMessageOpen = outcomeMenuRequest = 0;
    decoyPoint = Vector3();
    cameraOrbit = Vector2();
    cameraPan = cameraShake = cameraTarget = Vector3();
    cameraZoomSpeed = shakeTimer = cameraZoom = 0.0f;
    cameraDistance = kDefaultCameraDistance;
    freeCamera = outroDrift = showGrid = 0;
    endCameraTimer = driftSpeed = driftClock = renderClock = introTime = 0.0f;
    driftGoal = shadowCenter = cameraFocusPoint = windVector = Vector3();
    lightmapTexture = nullptr;
    visibleObjectCount = 0;
    hudClock = signPanelTimer = 0.0f;
    for (int k = 0; k < 4; ++k) {
        lastMonsterCounts[k] = 0;
        monsterWobble[k] = 0.0f;
        monsterAliveCounts[k] = 0;
    }
    messageText[0] = 0;
    messageTimer = 0;
    std::memset(cheatBuffer, 0, sizeof cheatBuffer);
    cheatLength = 0;
    gameplayState.pendingKey = 0;
    allMonstersDead = false;

    demoMode = nextDemoRequest = 0;
    nextState = nullptr;
    stateChangePending = 0;
    replayPlaying = replayRecording = 0;
    replayIndex = replayLength = 0;
    std::memset(keyState, 0, sizeof keyState);
    mouseDeltaX = mouseDeltaY = mouseDeltaZ = 0;
    mouseLeftDown = mouseRightDown = 0;
    SetDefaultKeyBindings(keyBindings);
    explosionShake = 0.0f;
    showLevelTime = 0;

    tickMs = 33;
    tickFraction = 0.0f;
    frameTimeMs = 10.0f;
    frameDeltaMs = 10;
    viewMatrix.SetIdentity();
    levelSize = size;
    // A cell is 5 units wide and the level is centred on the origin: 40 cells span 200 units, so
    // the half extent is 100.
    levelHalfExtent = float(size) * 2.5f;

    hero.position = hero.drawPosition = Vector3();
    hero.health = hero.maxHealth = kHeroMaxHealth;
    for (int k = 0; k < 3; ++k) hero.bombs[k] = 0;
    hero.bombKind = 0;
    hero.keys = hero.batteries = 0;
    std::memset(hudPrompts, 0, sizeof hudPrompts);
    // Sign 0 is a real entry, so no sign is -1.
    currentSign = -1;

    std::memset(levelCompleted, 0, sizeof levelCompleted);
    currentPack = currentLevel = 0;
    lightningBoltCount = 0;
    ResetEffects();
}

// The list takes ownership: ClearObjects deletes what is passed as made, so it must come from new
// and not be a test's member or local. x and y must not be negative, because only the far edges
// are clipped.
LevelObject* AddObject(int kind, int x, int y, int w, int h, bool movable, LevelObject* made) {
    LevelObject* o = made ? made : new LevelObject;
    o->kind = kind;
    o->cellX = x;
    o->cellY = y;
    o->width = w;
    o->height = h;
    o->position = FootprintCentre(x, y, w, h);
    // Taken before the count grows, so the cells hold this object's own slot.
    int index = levelObjectCount;
    levelObjects[levelObjectCount++] = o;
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            // Cells past the grid's edge are skipped, while the position stays the centre of the
            // whole footprint.
            if (x + i >= kLevelGridSize || y + j >= kLevelGridSize) continue;
            LevelCell& c = levelGrid[x + i][y + j];
            if (movable) {
                // Flags are added, not replaced, so a movable and a fixed object can share a cell.
                // A second object of the same sort takes over the index there, though both stay
                // listed.
                c.flags |= CellHasMovable;
                c.movableIndex = int16_t(index);
            } else {
                c.flags |= CellHasObject;
                c.objectIndex = int16_t(index);
            }
        }
    }
    return o;
}

void ClearObjects() {
    for (int i = 0; i < levelObjectCount; ++i) delete levelObjects[i];
    levelObjectCount = 0;
    // The visible list may still point at objects just deleted, so it is emptied too, and the grid
    // is cleared because its indices now lead nowhere.
    visibleObjectCount = 0;
    ClearLevelGrid();
}

void GameplayTest::SetUp() {
    NullDeviceTest::SetUp();
    ResetGameplayValues();
}

void GameplayTest::TearDown() {
    // The device goes last, so object destructors and the effects reset still run while it is up.
    ClearObjects();
    ResetGameplayValues();
    NullDeviceTest::TearDown();
}

}  // namespace gameplay_test
