// What chosen items do, the way back, and what a page prepares when it opens. These run
// at the end of a page's closing slide (or when a page opens), inside UpdateMenu.
#include "flow/menu/menu_actions.h"

#include <cstring>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/input/input.h"
#include "core/render/device.h"
#include "core/sound/sound.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"
#include "flow/states/menu_state.h"
#include "platform/system/shell.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"

// Each menu item is told apart by its name string, and choosing it becomes a request flag, a state
// switch or a move to another page. EnterMenuPage copies settings into the edit variables when a
// page opens, and ApplyOptionsPage writes them back. Both apply and cancel end in MenuBack, so a
// copy that was not applied is simply dropped. The level loads and the replay and demo starts
// happen later, in GameState::ProcessRequests, which reads currentPack and currentLevel; these
// must be set by the time it runs.
int editKeyBindings[kKeyBindingCount];
bool editJoystickEnabled = true;
float editJoystickSensitivity = 0.5f;
int editJoystickButtons[kJoystickSlotCount] = {0, 1, 2};
int editResolutionIndex = 0;
int editUse32BitColour = 0;
int editVsync = 0;
float savedGamma = 0.5f;

int showcasePage = 0;
int showcasePageCount = 0;
int showcaseSceneBase = 0;
float creditsClock = 0;

bool levelOpen[kMaxPacks][kMaxLevelsPerPack];

namespace {

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool CurrentIs(const char* name) { return currentMenuPage && Is(currentMenuPage->name, name); }

// A pack outside the catalogue or past kMaxPacks has 0 levels, so a caller's level >= count test
// rejects or wraps it without reading levelCatalogue out of bounds.
int PackLevelCount(int pack) { return pack >= 0 && pack < packCount && pack < kMaxPacks ? levelCatalogue[pack].levelCount : 0; }

// currentLevel on by one; past the pack's last level the next pack's first (the last
// pack starts over).
void AdvanceLevel() {
    // With two packs of 10 levels, pack 0 level 9 becomes 10, which is not below 10, so it turns
    // into pack 1 level 0. From pack 1 level 9 the pack stays 1 and the level returns to 0.
    ++currentLevel;
    if (currentLevel >= PackLevelCount(currentPack)) {
        currentLevel = 0;
        if (currentPack < packCount - 1) ++currentPack;
    }
}

// An index outside the list is pulled to its nearest end, and an empty list leaves the size as it
// was. Only the two size variables change; the caller still has to request the display change.
void SizeOfResolution(int index) {
    if (resolutionCount <= 0) return;
    if (index < 0) index = 0;
    if (index >= resolutionCount) index = resolutionCount - 1;
    screenWidth = resolutionList[index].width;
    screenHeight = resolutionList[index].height;
}

// Opens the current page again (a refused action leaves the player where they were).
void ReopenPage() {
    GoToMenuPage(currentMenuPage);
    selectedMenuItem = 0;
}

}  // namespace

int MenuChildIndex(const MenuPage* parent, const MenuPage* child) {
    if (!parent) return 0;
    for (int i = 0; i < parent->childCount; ++i)
        if (parent->children[i] == child) return i;
    return 0;
}

