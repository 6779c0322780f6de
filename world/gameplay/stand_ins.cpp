// TEMPORARY weak stand-ins for names other modules own and have not defined yet. Each one
// goes when its owner's definition lands.
#include "core/app/menu_calls.h"

__attribute__((weak)) void UpdateMenu() {}
__attribute__((weak)) void DrawMenu() {}
__attribute__((weak)) void MenuOnLButtonDown() {}
__attribute__((weak)) void MenuOnLButtonUp() {}
__attribute__((weak)) void MenuOnMouseMove() {}
__attribute__((weak)) void MenuOnKeyDown(int) {}
__attribute__((weak)) void GoToMenuPageByName(const char*) {}
__attribute__((weak)) char levelLabel[32] = "LEVEL";
__attribute__((weak)) char pauseLabel[32] = "PAUSE";
__attribute__((weak)) char packNames[kMenuPackNameCount][64] = {};
