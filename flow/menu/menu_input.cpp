// Menu input: presses act at once, releases and moves set flags, and the frame's key
// is latched for the next UpdateMenu.
#include <cstring>

#include "core/sound/sound.h"
#include "core/ui/widgets.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"
#include "flow/states/menu_state.h"
#include "world/level/catalogue.h"

namespace {

// Keys wait in latchedKey, where a later one replaces an earlier one, until HandleMenuKeys takes
// it. It is offered to a running capture, then to a hidden menu, then to the current page's own
// keys, and last to GeneralKey. Enter on an item and Escape do not act themselves: they ask
// GoToMenuPage(nullptr) to close the page and raise pendingActivate or pendingBack, which
// ActivateMenuItem and MenuBack clear. Mouse presses on items and arrows are turned into latched
// keys and so share that path, while sliders, checkboxes, binding rows and pack rows change at
// once.
bool PageIs(const char* name) { return currentMenuPage && std::strcmp(currentMenuPage->name, name) == 0; }

// The value itself is also the index of the download row, one past the last pack.
int RowCount() { return packCount < kMaxPacks ? packCount : kMaxPacks; }

// The row a capture started from control `index` writes: its place among the controls
// of its kind (the key rows are controls 0 to 12, the joystick rows controls 2 to 4).
int CaptureRowOf(int index) {
    // Walks back to the first neighbour of the same kind, so rows of one kind must stand together:
    // for joystick control 4 it stops at 2 and the row is 2.
    int first = index;
    while (first > 0 && menuControls[first - 1].kind == menuControls[index].kind) --first;
    return index - first;
}

// Enter or Space on the focused control: toggles it, and a binding row starts its
// capture.
void ChooseControl(int index) {
    MenuControl& c = menuControls[index];
    c.checked = !c.checked;
    if (c.kind == ControlKeyRow) StartKeyCapture(CaptureRowOf(index));
    if (c.kind == ControlJoystickRow) StartJoystickCapture(CaptureRowOf(index));
}

void StepSlider(MenuControl& c, int step) {
    // A slider of 11 steps runs from 0 to 10 and stops at its ends. The lower limit is applied
    // last, so even a slider with 0 steps ends at 0, not -1.
    int v = c.value + step;
    if (v > c.steps - 1) v = c.steps - 1;
    if (v < 0) v = 0;
    c.value = static_cast<short>(v);
}

bool SelectedLevelLocked() {
    if (selectedPack < 0 || selectedPack >= RowCount()) return false;  // the download row
    // A level outside the table counts as locked, which also keeps the lookup below in bounds.
    if (selectedLevel < 0 || selectedLevel >= kMaxLevelsPerPack) return true;
    return !levelOpen[selectedPack][selectedLevel];
}

// The new-game page's own keys; false for a key that goes on to the general keys.
bool NewGameKey(int key) {
    const bool packRow = selectedPack >= 0 && selectedPack < RowCount();
    switch (key) {
    case kMenuKeyTab:
        selectedMenuItem = selectedMenuItem == 0 ? 1 : 0;
        return true;
    case kMenuKeyEnter: {
        const MenuPage* item = MenuItemAt(selectedMenuItem);
        // Enter on "start" is swallowed while the level is locked, so nothing happens; in other
        // cases it goes on to GeneralKey, which closes the page and activates the item.
        return item && std::strcmp(item->name, "start") == 0 && SelectedLevelLocked();
    }
    case kMenuKeyLeft:
        focusedControl = 0;
        if (packRow && selectedLevel > 0) {
            --selectedLevel;
            PlaySound("menu.ogg");
        }
        return true;
    case kMenuKeyRight:
        focusedControl = 1;
        // packRow is tested first because the download row has no catalogue entry to read.
        if (packRow && selectedLevel < levelCatalogue[selectedPack].levelCount - 1) {
            ++selectedLevel;
            PlaySound("menu.ogg");
        }
        return true;
    case kMenuKeyUp:
        if (selectedPack > 0) {
            PlaySound("menu2.ogg");
            --selectedPack;
            selectedLevel = 0;
        }
        return true;
    case kMenuKeyDown:
        // Strictly below RowCount lets the selection reach the download row: with 3 packs it stops
        // at 3.
        if (selectedPack < RowCount()) {
            PlaySound("menu2.ogg");
            ++selectedPack;
            // Packs can differ in length, so the old level index may not exist in the new one.
            selectedLevel = 0;
        }
        return true;
    default:
        return false;
    }
}

void ShowShowcasePage(bool monsters) {
    MenuState::SetPage(showcasePage + showcaseSceneBase);
    if (monsters)
        PlaySound("chpok1.ogg");
    else
        PlayBonusSound(showcasePage);
}

bool ShowcaseKey(int key, bool monsters) {
    // While the scene's flash runs the page does not change; the key is left to GeneralKey, so
    // Escape still works.
    if (!MenuState::IsFlashIdle() || showcasePageCount <= 0) return false;
    switch (key) {
    case kMenuKeyTab:
        focusedControl = focusedControl == 0 ? 1 : 0;
        return true;
    case kMenuKeyLeft:
        focusedControl = 0;
        // These pages wrap round: with 4 pages, left from 0 gives 3 and right from 3 gives 0.
        showcasePage = showcasePage > 0 ? showcasePage - 1 : showcasePageCount - 1;
        ShowShowcasePage(monsters);
        return true;
    case kMenuKeyRight:
        focusedControl = 1;
        showcasePage = showcasePage < showcasePageCount - 1 ? showcasePage + 1 : 0;
        ShowShowcasePage(monsters);
        return true;
    default:
        return false;
    }
}

bool HistoryKey(int key) {
    if (key == kMenuKeyLeft) {
        focusedControl = 0;
        // History stops at its first and last page, unlike the showcases, but the arrow is
        // consumed even there.
        if (showcasePage > 0) --showcasePage;
        return true;
    }
    if (key == kMenuKeyRight) {
        focusedControl = 1;
        if (showcasePage < showcasePageCount - 1) ++showcasePage;
        return true;
    }
    return false;
}

// Keys particular to the current page; true when the key was consumed. May change
// the key (the credits page turns Enter and Space into Escape).
bool PageKey(int& key) {
    if (PageIs("new game")) return NewGameKey(key);
    if (PageIs("monsters")) return ShowcaseKey(key, true);
    if (PageIs("bonuses")) return ShowcaseKey(key, false);
    if (PageIs("history")) return HistoryKey(key);
    if (PageIs("credits")) {
        // Any other key is reported as consumed, so it cannot move a selection behind the credits.
        if (key != kMenuKeyEnter && key != kMenuKeySpace && key != kMenuKeyEscape) return true;
        key = kMenuKeyEscape;
    }
    return false;
}

void MoveItemSelection(int step) {
    const int n = currentMenuPage->childCount;
    if (n <= 0) return;
    // Wraps at both ends and accepts -1 as nothing selected: with 5 items, up from 0 or -1 gives
    // 4, and down from 4 or -1 gives 0.
    if (step < 0)
        selectedMenuItem = selectedMenuItem <= 0 || selectedMenuItem >= n ? n - 1 : selectedMenuItem - 1;
    else
        selectedMenuItem = selectedMenuItem < 0 || selectedMenuItem >= n - 1 ? 0 : selectedMenuItem + 1;
}

void MoveControlFocus(int step) {
    const int n = menuControlCount;
    if (n <= 0) return;
    // Adding n keeps the left side from going negative, since % keeps the sign: from control 0 of
    // 4 a step of -1 gives 3 % 4 = 3.
    focusedControl = (focusedControl + step + n) % n;
}

void GeneralKey(int key) {
    MenuControl* focused = FocusedControl();
    switch (key) {
    case kMenuKeyTab:
        // Tab runs through the controls, then the items, and round again. With 3 controls and 2
        // items, control 2 leads to item 0 and item 1 leads back to control 0; the side being left
        // is set to -1.
        if (focused) {
            if (focusedControl + 1 < menuControlCount) {
                ++focusedControl;
            } else {
                focusedControl = -1;
                selectedMenuItem = 0;
            }
        } else if (selectedMenuItem >= menuItemRectCount - 1 && menuControlCount > 0) {
            selectedMenuItem = -1;
            focusedControl = 0;
        } else if (selectedMenuItem >= menuItemRectCount - 1) {
            if (menuItemRectCount > 0) selectedMenuItem = 0;
        } else {
            ++selectedMenuItem;
        }
        break;
    case kMenuKeyEnter:
        if (MenuItemAt(selectedMenuItem)) {
            PlaySound("menu.ogg");
            // The flag is raised only when the close was accepted, so no action is left pending
            // for a page that stays open.
            if (GoToMenuPage(nullptr)) pendingActivate = true;
        } else if (focused) {
            ChooseControl(focusedControl);
        }
        break;
    case kMenuKeyEscape:
        if (GoToMenuPage(nullptr)) pendingBack = true;
        selectedMenuItem = 0;
        break;
    case kMenuKeySpace:
        if (focused) ChooseControl(focusedControl);
        break;
    case kMenuKeyLeft:
    case kMenuKeyRight:
        if (focused) {
            // Left and right adjust a slider; on any other control they leave the controls for the
            // first item.
            if (focused->kind == ControlSlider) {
                StepSlider(*focused, key == kMenuKeyLeft ? -1 : 1);
            } else {
                focusedControl = -1;
                selectedMenuItem = 0;
            }
        } else if (menuControlCount > 0) {
            focusedControl = 0;
            selectedMenuItem = -1;
        }
        break;
    case kMenuKeyUp:
        if (focused)
            MoveControlFocus(-1);
        else
            MoveItemSelection(-1);
        break;
    case kMenuKeyDown:
        if (focused)
            MoveControlFocus(1);
        else
            MoveItemSelection(1);
        break;
    default:
        break;
    }
}

// y1 is the upper edge and the larger value, as y grows upwards here; points exactly on an edge
// are outside.
bool Inside(const MenuControl& c, float x, float y) { return c.x1 < x && x < c.x2 && c.y2 < y && y < c.y1; }

}  // namespace

