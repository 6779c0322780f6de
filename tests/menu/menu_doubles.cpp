/*
 * Requests from the menu append to global logs in call order, and the flash query answers from a
 * settable global.
 */
#include "tests/menu/menu_doubles.h"

#include <cstdint>

#include "core/app/game_state.h"
#include "flow/states/menu_state.h"

std::vector<std::string> flowCalls;
std::vector<int> scenePages;
bool sceneFlashIdle = true;

uint8_t levelWon = 0;

// These globals outlive a test, so each fixture's SetUp calls this first.
void ResetMenuDoubles() {
    flowCalls.clear();
    scenePages.clear();
    sceneFlashIdle = true;
    levelWon = 0;
}

void GameState::ToggleGameMenu() { flowCalls.push_back("toggle"); }
void GameState::RequestReplay() { flowCalls.push_back("replay"); }
void GameState::RequestDemo() { flowCalls.push_back("demo"); }
void GameState::RequestExit() { flowCalls.push_back("exit"); }
// Repeated pages are logged again, not merged.
void MenuState::SetPage(int page) { scenePages.push_back(page); }
bool MenuState::IsFlashIdle() { return sceneFlashIdle; }
