// Recording stand-ins for what the menu calls of the game flow and the menu scene
// (the request setters, the in-game menu toggle, the scene's page switch and flash),
// and the level outcome flag, so the menu is tested alone.
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> flowCalls;  // "toggle", "replay", "demo", "exit"
extern std::vector<int> scenePages;         // every MenuState::SetPage argument
extern bool sceneFlashIdle;                 // what MenuState::IsFlashIdle answers

void ResetMenuDoubles();
