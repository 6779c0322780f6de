// The mode's slots that do little: entering, leaving, the mouse buttons, the session reset.
#include "world/gameplay/gameplay.h"

#include "core/app/menu_calls.h"
#include "platform/window/window.h"

GameplayState::~GameplayState() {}

// The camera reads raw mouse motion: relative pointer mode keeps it flowing when a drag
// reaches the edge of the screen.
void GameplayState::Enter() { SetRelativeMouseMode(1); }

void GameplayState::Leave() {
    gameMenuShown = 0;
    gamePaused = 0;
    SetRelativeMouseMode(0);
}

void GameplayState::OnLButtonDown() {
    if (gameMenuShown) MenuOnLButtonDown();
}

void GameplayState::OnLButtonUp() {
    if (gameMenuShown) MenuOnLButtonUp();
}

void GameplayState::OnMouseMove() {
    if (gameMenuShown) MenuOnMouseMove();
}

void GameplayState::OnRButtonDown() {}
void GameplayState::OnRButtonUp() {}
void GameplayState::OnMButtonDown() {}

void GameplayState::ResetSession() {
    packCompleted = 0;
    gameMenuShown = 0;
    gamePaused = 0;
    outcomeMenuRequest = 0;
    driftGoal = Vector3();
    outroDrift = 0;
    endCameraTimer = 0.0f;
    introTime = 0.0f;
    cameraDistance = kDefaultCameraDistance;
    // The shake draws from the game stream in the tick: one left running from the last
    // level would make the next level's replay differ.
    shakeTimer = 0.0f;
    cameraShake = Vector3();
}
