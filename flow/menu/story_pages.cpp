// The pages of texts: history, the monster and bonus showcases, the credits scroller and
// the congratulations page, and the one button panel the self-drawn pages share.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/app/app.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"

namespace {

constexpr int kCellArrowLeft = 11;
constexpr int kCellArrowRight = 12;
// Shared by measuring and drawing, so the width a caller asks for beforehand belongs to the same
// text size as the panel.
constexpr float kButtonSize = 22.0f;
// The credits rise until their first line stands this far above the centre.
constexpr float kCreditsStop = 1860.0f;

void White() { SetUiTextColor(255, 255, 255, 255); }

// The two page arrows at height a, 21 units around each cell.
void DrawPageArrows(float leftX, float rightX, float a) {
    // The arrow cells come from the atlas, so it is bound first. The scale goes back to 1 at the
    // end, since the callers draw their texts next.
    BindUiTexture(uiAtlasTexture);
    SetUiScale(1.4f);
    DrawUiCell(kCellArrowLeft, Vector3(leftX, a, 10.0f));
    AddMenuControl(ControlPageLeft, leftX - 21.0f, a + 21.0f, leftX + 21.0f, a - 21.0f);
    DrawUiCell(kCellArrowRight, Vector3(rightX, a, 10.0f));
    AddMenuControl(ControlPageRight, rightX - 21.0f, a + 21.0f, rightX + 21.0f, a - 21.0f);
    SetUiScale(1.0f);
}

void DrawCreditLine(const char* text, bool yellow, float size, float y, int alpha) {
    SetUiTextColor(255, 255, yellow ? 0 : 255, static_cast<uint8_t>(alpha));
    DrawUiTextCentered(0, y, size, text);
}

// The text is set in from the window's left edge by 37 and from its top by 42, which keeps it off
// the frame.
void DrawWindowText(const UiRect& window, const char* text, float size) {
    White();
    DrawWrappedText(UiRect{window.x + 37, window.y - 42, window.w - 42, window.h}, text, size);
}

}  // namespace

// Gives the width without drawing, for callers that must align a panel before they place it. It is
// 0 when the page has no such item.
float ButtonPanelWidth(int item) {
    const MenuPage* page = MenuItemAt(item);
    if (!page) return 0;
    return static_cast<float>(static_cast<int>(UiTextWidth(page->caption, kButtonSize) + 60.0f));
}

// Draws one menu item and registers its hit rectangle. The callers set menuItemRectCount to 0
// first on every frame, or rectangles would pile up. Without an item it returns 0 before any
// drawing state is touched.
float DrawButtonPanel(int item, float x, float top, bool highlighted) {
    const MenuPage* page = MenuItemAt(item);
    if (!page) return 0;
    SetUiScale(0.9f);
    const float captionWidth = UiTextWidth(page->caption, kButtonSize);
    const UiRect panel{static_cast<int>(x), static_cast<int>(top), static_cast<int>(captionWidth + 60.0f), 60};
    White();
    DrawPanel(panel);
    const float tx = static_cast<float>(panel.x) + 47.6f, ty = static_cast<float>(panel.y) - 34.5f;
    if (highlighted) {
        SetUiTextColorPacked(highlightColor);
        DrawUiGlowText(tx, ty, kButtonSize, glowColor, page->caption);
    } else {
        DrawUiText(tx, ty, kButtonSize, page->caption);
    }
    // Built around the caption and not the panel: it starts 22 units left of the text and ends
    // where the text ends.
    AddItemRect(tx - 22.0f, ty + 19.8f, tx + captionWidth, ty - 13.2f);
    SetUiScale(1.0f);
    White();
    return static_cast<float>(panel.w);
}