void MenuOnLButtonDown() {
    if (menuHidden) {
        // The click that wakes a hidden menu does nothing else, so it cannot also press an item.
        menuHidden = false;
        GoToMenuPageByName("main");
        return;
    }
    if (!currentMenuPage) return;
    mouseDown = true;
    if (HoverMenu() >= 0) latchedKey = kMenuKeyEnter;
    float x, y;
    GetMouseUiPos(x, y);
    for (int i = 0; i < menuControlCount; ++i) {
        MenuControl& c = menuControls[i];
        switch (c.kind) {
        case ControlSlider:
            // The slider's hit area reaches 42 past each end for its arrows. With x1 = 100 and x2
            // = 300, a press from 58 to 83.2 steps down, one from 316.8 to 342 steps up, and one
            // between only takes the focus.
            if (!(c.x1 - 42.0f < x && x < c.x2 + 42.0f && c.y2 < y && y < c.y1)) break;
            if (x <= c.x1 - 16.8f) StepSlider(c, -1);
            if (x >= c.x2 + 16.8f) StepSlider(c, 1);
            focusedControl = i;
            break;
        case ControlCheckbox:
            if (!Inside(c, x, y)) break;
            c.checked = !c.checked;
            focusedControl = i;
            break;
        case ControlKeyRow:
        case ControlJoystickRow:
            if (!Inside(c, x, y)) break;
            focusedControl = i;
            ChooseControl(i);
            break;
        case ControlLevelLeft:
        case ControlPageLeft:
            // Replaces an Enter latched above, so an arrow press acts as the arrow key alone.
            if (Inside(c, x, y)) latchedKey = kMenuKeyLeft;
            break;
        case ControlLevelRight:
        case ControlPageRight:
            if (Inside(c, x, y)) latchedKey = kMenuKeyRight;
            break;
        default:
            break;
        }
    }
    if (!PageIs("new game")) return;
    // The upper bound is inclusive because the download row's rectangle follows those of the
    // packs.
    for (int r = 0; r <= RowCount(); ++r) {
        const MenuItemRect& row = packRowRects[r];
        // The row already selected is skipped, so clicking it again does not throw the chosen
        // level back to 0.
        if (!(row.x1 < x && x < row.x2 && row.y2 < y && y < row.y1) || r == selectedPack) continue;
        selectedPack = r;
        selectedLevel = 0;
        PlaySound("menu2.ogg");
        break;
    }
}

void MenuOnLButtonUp() { mouseDown = false; }

void MenuOnMouseMove() { mouseMoved = true; }

void MenuOnKeyDown(int virtualKey) { latchedKey = virtualKey; }

void HandleMenuKeys() {
    int key = latchedKey;
    // Emptied before the early returns below, so a key is never handled in two frames.
    latchedKey = 0;
    if (keyCapture) {
        // A key that arrives during a capture ends it and goes no further; Escape, for one, does
        // not also leave the page.
        if (key) {
            keyCapture = false;
            keyCaptureRow = -1;
        }
        return;
    }
    if (menuHidden) {
        if (key) {
            menuHidden = false;
            GoToMenuPageByName("main");
        }
        return;
    }
    // MoveItemSelection reads currentMenuPage without a check of its own and relies on this one.
    if (!currentMenuPage || !key) return;
    if (PageKey(key)) return;
    GeneralKey(key);
}
