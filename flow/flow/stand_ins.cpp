// TEMPORARY weak stand-ins for names other modules own and have not defined yet. Each one
// goes when its owner's definition lands.
#include "core/app/menu_calls.h"

__attribute__((weak)) MenuPage* currentMenuPage = nullptr;
__attribute__((weak)) void InitMenus() {}
__attribute__((weak)) void UpdateMenu() {}
__attribute__((weak)) void DrawMenu() {}
__attribute__((weak)) void MenuOnLButtonDown() {}
__attribute__((weak)) void MenuOnLButtonUp() {}
__attribute__((weak)) void MenuOnMouseMove() {}
__attribute__((weak)) void MenuOnKeyDown(int) {}
__attribute__((weak)) void GoToMenuPageByName(const char*) {}