void DrawHistoryPage() {
    menuControlCount = 0;
    menuItemRectCount = 0;
    const UiRect window{-365, static_cast<int>(pageOffset) + 230, 500, 360};
    DrawWindow(window, 2);
    White();
    const float a = pageOffset - 80.0f;
    DrawPageArrows(-205.0f, -25.0f, a);
    char counter[32];
    std::snprintf(counter, sizeof counter, "%i / %i", showcasePage + 1, showcasePageCount);
    White();
    // Centred at -115, halfway between the arrows at -205 and -25.
    DrawUiTextCentered(-115.0f, a, 17.0f, counter);
    // There are three texts. A page number outside them leaves the window empty.
    if (showcasePage >= 0 && showcasePage < 3) DrawWindowText(window, historyTexts[showcasePage], 13.0f);
    DrawFocusedControl();
    const float right = static_cast<float>(window.x + window.w);
    // Right-aligned to the window, whose right edge is at 135: a panel 160 wide starts at -25.
    DrawButtonPanel(0, right - ButtonPanelWidth(0), static_cast<float>(window.y - window.h - 45), true);
}

// One layout for two pages, told apart by the page's name. Without a current page it takes the
// bonus side.
void DrawShowcasePage() {
    menuControlCount = 0;
    menuItemRectCount = 0;
    const bool monsters = currentMenuPage && std::strcmp(currentMenuPage->name, "monsters") == 0;
    const UiRect window = monsters ? UiRect{50, static_cast<int>(pageOffset) + 230, 320, 380}
                                   : UiRect{50, static_cast<int>(pageOffset) + 200, 320, 320};
    DrawWindow(window, 0);
    White();
    DrawPageArrows(140.0f, 280.0f, pageOffset - (monsters ? 100.0f : 70.0f));
    // The number of texts differs by side, so the limit must be picked along with the array
    // indexed below.
    const int pages = monsters ? 4 : 9;
    if (showcasePage >= 0 && showcasePage < pages)
        DrawWindowText(window, monsters ? monsterTexts[showcasePage] : bonusTexts[showcasePage], 14.0f);
    DrawFocusedControl();
    DrawButtonPanel(0, static_cast<float>(window.x), static_cast<float>(window.y - window.h - 45), true);
}

// Positions come from creditsClock alone, so resetting that clock restarts the scroll. The page
// has no item to choose, hence the selection of -1.
void DrawCreditsPage() {
    menuControlCount = 0;
    menuItemRectCount = 0;
    selectedMenuItem = -1;
    // Height of the first line: it starts at -200 and rises 30 units a second, so it needs about
    // 69 seconds to reach the stop.
    float s = creditsClock * 0.03f - 200.0f;
    // At the stop the clock is no longer advanced, and the lines stay where they are.
    if (s < kCreditsStop) creditsClock += frameTimeMs;
    for (int i = 0; i < creditCount; ++i) {
        // Full strength at height 40, gone 200 units away from it: at 140 the fade is 100 and the
        // alpha 127. The name below takes the alpha of its role, so the pair fades as one.
        const float fade = 200.0f - std::fabs(s - 40.0f);
        const int alpha = fade > 0 ? static_cast<int>(255.0f * fade / 200.0f) : 0;
        // The first seven entries lead with a yellow role; later ones with a white role.
        const bool early = i < 7;
        DrawCreditLine(credits[i].role, early, early ? 20.0f : 23.0f, s, alpha);
        s -= 40.0f;
        DrawCreditLine(credits[i].name, !early, early ? 23.0f : 20.0f, s, alpha);
        // With the 40 above, each entry takes 140 units, so entry 2 begins 280 below the first.
        s -= 100.0f;
    }
    White();
}

void DrawCongratulationsPage() {
    menuControlCount = 0;
    menuItemRectCount = 0;
    const float y = static_cast<float>(static_cast<int>(pageOffset) + 180);
    // Measured first because the panel is centred by starting it half its width left of 0.
    const float width = ButtonPanelWidth(0);
    DrawButtonPanel(0, static_cast<float>(-static_cast<int>(width / 2)), y - 235.0f - 53.0f, selectedMenuItem == 0);
    DrawWindow(UiRect{-175, static_cast<int>(y), 350, 235}, 0);
    SetUiTextColor(255, 255, 0, 255);
    DrawUiTextCentered(0, y - 55.0f, 22.0f, congratulationsLabel);
    White();
    DrawUiTextCentered(0, y - 100.0f, 19.0f, congratText);
    SetUiTextColor(255, 255, 0, 255);
    // The pack may have no name in the table, in which case the line is left out.
    if (currentPack >= 0 && currentPack < kMenuPackNameCount) DrawUiTextCentered(0, y - 139.0f, 22.0f, packNames[currentPack]);
}
