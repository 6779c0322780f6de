// The request service at the end of every frame and the two in-game toggles. Menu items,
// keys and the tick only raise flags; levels, replays and demo replays start here, with the
// tick suspended, so no level ever loads under a running tick or inside a mode's own frame.
//
// Main thread only, under the simulation lock (the shell holds it around the service).
// The tick reaches the outcome page only through the gameplay mode's outcomeMenuRequest,
// which its Update turns into ToggleGameMenu on this thread.
#include <cstdlib>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/app/menu_calls.h"
#include "core/assets/particles.h"
#include "core/input/input.h"
#include "core/resources/settings.h"
#include "flow/flow/requests.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"
#include "world/level/level_loader.h"

int demoReplayIndex = 0;

namespace {

// Loads the demo recording demoReplayIndex names and plays it from its first word. The
// buffer is zeroed with recording off first, so a recording shorter than its level plays
// 0 past its end, never the words of an earlier attempt. currentPack and currentLevel stay
// the player's.
void StartDemoReplay() {
    const DemoReplay& demo = demoReplays[demoReplayIndex];
    ResetInput();
    StopRecording();
    LoadReplay(levelCatalogue[demo.pack].id[demo.level]);
    LoadLevel(demo.pack, demo.level);
    StartPlayback();
}

// The demo list's choices draw from the standard generator, never from a replay-safe stream.
bool HaveDemos() { return demoReplayCount > 0 && demoReplayCount <= kMaxDemoReplays; }

}  // namespace

void GameState::ProcessRequests() {
    ApplyStateSwitch();
    if (restartLevelRequest) {
        tickSuspended = 1;
        GameplayState::ResetSession();
        ResetInput();
        LoadLevel(currentPack, currentLevel);  // clears restartLevelRequest
        restartLevelRequest = 0;
        levelIntroActive = 1;
        gamePaused = 1;
    }
    if (replayRequest) {
        tickSuspended = 1;
        GameplayState::ResetSession();
        StartPlayback();
        LoadLevel(currentPack, currentLevel);
        tickSuspended = 0;
        replayRequest = 0;
    }
    if (exitRequest) quitRequested = 1;
    if (nextDemoRequest) {
        // A request left over from the frame in which the player stopped the demos, or
        // with no recordings at all, is dropped: nothing loads under the menu.
        if (demoMode && currentState == gameplayStateInstance && HaveDemos()) {
            tickSuspended = 1;
            GameplayState::ResetSession();
            int r = demoReplayCount >= 2 ? std::rand() % 2 : 0;
            demoReplayIndex = (demoReplayIndex + r + 1) % demoReplayCount;
            StartDemoReplay();
            tickSuspended = 0;
        }
        nextDemoRequest = 0;
    }
    if (demoRequest) {
        if (HaveDemos()) {
            tickSuspended = 1;
            GameplayState::ResetSession();
            demoReplayIndex = std::rand() % demoReplayCount;
            StartDemoReplay();
            tickSuspended = 0;
            demoMode = 1;
            levelIntroActive = 0;
        }
        demoRequest = 0;
    }
}

void GameState::RequestReplay() { replayRequest = 1; }
void GameState::RequestDemo() { demoRequest = 1; }
void GameState::RequestExit() { exitRequest = 1; }
void GameState::RequestNextDemo() { nextDemoRequest = 1; }

void GameState::ToggleGameMenu() {
    if (levelWon || levelLost) {
        if (gameMenuShown) return;
        if (levelLost) {
            GoToMenuPageByName("defeat");
        } else if (packCompleted) {
            packCompleted = 0;
            GoToMenuPageByName("congratulations");
        } else {
            GoToMenuPageByName("victory");
        }
        gameMenuShown = 1;
        return;
    }
    if (gameMenuShown) {
        ResetEffects();
        gameMenuShown = 0;
        // A sign's message keeps the level paused: its own close resumes it.
        if (!signMessageOpen) {
            tickSuspended = 0;
            gamePaused = 0;
        }
        return;
    }
    gameMenuShown = 1;
    if (replayPlaying)
        GoToMenuPageByName(lastAttemptWon ? "replaywin" : "replayloss");
    else
        GoToMenuPageByName("gameplay");
    tickSuspended = 1;
    gamePaused = 1;
}

void GameState::TogglePause() {
    if (gameMenuShown) return;
    if (gamePaused) {
        tickSuspended = 0;
        gamePaused = 0;
        ResetEffects();
    } else {
        tickSuspended = 1;
        gamePaused = 1;
    }
}