void ActivateMenuItem() {
    // Cleared before any early return, so one choice is acted on once even when it is refused.
    pendingActivate = false;
    MenuPage* item = MenuItemAt(selectedMenuItem);
    if (!item) return;
    const char* id = item->name;
    if (Is(id, "resume game") || Is(id, "resumereplay")) {
        GameState::ToggleGameMenu();
    } else if (Is(id, "restart level")) {
        restartLevelRequest = 1;
    } else if (Is(id, "replay")) {
        GameState::RequestReplay();
    } else if (Is(id, "demo")) {
        // Without recordings the demo would start over no level: stay on the page.
        if (demoReplayCount <= 0) {
            ReopenPage();
            return;
        }
        // ProcessRequests applies the state switch before it looks at the demo request, so the
        // demo loads after the switch to gameplay.
        GameState::SetNextState(gameplayStateInstance);
        GameState::RequestDemo();
    } else if (Is(id, "next level")) {
        // The level must move on before the restart is served, because the restart loads whatever
        // currentPack and currentLevel name.
        AdvanceLevel();
        restartLevelRequest = 1;
    } else if (Is(id, "main")) {
        selectedMenuItem = 0;
        // Leaving after a win counts as moving on; after a loss or in mid-level the same level
        // stays current.
        if (levelWon) AdvanceLevel();
        GameState::SetNextState(menuStateInstance);
        GoToMenuPage(item);
    } else if (Is(id, "exit")) {
        GameState::RequestExit();
    } else if (Is(id, "back")) {
        MenuBack();
    } else if (Is(id, "start")) {
        // Rows 0 to rows - 1 are packs and the value rows is the download row: with 3 packs,
        // selectedPack 3 opens the link.
        const int rows = packCount < kMaxPacks ? packCount : kMaxPacks;
        if (selectedPack >= rows) {
            if (OpenDownloadPackLink())
                quitRequested = 1;
            else
                ReopenPage();
            return;
        }
        if (selectedPack < 0 || selectedLevel < 0 || selectedLevel >= PackLevelCount(selectedPack)) return;
        currentLevel = selectedLevel;
        currentPack = selectedPack;
        restartLevelRequest = 1;
        GameState::SetNextState(gameplayStateInstance);
    } else if (Is(id, "cancel")) {
        // Gamma has no edit copy that apply would write back, so cancelling has to restore the
        // value EnterMenuPage saved. The other video choices live in copies and need no undo.
        if (CurrentIs("video")) SetGamma(savedGamma);
        MenuBack();
    } else if (Is(id, "apply")) {
        // Applying comes first because it picks its branch by the current page's name, and
        // MenuBack changes the page.
        ApplyOptionsPage();
        MenuBack();
    } else if (Is(id, "default")) {
        RestoreDefaultOptionsPage();
        // The video defaults are written to the settings only, not to the edit copies; opening the
        // page again lets EnterMenuPage refill them.
        GoToMenuPage(currentMenuPage);
        selectedMenuItem = 0;
    } else {
        // The parent is set on each descent, so MenuBack returns to the page the player actually
        // came from.
        item->parent = currentMenuPage;
        GoToMenuPage(item);
        selectedMenuItem = 0;
    }
}

void MenuBack() {
    pendingBack = false;
    MenuPage* page = currentMenuPage;
    if (!page) return;
    if (Is(page->name, "gameplay") || Is(page->name, "replaywin") || Is(page->name, "replayloss")) {
        // The menu is showing here, so the toggle takes its closing branch and resumes the level,
        // unless a sign's message still holds it paused.
        GameState::ToggleGameMenu();
        return;
    }
    if (Is(page->name, "main")) {
        // There is nothing above the main page: going back hides the menu, and the next key or
        // click brings it up again.
        menuHidden = true;
        return;
    }
    // Saved on leaving the options page, which covers what its sub-pages applied before.
    if (Is(page->name, "options")) SaveSettings();
    if (Is(page->name, "credits")) {
        MenuState::SetPage(kScenePageMain);
        SetMusicPart(3);
    }
    if (Is(page->name, "monsters") || Is(page->name, "bonuses") || Is(page->name, "history"))
        MenuState::SetPage(kScenePageMain);
    if (!page->parent) {
        ReopenPage();
        return;
    }
    // Going back lands on the item that led here: for the parent's third child, i is 2.
    const int i = MenuChildIndex(page->parent, page);
    GoToMenuPage(page->parent);
    selectedMenuItem = i;
}

