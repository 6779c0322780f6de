/*
 * Draws the current menu page, slides it in and out, and turns pointer, key and joystick input
 * into a selection, a focused control or a new binding. UpdateMenu first steps the transition, the
 * selection sound and the pulsing colours, then the captures. A press taken by a capture, or a
 * page still moving, ends the update before hover, sliders and keys are handled. The state is
 * global and shared with GoToMenuPage, which raises the opening or closing flag and zeroes the
 * timer that the transition step then runs on.
 */
#include "flow/menu/menu_layout.h"

#include <cmath>
#include <cstring>

#include "core/app/app.h"
#include "core/input/input.h"
#include "core/sound/sound.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_pages.h"

MenuItemRect menuItemRects[kMaxMenuItemRects];
int menuItemRectCount = 0;
MenuItemRect packRowRects[kPackRowCount];
MenuControl menuControls[kMaxMenuControls];
int menuControlCount = 0;
int focusedControl = -1;
int selectedMenuItem = 0;

bool pageOpening = false;
bool pageClosing = false;
float transitionTimer = 0;
float transitionProgress = 0;
float pageOffset = 0;
bool pendingActivate = false;
bool pendingBack = false;

int lastSelectedItem = 0;
float pulseClock = 0;
// UpdateMenu recalculates both colours on every call, so these values last until its first run.
Color highlightColor(255, 150, 0, 255);
Color glowColor(255, 200, 100, 50);
bool keyCapture = false;
bool joystickCapture = false;
int keyCaptureRow = -1;
int joystickCaptureRow = -1;
float captureTimer = 0;

bool mouseMoved = false;
bool mouseDown = false;
int latchedKey = 0;
bool menuHidden = false;

namespace {

// Pages listed here get the compact list, unless they have a draw callback, which DrawMenu tries
// first.
constexpr const char* kCompactPages[] = {"gameplay", "defeat", "victory", "replaywin", "replayloss"};

bool IsCompactPage(const MenuPage* page) {
    for (const char* name : kCompactPages)
        if (std::strcmp(page->name, name) == 0) return true;
    return false;
}

// The caller must pass a valid index and have a current page, since neither is checked here. A
// selected item may leave the highlight colour set, so both lists go back to white when they
// finish.
void DrawItemCaption(int item, float x, float y, float size) {
    SetUiTextColor(255, 255, 255, 255);
    const char* caption = currentMenuPage->children[item]->caption;
    if (item == selectedMenuItem) {
        SetUiTextColorPacked(highlightColor);
        DrawUiGlowText(x, y, size, glowColor, caption);
    } else {
        DrawUiText(x, y, size, caption);
    }
}

float WidestCaption(const MenuPage* page, int count, float size) {
    float widest = 0;
    for (int i = 0; i < count; ++i) {
        const float w = UiTextWidth(page->children[i]->caption, size);
        if (w > widest) widest = w;
    }
    return widest;
}

// Steps the open and close transitions by one frame.
void StepTransitions() {
    if (pageClosing) {
        const float p = transitionTimer / kClosingMs;
        transitionProgress = p;
        // The square makes the slide start slowly and speed up: at 150 ms p is 0.5 and the page
        // stands 150 units up, at 300 ms it stands 600 up.
        pageOffset = 600.0f * p * p;
        transitionTimer += frameTimeMs;
        if (transitionTimer > kClosingMs) {
            transitionProgress = 1;
            // Cleared before the pending action runs, because GoToMenuPage refuses while a page is
            // closing. If the action opens a page, the block below starts its bounce in this same
            // update.
            pageClosing = false;
            if (pendingActivate) ActivateMenuItem();
            if (pendingBack) MenuBack();
        }
    }
    if (pageOpening) {
        const float q = 1.0f - transitionTimer / kOpeningMs;
        transitionProgress = q;
        const float t = (1.0f - q) * (1.0f - q);
        // The sine gives the bounce and q * q makes it die away. At 450 ms q is 0.5 and t is 0.25,
        // so the sine is 1 and the offset 150. Near 636 ms t reaches 0.5 and the page touches its
        // place, then fabs turns the negative half of the sine into a second, lower hop.
        pageOffset = std::fabs(std::sin(2.0f * kPi * t) * q * q * 600.0f);
        transitionTimer += frameTimeMs;
        if (transitionTimer > kOpeningMs) {
            transitionProgress = 0;
            pageOpening = false;
        }
    }
}

// The capture step; true when it took a key or a button this update.
bool StepCaptures() {
    if (keyCapture) {
        captureTimer += frameTimeMs;
        // Presses are not read for the first 300 ms, so the key that started the capture has time
        // to be released. Returning false lets the rest of the update go on meanwhile.
        if (captureTimer <= kCaptureDelayMs) return false;
        const int k = GetPressedKey();
        if (k < 0) return false;
        if (k != 1 && keyCaptureRow >= 0 && keyCaptureRow < kKeyBindingCount) {
            // Removes the key from whichever binding holds it, so one key cannot serve two
            // actions. This has to come before the write below, or the new binding would be erased
            // too. With 37 on row 0 and row 3 waiting, pressing 37 leaves row 0 at 0 and row 3 at
            // 37.
            for (int& binding : editKeyBindings)
                if (binding == k) binding = 0;
            editKeyBindings[keyCaptureRow] = k;
        }
        captureTimer = 0;
        return true;
    }
    if (joystickCapture) {
        const int b = GetPressedJoystickButton();
        if (b < 0) return false;
        if (joystickCaptureRow >= 0 && joystickCaptureRow < kJoystickSlotCount) {
            // The same rule for buttons, but an empty slot is -1, since 0 passes the test above as
            // a real button number.
            for (int& button : editJoystickButtons)
                if (button == b) button = -1;
            editJoystickButtons[joystickCaptureRow] = b;
        }
        joystickCapture = false;
        joystickCaptureRow = -1;
        return true;
    }
    return false;
}

}  // namespace

