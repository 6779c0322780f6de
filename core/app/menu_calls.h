// What the modes below the menu system call and read of it: the per-frame update
// and drawing, the input handlers, opening a page by name, the start-up build of
// the page graph, and the few menu texts the heads-up display shows. Declared here,
// defined by the menu module (flow/menu), so world code never includes a flow header.
//
// Threads: main thread only, inside the frame, under the simulation lock.
#pragma once

struct MenuPage;

// Builds the page graph from "menu.txt" and reads every text of "menutext.txt"
// (both required: a missing one stops the program with the load error). Called once
// by the start-up loader after the level catalogue is built.
void InitMenus();

// Per frame, in this order: UpdateMenu (transitions, captures, hover, keys), then
// DrawMenu (the current page, or nothing, and the pointer).
void UpdateMenu();
void DrawMenu();

// Input forwarded by the mode that shows the menu. A press acts at once; a release
// and a move only set flags for the next UpdateMenu; the key (a Windows virtual-key
// code, 0 for none) is latched once per frame after drawing and acted on in the next
// UpdateMenu.
void MenuOnLButtonDown();
void MenuOnLButtonUp();
void MenuOnMouseMove();
void MenuOnKeyDown(int virtualKey);

// Shows the page of that name; a name no page has starts closing the menu. Does
// nothing while a page opens or closes.
void GoToMenuPageByName(const char* name);

// The page shown, or null: before the first page opens and after the menu state is
// left (which sets it to null).
extern MenuPage* currentMenuPage;

// Menu texts read once by InitMenus, shown by the heads-up display too.
inline constexpr int kMenuPackNameCount = 16;
extern char levelLabel[32];                   // "level="
extern char pauseLabel[32];                   // "pause="
extern char packNames[kMenuPackNameCount][64];  // "pack%i=" for 1 to packCount; later slots empty