void EnterMenuPage() {
    const MenuPage* page = currentMenuPage;
    if (!page) return;
    const char* name = page->name;
    if (Is(name, "keyboard")) {
        std::memcpy(editKeyBindings, keyBindings, sizeof editKeyBindings);
    } else if (Is(name, "joystick")) {
        editJoystickSensitivity = joystickSensitivity;
        editJoystickEnabled = joystickEnabled != 0;
        std::memcpy(editJoystickButtons, joystickButtons, sizeof editJoystickButtons);
    } else if (Is(name, "video")) {
        savedGamma = gammaSetting;
        editUse32BitColour = use32BitColour;
        editVsync = vsyncEnabled;
        editResolutionIndex = resolutionIndex;
    } else if (Is(name, "credits")) {
        SetMusicPart(1);
        creditsClock = 0;
        MenuState::SetPage(kScenePageCredits);
    } else if (Is(name, "monsters")) {
        showcasePage = 0;
        PlaySound("chpok1.ogg");
        showcasePageCount = 4;
        showcaseSceneBase = kScenePageFirstMonster;
        MenuState::SetPage(kScenePageFirstMonster);
    } else if (Is(name, "bonuses")) {
        PlayBonusSound(0);
        showcasePage = 0;
        showcasePageCount = 9;
        // The scene shown is this base plus showcasePage, so text page 2 shows scene page base +
        // 2.
        showcaseSceneBase = kScenePageFirstBonus;
        MenuState::SetPage(kScenePageFirstBonus);
    } else if (Is(name, "history")) {
        showcasePage = 0;
        showcasePageCount = 3;
        // HistoryKey changes only the text page, so all three pages keep the one scene set below.
        showcaseSceneBase = 0;
        MenuState::SetPage(kScenePageHistory);
    } else if (Is(name, "new game")) {
        // The first three levels of a pack are open; every passed level opens one more.
        for (int pack = 0; pack < kMaxPacks; ++pack) {
            // With nothing passed, k + 1 <= 3 opens indices 0 to 2; with levels 0 and 1 passed the
            // limit is 5 and indices 0 to 4 open. Slots beyond a pack's real levels are filled
            // too, so a true entry does not prove that the level exists.
            int open = 3;
            for (int k = 0; k < kMaxLevelsPerPack; ++k) {
                if (levelCompleted[pack][k]) ++open;
                levelOpen[pack][k] = k + 1 <= open;
            }
        }
    }
}

void ApplyOptionsPage() {
    if (CurrentIs("video")) {
        // Unchanged choices return early, so apply does not trigger a needless display mode
        // change.
        if (editResolutionIndex == resolutionIndex && editUse32BitColour == use32BitColour &&
            editVsync == vsyncEnabled)
            return;
        use32BitColour = editUse32BitColour;
        SizeOfResolution(editResolutionIndex);
        vsyncEnabled = editVsync;
        RequestDisplayModeChange();
    } else if (CurrentIs("keyboard")) {
        std::memcpy(keyBindings, editKeyBindings, sizeof keyBindings);
    } else if (CurrentIs("joystick")) {
        joystickSensitivity = editJoystickSensitivity;
        joystickEnabled = editJoystickEnabled ? 1 : 0;
        std::memcpy(joystickButtons, editJoystickButtons, sizeof joystickButtons);
    }
}

void RestoreDefaultOptionsPage() {
    if (CurrentIs("keyboard")) {
        // Defaults go to the copy and the live bindings together, so they hold at once and a later
        // cancel does not bring the old keys back.
        SetDefaultKeyBindings(editKeyBindings);
        std::memcpy(keyBindings, editKeyBindings, sizeof keyBindings);
    } else if (CurrentIs("joystick")) {
        editJoystickEnabled = true;
        joystickEnabled = 1;
        editJoystickSensitivity = joystickSensitivity = 0.5f;
        SetDefaultJoystickButtons(editJoystickButtons);
        std::memcpy(joystickButtons, editJoystickButtons, sizeof joystickButtons);
    } else if (CurrentIs("video")) {
        use32BitColour = 1;
        SetGamma(0.5f);
        vsyncEnabled = 0;
        // The second size, or the only one when the list holds a single size.
        resolutionIndex = resolutionCount > 1 ? 1 : 0;
        SizeOfResolution(resolutionIndex);
        RequestDisplayModeChange();
    } else if (CurrentIs("audio")) {
        musicVolume = sfxVolume = 50;
        ApplyVolumes();
    } else if (CurrentIs("other")) {
        showFps = 0;
        showLevelTime = 0;
    }
}

bool OpenDownloadPackLink() {
    // ShellExecuteA signals success with a value above 32; smaller values are error codes.
    return ShellExecuteA(mainWindow, "open", kDownloadLinkFile, nullptr, startDirectory, 1) > 32;
}
