/*
 * Defines the globals and functions that the request service and the toggles use, so they can run
 * with no level loaded. Every function that stands in for a call, except the empty MenuOnKeyDown,
 * adds an entry to callLog, and some also set the flags that tests read afterwards. All of this is
 * shared by the whole process, so a test starts with ResetRequestWorld and uses ClearCallLog to
 * drop the entries of its own preparation.
 */
#include "tests/flow/request_doubles.h"

#include <cstdio>
#include <cstring>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/app/menu_calls.h"
#include "core/input/input.h"
#include "core/resources/settings.h"
#include "flow/flow/requests.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"

std::string callLog;

namespace {

void Log(const char* what) {
    if (!callLog.empty()) callLog += ' ';
    callLog += what;
    if (tickSuspended) callLog += "[s]";
}

}  // namespace

void ClearCallLog() { callLog.clear(); }

// ---- the doubles ----
uint8_t levelWon, levelLost, packCompleted, gameMenuShown, gamePaused, levelIntroActive, signMessageOpen;
unsigned char lastAttemptWon;
uint8_t replayPlaying, replayRecording;
LevelPack levelCatalogue[kMaxPacks];
int packCount;
DemoReplay demoReplays[kMaxDemoReplays];
int demoReplayCount;
int currentPack, currentLevel;
MenuPage* currentMenuPage;

void GameplayState::ResetSession() { Log("ResetSession"); }
void ResetInput() {
    // Recording comes on here, so a demo has to call StopRecording after ResetInput, not before
    // it.
    replayRecording = 1;
    replayPlaying = 0;
    Log("ResetInput");
}
void StopRecording() {
    replayRecording = 0;
    Log("StopRecording");
}
void StartPlayback() {
    replayPlaying = 1;
    Log("StartPlayback");
}
void LoadReplay(const char* id) {
    char s[96];
    std::snprintf(s, sizeof s, "LoadReplay(%s)", id);
    Log(s);
}
void LoadLevel(int pack, int level) {
    // Loading a level uses up the restart request, so the next ProcessRequests does not load it
    // again.
    restartLevelRequest = 0;
    char s[64];
    std::snprintf(s, sizeof s, "LoadLevel(%d,%d)", pack, level);
    Log(s);
}
void ResetEffects() { Log("ResetEffects"); }
void GoToMenuPageByName(const char* name) {
    char s[64];
    std::snprintf(s, sizeof s, "Page(%s)", name);
    Log(s);
}
void MenuOnKeyDown(int) {}

void ResetRequestWorld() {
    levelWon = levelLost = packCompleted = gameMenuShown = gamePaused = levelIntroActive = signMessageOpen = 0;
    lastAttemptWon = 0;
    replayPlaying = replayRecording = 0;
    restartLevelRequest = replayRequest = exitRequest = nextDemoRequest = demoRequest = demoMode = 0;
    stateChangePending = 0;
    nextState = nullptr;
    currentState = &baseState;
    quitRequested = 0;
    tickSuspended = 0;
    currentPack = 0;
    currentLevel = 0;
    demoReplayCount = 0;
    demoReplayIndex = 0;
    for (int p = 0; p < kMaxPacks; ++p)
        for (int l = 0; l < kMaxLevelsPerPack; ++l) std::snprintf(levelCatalogue[p].id[l], 64, "p%dl%d", p, l);
    ClearCallLog();
}