// Leaves selectedMenuItem and the pulse clock as they are. With no current page, DrawMenu draws
// just the cursor until GoToMenuPage sets one.
void ResetMenuTransients() {
    pageOpening = pageClosing = false;
    pendingActivate = pendingBack = false;
    mouseDown = false;
    mouseMoved = false;
    EndCaptures();
    latchedKey = 0;
    menuHidden = false;
    menuItemRectCount = 0;
    menuControlCount = 0;
    focusedControl = -1;
    pageOffset = 0;
    transitionTimer = 0;
    transitionProgress = 0;
    captureTimer = 0;
    std::memset(packRowRects, 0, sizeof packRowRects);
    currentMenuPage = nullptr;
}

MenuControl* FocusedControl() {
    // The index is checked against the count at each call because controls are registered afresh
    // and there may now be fewer of them.
    if (focusedControl < 0 || focusedControl >= menuControlCount) return nullptr;
    return &menuControls[focusedControl];
}

MenuPage* MenuItemAt(int index) {
    if (!currentMenuPage || index < 0 || index >= currentMenuPage->childCount) return nullptr;
    return currentMenuPage->children[index];
}

void StartKeyCapture(int row) {
    keyCapture = true;
    keyCaptureRow = row;
    captureTimer = 0;
}

void StartJoystickCapture(int row) {
    joystickCapture = true;
    joystickCaptureRow = row;
}

void EndCaptures() {
    keyCapture = joystickCapture = false;
    keyCaptureRow = joystickCaptureRow = -1;
}

void UpdateMenu() {
    StepTransitions();

    // The progress is above zero during the opening bounce, so the reset to item 0 on a new page
    // makes no sound. Moving focus to a control, which sets -1, is silent as well.
    if (selectedMenuItem != lastSelectedItem && selectedMenuItem >= 0 && transitionProgress == 0)
        PlaySound("menu2.ogg");
    lastSelectedItem = selectedMenuItem;

    pulseClock += frameTimeMs;
    // Swings between 0 and 1 about every 1257 ms, taking the green of the highlight from 150 to
    // 200 and the alpha of the glow from 50 to 70.
    const float s = std::sin(pulseClock * 0.005f) * 0.5f + 0.5f;
    highlightColor = Color(255, 150 + static_cast<int>(50 * s), 0, 255);
    glowColor = Color(255, 200, 100, 50 + static_cast<int>(20 * s));

    // A press that was just stored as a binding must not also move or activate something in the
    // menu.
    if (StepCaptures()) return;
    // mouseMoved stays latched through a transition, so a move made meanwhile is tested on the
    // first update after it.
    if (pageOpening || pageClosing) return;
    // Testing the pointer after a move, and not on each update, keeps a resting mouse from undoing
    // a selection made with the keys.
    if (mouseMoved) {
        HoverMenu();
        mouseMoved = false;
    }
    DragSliders();
    HandleMenuKeys();
}

