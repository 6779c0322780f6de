// The fixed-step simulation of a level and its end: camera input, the hero, bombs,
// bullets, active objects, blasts and monsters in that order, level time, and the end
// bookkeeping with the 7000 ms delay before the outcome page.
#include "core/app/app.h"
#include "core/input/input.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/effects/explosions.h"
#include "world/gameplay/camera.h"
#include "world/gameplay/gameplay.h"
#include "world/effects/projectiles.h"
#include "world/level/catalogue.h"
#include "world/objects/level_object.h"

namespace {

constexpr int kLeftAltKey = 0x38;
constexpr float kShakeLengthMs = 600.0f;

// The first end tick's progress: a win marks the level passed and may complete its pack.
// Demo replays play levels of their own, so their wins leave the player's progress alone.
void RecordLevelWon() {
    if (demoMode) return;
    if (currentPack < 0 || currentPack >= kMaxPacks || currentLevel < 0 || currentLevel >= kMaxLevelsPerPack) return;
    const unsigned char* passed = levelCompleted[currentPack];
    // A win in pack 0 leaves packCompleted as it was. In other packs it ends as 1 only if all
    // other levels were already passed and this one was not, so winning a passed level again gives
    // 0. With flags 1, 0, 1, a win in level 1 gives 1. The loop must run before this level is
    // marked below, since passed points into the same row.
    if (currentPack > 0) {
        packCompleted = 1;
        int count = levelCatalogue[currentPack].levelCount;
        if (count > kMaxLevelsPerPack) count = kMaxLevelsPerPack;
        for (int i = 0; i < count; ++i) {
            if (i == currentLevel)
                packCompleted = packCompleted && !passed[i];
            else
                packCompleted = packCompleted && passed[i];
        }
    }
    levelCompleted[currentPack][currentLevel] = 1;
    progressChanged = 1;
}

}  // namespace

// Mouse deltas and held keys count once per tick, unscaled by tickMs. The right button takes
// precedence over the left, and left Alt turns its drag from a move along the view into an orbit.
void GameplayState::UpdateCameraInput() {
    const Vector3 right = viewMatrix.GetRightAxis();
    const Vector3 up = viewMatrix.GetUpAxis();
    const Vector3 look = viewMatrix.GetLookAxis();
    if (keyState[kLeftAltKey] && mouseRightDown) {
        cameraOrbit.y += float(mouseDeltaY) * -2.3f;
        cameraOrbit.x += float(mouseDeltaX) * -2.3f;
    } else if (mouseRightDown) {
        cameraPan += look * (0.3f * float(mouseDeltaY));
    } else if (mouseLeftDown) {
        cameraPan += right * (0.2f * float(mouseDeltaX));
        cameraPan += -up * (0.2f * float(mouseDeltaY));
    }

    cameraZoomSpeed += float(mouseDeltaZ) * 0.002f;
    int zoomIn = keyBindings[BindZoomIn], zoomOut = keyBindings[BindZoomOut];
    if (zoomIn >= 0 && zoomIn < 256 && keyState[zoomIn]) cameraZoomSpeed += 0.2f;
    if (zoomOut >= 0 && zoomOut < 256 && keyState[zoomOut]) cameraZoomSpeed -= 0.2f;

    // explosionShake is a one-shot request, cleared once taken. The timer restarts at 1 because 0
    // means no shake.
    if (explosionShake != 0.0f) {
        shakeTimer = 1.0f;
        explosionShake = 0.0f;
    }
    if (shakeTimer > 0.0f) {
        // The strength falls from about 0.77 to 0.07; at 300 ms it is (1.1 - 0.5) * 0.7 = 0.42.
        float amplitude = (1.1f - shakeTimer / kShakeLengthMs) * 0.7f;
        // Separate statements fix the order of the three draws; constructor arguments would leave
        // it unspecified.
        float z = RandomSigned(amplitude);
        float y = RandomSigned(amplitude);
        float x = RandomSigned(amplitude);
        cameraShake = Vector3(x, y, z);
        shakeTimer += float(tickMs);
        if (shakeTimer > kShakeLengthMs) shakeTimer = 0.0f;
    } else {
        cameraShake = Vector3();
    }
}

void GameplayState::UpdateDecoyPoint() { decoyPoint = ComputeDecoyPoint(hero.position, levelEndTimer); }

void GameplayState::AdvanceLevelEnd() {
    bool over = levelLost || levelWon;
    if (!over) {
        levelTime += float(tickMs);
        return;
    }
    // Zero marks the first tick after the end, so the recording stops and the win is stored once.
    if (levelEndTimer == 0.0f) {
        StopRecording();
        if (levelWon) RecordLevelWon();
    }
    // The timer stands still from here on, so the request is repeated each tick until the timer is
    // reset, as ClearLevel does.
    if (levelEndTimer >= float(kLevelEndDelayMs)) {
        if (demoMode)
            GameState::RequestNextDemo();
        else
            outcomeMenuRequest = 1;
    } else {
        levelEndTimer += float(tickMs);
    }
}

// The decoy point is computed between the hero and the monsters, so it uses this tick's hero
// position, but the previous tick's end timer, because AdvanceLevelEnd runs last.
void GameplayState::Tick() {
    UpdateCameraInput();
    hero.Think();
    TickBombs();
    UpdateProjectiles();
    UpdateActiveObjects();
    UpdateExplosions();
    UpdateDecoyPoint();
    ThinkAllMonsters();
    AdvanceLevelEnd();
}
