// The gameplay keys, once per frame on the key pressed last: leaving the demo replays, the
// level title, saving the recording, sign messages, pause, the in-game menu, the cheat words.
#include <cstdio>
#include <cstring>

#include "core/app/menu_calls.h"
#include "core/input/input.h"
#include "core/resources/settings.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"

namespace {

constexpr int kKeyEnter = 13;
constexpr int kKeySpace = 32;
constexpr int kKeyEscape = 27;
constexpr int kKeyPause = 0x13;
constexpr float kTitleMs = 4000.0f;
constexpr float kSignMinimumOpenMs = 375.0f;
constexpr int kMessageMs = 5000;
constexpr int kCheatLetters = 15;

// The level being played, or null when the pack or level is outside the catalogue.
const char* CurrentLevelId() {
    if (currentPack < 0 || currentPack >= kMaxPacks || currentLevel < 0 || currentLevel >= kMaxLevelsPerPack)
        return nullptr;
    return levelCatalogue[currentPack].id[currentLevel];
}

// A replay keeps the whole recording it plays; a played level saves the words played so far.
// The demo replays belong to other levels, so nothing is written over the player's file.
void SaveRecording() {
    if (demoMode) return;
    const char* id = CurrentLevelId();
    if (!id) return;
    if (replayPlaying)
        SaveReplay(id, replayLength);
    else
        SaveReplay(id);
}

// Handles k; false when it falls through to the menu's key.
bool HandleKey(int k) {
    if (demoMode && (k == kKeyEnter || k == kKeySpace || k == kKeyEscape)) {
        demoMode = 0;
        GoToMenuPageByName("main");
        GameState::SetNextState(menuStateInstance);
        return true;
    }
    if (levelIntroActive && (introTime > kTitleMs || k != 0)) {
        if (!demoMode) GameState::TogglePause();
        levelIntroActive = 0;
        return true;
    }
    if ((k & 0xFF) == 'S') {
        SaveRecording();
        return true;
    }
    if (k == kPendingSignKey && hudPrompts[kHudPromptSign] && !signMessageOpen && !replayPlaying && !gamePaused) {
        GameState::TogglePause();
        signMessageOpen = 1;
        return true;
    }
    if (signPanelTimer > kSignMinimumOpenMs && signMessageOpen && (k != 0 || GetPressedJoystickButton() >= 0)) {
        GameState::TogglePause();
        signMessageOpen = 0;
        return true;
    }
    if (k == kKeyPause || ((k & 0xFF) == 'P' && !signMessageOpen)) {
        GameState::TogglePause();
        return true;
    }
    if (k == kKeyEscape && !gameMenuShown) {
        GameState::ToggleGameMenu();
        return true;
    }
    return false;
}

void AddCheatLetter(int k) {
    signed char c = static_cast<signed char>(k & 0xFF);
    if (c < 'A' || c > 'Z') return;
    if (cheatLength < 0 || cheatLength > kCheatLetters) cheatLength = 0;
    if (cheatLength == kCheatLetters) {
        std::memmove(cheatBuffer, cheatBuffer + 1, kCheatLetters - 1);
        --cheatLength;
    }
    cheatBuffer[cheatLength++] = char(c);
    cheatBuffer[cheatLength] = 0;
    GameplayState::CheckCheatWords();
}

}  // namespace

void GameplayState::OnKeyDown(int virtualKey) { pendingKey = virtualKey; }

void GameplayState::Update() {
    if (outcomeMenuRequest) {
        outcomeMenuRequest = 0;
        if (levelWon || levelLost) GameState::ToggleGameMenu();
    }
    int k = gameplayState.pendingKey;
    if (!HandleKey(k) && gameMenuShown) MenuOnKeyDown(k == kKeyEscape && (levelWon || levelLost) ? 0 : k);
    AddCheatLetter(k);
    gameplayState.pendingKey = 0;
    if (progressChanged) {
        SaveSettings();
        progressChanged = 0;
    }
}

void GameplayState::CheckCheatWords() {
    bool matched = false;
    if (std::strstr(cheatBuffer, "WOBLUNT")) {
        freeCamera = !freeCamera;
        matched = true;
    } else if (std::strstr(cheatBuffer, "PLUX")) {
        showGrid = !showGrid;
        ShowMessage(showGrid ? "GRID ON" : "GRID OFF");
        matched = true;
    }
    if (matched) {
        std::memset(cheatBuffer, 0, sizeof cheatBuffer);
        cheatLength = 0;
    }
}

void GameplayState::ShowMessage(const char* text) {
    messageTimer = kMessageMs;
    std::snprintf(messageText, sizeof messageText, "%s", text ? text : "");
}