void DrawMenu() {
    if (MenuPage* page = currentMenuPage) {
        if (page->drawCallback)
            page->drawCallback();
        else if (IsCompactPage(page))
            DrawCompactItemList(1.0f, 0);
        else if (page->childCount > 0)
            DrawPageItemList();
    }
    // Drawn last so that it lies on top of the page.
    DrawMouseCursor();
}

void DrawCompactItemList(float scale, int style) {
    const MenuPage* page = currentMenuPage;
    if (!page) return;
    const int n = page->childCount;
    const float size = 22.0f * scale, pad = 30.0f * scale;
    const float width = WidestCaption(page, n, size) + 2 * pad;
    UiRect window;
    window.x = 220 - static_cast<int>(width / 2);
    window.y = static_cast<int>(pageOffset) + 180;
    window.w = static_cast<int>(width);
    // Rows are 1.5 * size apart. At scale 1 with four items this is 33 * 3 + 22 + 60 = 181.
    window.h = static_cast<int>(1.5f * size * static_cast<float>(n - 1) + size + 2 * pad);
    DrawWindow(window, style);
    const float x = static_cast<float>(window.x) + pad + 0.8f * size;
    float y = static_cast<float>(window.y) - pad - 0.7f * size;
    menuItemRectCount = 0;
    for (int i = 0; i < n; ++i) {
        DrawItemCaption(i, x, y, size);
        // The rectangle reaches 0.9 * size above y and 0.6 * size below it, which adds up to the
        // row spacing, so neighbouring rows meet without a gap. Adding them in child order keeps
        // rectangle i tied to item i.
        AddItemRect(x - size, y + 0.9f * size, x + width - 2 * pad, y - 0.6f * size);
        y -= 1.5f * size;
    }
    SetUiTextColor(255, 255, 255, 255);
}

// Lists all children but the last in one window, centred on a common line, and puts the last in a
// panel of its own underneath.
void DrawPageItemList() {
    const MenuPage* page = currentMenuPage;
    if (!page || page->childCount <= 0) return;
    const int n = page->childCount;
    const float size = 22.0f;
    const float width = WidestCaption(page, n, size) + 60.0f;
    UiRect window;
    window.x = 230 - static_cast<int>(width / 2);
    window.y = static_cast<int>(pageOffset) + 180;
    window.w = static_cast<int>(width);
    // The height for n - 1 rows: with five children it is 33 * 3 + 82 = 181, the same as a compact
    // list of four.
    window.h = static_cast<int>(33.0f * static_cast<float>(n - 2) + 82.0f);
    DrawWindow(window, 0);
    const float centre = 230.0f + 0.8f * size;
    float y = static_cast<float>(window.y) - 45.4f;
    menuItemRectCount = 0;
    for (int i = 0; i < n - 1; ++i) {
        const float x = centre - UiTextWidth(page->children[i]->caption, size) / 2;
        DrawItemCaption(i, x, y, size);
        AddItemRect(x - 22.0f, y + 19.8f, x + width - 60.0f, y - 13.2f);
        y -= 33.0f;
    }
    // Sets the top of the panel. With five children and no offset, y goes from 134.6 to 2.6 after
    // four rows and then to -51.4, truncated to -51, which is 50 units below the window's bottom
    // edge at -1.
    y -= 54.0f;
    const char* lastCaption = page->children[n - 1]->caption;
    const float lastWidth = UiTextWidth(lastCaption, size);
    const UiRect panel{window.x, static_cast<int>(y), static_cast<int>(lastWidth + 60.0f), 60};
    SetUiTextColor(255, 255, 255, 255);
    DrawPanel(panel);
    const float tx = static_cast<float>(panel.x) + 47.6f, ty = static_cast<float>(panel.y) - 34.5f;
    DrawItemCaption(n - 1, tx, ty, size);
    // Added after the others, so the last child gets index n - 1.
    AddItemRect(tx - 22.0f, ty + 19.8f, tx + lastWidth, ty - 13.2f);
    SetUiTextColor(255, 255, 255, 255);
}

void AddItemRect(float x1, float y1, float x2, float y2) {
    if (menuItemRectCount >= kMaxMenuItemRects) return;
    menuItemRects[menuItemRectCount++] = MenuItemRect{x1, y1, x2, y2};
}

