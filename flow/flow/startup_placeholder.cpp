// TEMPORARY: placeholder game flow so the program links and runs before the real
// game flow exists. The start-up content loader, its release, and the request
// service with the menu and pause toggles replace this whole file.
#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/render/device.h"

namespace {

// Stands in for the logo until it exists: the loading picture stays on the screen.
class PlaceholderState : public GameState {
public:
    void Render() override {
        ClearTarget(Color(0, 0, 0, 255));
        GameState::DrawLoadingScreen();
    }
};

PlaceholderState placeholderState;

}  // namespace

int GameState::LoadGameData() {
    stateChangePending = 0;
    tickSuspended = 1;
    currentState = &placeholderState;
    return 1;
}

void GameState::ReleaseGameData() {}

// Only the state switch; no other request exists yet.
void GameState::ProcessRequests() { ApplyStateSwitch(); }

void GameState::ToggleGameMenu() {}
void GameState::TogglePause() {}
void GameState::RequestReplay() {}
void GameState::RequestDemo() {}
void GameState::RequestExit() { quitRequested = 1; }
void GameState::RequestNextDemo() {}
