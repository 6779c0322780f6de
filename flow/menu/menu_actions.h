// What menu items do, the way back from a page, what a page prepares when it opens,
// the option pages' edit copies, and the pages that draw themselves (options, new
// game, history, showcases, credits, congratulations).
//
// Main thread only, inside UpdateMenu or DrawMenu, under the simulation lock; the tick
// is suspended (except on the outcome pages), so the settings the tick reads
// (bindings, joystick options, currentPack, currentLevel) change between ticks.
#pragma once

#include "core/resources/settings.h"

struct MenuPage;
struct TextureEntry;

// Edit copies of the option pages, filled when their page opens, copied into the
// settings by "apply".
extern int editKeyBindings[kKeyBindingCount];
extern bool editJoystickEnabled;
extern float editJoystickSensitivity;
extern int editJoystickButtons[kJoystickSlotCount];
extern int editResolutionIndex;
extern int editUse32BitColour;
extern int editVsync;
extern float savedGamma;  // the gamma when the video page opened

// Showcase pages (history, monsters, bonuses) and credits.
extern int showcasePage;
extern int showcasePageCount;
extern int showcaseSceneBase;  // the menu scene page of text page 0
extern float creditsClock;     // ms since the credits page opened

// The new-game page.
extern bool levelOpen[kMaxPacks][kMaxLevelsPerPack];
extern int selectedPack;  // 0 to packCount; packCount is the download row
extern int selectedLevel;
extern int previewPack;   // the picture shown before the running cross-fade
extern int previewLevel;
extern float previewFade;  // 0: no cross-fade; else ms into the 200 ms fade

// The link file the download row opens.
inline constexpr const char* kDownloadLinkFile = "download_pack.url";

void ActivateMenuItem();
void MenuBack();
void EnterMenuPage();
void ApplyOptionsPage();
void RestoreDefaultOptionsPage();
// The child's index among the parent's items; 0 when it is not one of them.
int MenuChildIndex(const MenuPage* parent, const MenuPage* child);
// Hands the link file to the system; true when it was opened.
bool OpenDownloadPackLink();

// Self-drawn pages.
void DrawVideoPage();
void DrawAudioPage();
void DrawKeyboardPage();
void DrawJoystickPage();
void DrawOtherOptionsPage();
void DrawNewGamePage();
void DrawHistoryPage();
void DrawShowcasePage();
void DrawCreditsPage();
void DrawCongratulationsPage();

// One button panel of the self-drawn pages: item `item`'s caption in a panel whose
// top-left corner is (x, top); registers the item's rectangle. Nothing when the page
// has no such item. Returns the panel's width.
float DrawButtonPanel(int item, float x, float top, bool highlighted);
// Width the button panel of item `item` would take (0 for a missing item).
float ButtonPanelWidth(int item);
// The preview picture of a new-game row and level (the download row's picture for the
// download row or a position without a level).
TextureEntry* PreviewPicture(int pack, int level);