MenuControl* AddMenuControl(int kind, float x1, float y1, float x2, float y2) {
    static MenuControl scratch;
    // The scratch control lets callers fill in steps and value without a null test. A slot keeps
    // its old contents, so a caller that registers a different control in it must set those fields
    // itself.
    MenuControl* c = menuControlCount < kMaxMenuControls ? &menuControls[menuControlCount++] : &scratch;
    c->x1 = x1;
    c->y1 = y1;
    c->x2 = x2;
    c->y2 = y2;
    c->kind = kind;
    return c;
}

MenuControl* AddCheckbox(float x, float y) {
    return AddMenuControl(ControlCheckbox, x - 21.0f, y + 21.0f, x + 21.0f, y - 21.0f);
}

void SetPackRowRect(int row, float x1, float y1, float x2, float y2) {
    if (row < 0 || row >= kPackRowCount) return;
    packRowRects[row] = MenuItemRect{x1, y1, x2, y2};
}

void DrawFocusedControl() {
    const MenuControl* c = FocusedControl();
    if (!c) return;
    pulseClock += frameTimeMs;
    const float s = std::sin(pulseClock * 0.008f) * 0.5f + 0.5f;
    // The bar reaches 10 units past the control on every side, and its alpha pulses between 50 and
    // 80.
    DrawHighlightBar(c->x1 - 10, c->y1 + 10, c->x2 + 10, c->y2 - 10,
                     Color(255, 200, 100, 50 + static_cast<int>(30 * s)));
}

// Items are tested before controls and the first hit wins. A pointer over nothing leaves selection
// and focus unchanged.
int HoverMenu() {
    float x, y;
    GetMouseUiPos(x, y);
    for (int i = 0; i < menuItemRectCount; ++i) {
        const MenuItemRect& r = menuItemRects[i];
        if (r.x1 <= x && x <= r.x2 && r.y2 <= y && y <= r.y1) {
            selectedMenuItem = i;
            focusedControl = -1;
            return i;
        }
    }
    // While a capture waits, passing over other controls must not move the focus.
    if (keyCapture || joystickCapture) return -1;
    const bool newGame = currentMenuPage && std::strcmp(currentMenuPage->name, "new game") == 0;
    for (int i = 0; i < menuControlCount; ++i) {
        const MenuControl& c = menuControls[i];
        if (c.x1 <= x && x <= c.x2 && c.y2 <= y && y <= c.y1) {
            focusedControl = i;
            // Elsewhere a control takes the highlight away from the items, but "new game" keeps
            // its selected item along with the focused control. The loop runs on, so the last of
            // several overlapping controls gets the focus, and the result is still -1.
            if (!newGame) selectedMenuItem = -1;
        }
    }
    return -1;
}

void DragSliders() {
    if (!mouseDown) return;
    float x, y;
    GetMouseUiPos(x, y);
    for (int i = 0; i < menuControlCount; ++i) {
        MenuControl& c = menuControls[i];
        if (c.kind != ControlSlider) continue;
        // The extra 16.8 units on each side make the end positions easy to reach.
        if (!(c.x1 - 16.8f < x && x < c.x2 + 16.8f && c.y2 < y && y < c.y1)) continue;
        // Splits the track into equal strips, one for each position. On a track from 0 to 200 with
        // 11 steps, x = 100 gives 5.5, cut to 5, and x = 199 gives 10.
        int value;
        if (x <= c.x1)
            value = 0;
        else if (x >= c.x2)
            value = c.steps - 1;
        else
            value = static_cast<int>((x - c.x1) / (c.x2 - c.x1) * static_cast<float>(c.steps));
        if (value > c.steps - 1) value = c.steps - 1;
        // Comes after the upper limit, so a slider with no steps ends at 0 and not at -1.
        if (value < 0) value = 0;
        c.value = static_cast<short>(value);
    }
}

void PlayBonusSound(int n) {
    static const char* const kSounds[9] = {"bomb.ogg",   "bomb.ogg",      "bomb.ogg",      "key1.ogg",  "batareyka.ogg",
                                           "apple1.ogg", "ananas.ogg", "invisible.ogg", "clock.ogg"};
    // Any other number is silent.
    if (n >= 0 && n < 9) PlaySound(kSounds[n]);
}
