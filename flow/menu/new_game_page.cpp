// The new-game page: the pack list with the download row after the packs, the level
// arrows, the preview picture with its 200 ms cross-fade, and the level's state.
#include <cstdio>

#include "core/app/app.h"
#include "core/resources/texture_cache.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"
#include "world/level/catalogue.h"

// Row chosen in the list, from 0 up to and including the row count; the value equal to the row
// count is the download row. It is refilled from currentPack while the page opens and put back in
// range on each draw.
int selectedPack = 0;
int selectedLevel = 0;
// The picture the last finished fade ended on. It lags behind the selection, and that difference
// is what starts the next fade.
int previewPack = 0;
int previewLevel = 0;
// Milliseconds into the running fade; exactly 0 means that none runs.
float previewFade = 0;

namespace {

constexpr int kCellArrowLeft = 11;
constexpr int kCellArrowRight = 12;
constexpr float kPreviewFadeMs = 200.0f;

// The selection a running cross-fade goes to, taken when it started: a change made
// during the fade waits for the next one.
int fadeToPack = 0;
int fadeToLevel = 0;

int RowCount() { return packCount < kMaxPacks ? packCount : kMaxPacks; }

// False for the download row, whose number equals RowCount(), so this test must come before a row
// number is used as a pack index.
bool IsPackRow(int pack) { return pack >= 0 && pack < RowCount(); }

void DrawPreview(int pack, int level, float y, int alpha) {
    TextureEntry* picture = PreviewPicture(pack, level);
    if (!picture) return;
    SetUiTextColor(255, 255, 255, static_cast<uint8_t>(alpha));
    DrawImage(-145.0f, y - 135.0f, 100.0f, 75.0f, picture);
}

}  // namespace

// The pack is tested before the catalogue is indexed. The download row, a level out of range and a
// level without a picture all fall back to the same image.
TextureEntry* PreviewPicture(int pack, int level) {
    if (IsPackRow(pack) && level >= 0 && level < kMaxLevelsPerPack && levelCatalogue[pack].preview[level])
        return levelCatalogue[pack].preview[level];
    return textureCache.Find("download.jpg");
}

// Settles the selection first, because the arrows, the preview, the state text and the list below
// all index with it.
void DrawNewGamePage() {
    menuControlCount = 0;
    menuItemRectCount = 0;
    const int rows = RowCount();
    if (pageOpening) {
        selectedPack = currentPack;
        selectedLevel = currentLevel;
    }
    // The stored choice may name a pack or level that is no longer there.
    if (selectedPack < 0 || selectedPack > rows) selectedPack = 0;
    // A selection equal to rows passes the check above, since it is the download row and not an
    // error.
    const bool packRow = IsPackRow(selectedPack);
    const int levelCount = packRow ? levelCatalogue[selectedPack].levelCount : 0;
    // A stored level 7 in a pack of 5 becomes 4, the last one. On the download row the count is 0,
    // so the level falls to 0.
    if (selectedLevel >= levelCount) selectedLevel = levelCount > 0 ? levelCount - 1 : 0;
    if (selectedLevel < 0) selectedLevel = 0;

    // Cut to whole units, so that the windows, which take integers, and the texts, which take
    // floats, move together.
    const float y = static_cast<float>(static_cast<int>(pageOffset) + 180);
    DrawButtonPanel(0, -305.0f, y - 270.0f - 53.0f, selectedMenuItem == 0);
    DrawButtonPanel(1, 90.0f, y - 270.0f - 53.0f, selectedMenuItem == 1);
    DrawWindow(UiRect{-305, static_cast<int>(y), 320, 270}, 2);
    DrawWindow(UiRect{90, static_cast<int>(y), 230, 270}, 0);

    char text[160];
    if (packRow) {
        BindUiTexture(uiAtlasTexture);
        SetUiScale(1.2f);
        DrawUiCell(kCellArrowLeft, Vector3(-245.0f, y - 40.0f, 10.0f));
        // The hit box reaches 21 units from the arrow's centre at (-245, y - 40). Both arrows are
        // registered only for a pack row.
        AddMenuControl(ControlLevelLeft, -266.0f, y - 19.0f, -224.0f, y - 61.0f);
        DrawUiCell(kCellArrowRight, Vector3(-45.0f, y - 40.0f, 10.0f));
        AddMenuControl(ControlLevelRight, -66.0f, y - 19.0f, -24.0f, y - 61.0f);
        SetUiScale(1.0f);
        SetUiTextColor(255, 255, 255, 255);
        std::snprintf(text, sizeof text, "%s %i / %i", levelLabel, selectedLevel + 1, levelCount);
        DrawUiTextCentered(-145.0f, y - 43.0f, 16.0f, text);
    } else {
        SetUiTextColor(255, 255, 255, 255);
        DrawUiTextCentered(-145.0f, y - 37.0f, 16.0f, startDownloadText);
    }
    DrawFocusedControl();

    // The fade starts at 1 because 0 would read as no fade at all.
    if (previewFade == 0 && (previewLevel != selectedLevel || previewPack != selectedPack)) {
        previewFade = 1;
        fadeToPack = selectedPack;
        fadeToLevel = selectedLevel;
    }
    if (previewFade > 0) {
        DrawPreview(previewPack, previewLevel, y, 255);
        // The new picture goes over the old one, which stays opaque: at 100 ms its alpha is 127,
        // half of 255 rounded down.
        DrawPreview(fadeToPack, fadeToLevel, y, static_cast<int>(255.0f * previewFade / kPreviewFadeMs));
        previewFade += frameTimeMs;
        if (previewFade >= kPreviewFadeMs) {
            // The target becomes the shown picture, so the next frame compares the selection with
            // it and starts another fade if the player has moved on.
            previewPack = fadeToPack;
            previewLevel = fadeToLevel;
            previewFade = 0;
        }
    } else {
        DrawPreview(selectedPack, selectedLevel, y, 255);
    }
    SetUiTextColor(255, 255, 255, 255);
    DrawUiFrame(UiRect{-245, static_cast<int>(y - 60.0f), 200, 150});

    // The level was limited to the count above, so with at least one level the lookups below stay
    // within the pack. Completed is tested before open and wins when both are set.
    if (packRow && levelCount > 0) {
        const char* state = notAvailableLabel;
        if (levelCompleted[selectedPack][selectedLevel])
            state = completedLabel;
        else if (levelOpen[selectedPack][selectedLevel])
            state = notPassedYetLabel;
        DrawUiTextCentered(-145.0f, y - 200.0f, 11.0f, state);
        DrawUiTextCentered(-145.0f, y - 235.0f, 16.0f, levelCatalogue[selectedPack].name[selectedLevel]);
    }

    // Centres the captions in the 270 high window. With 3 packs the first row is at y - 93 and the
    // download row at y - 177, which is even about the middle, y - 135.
    float rowY = y - (270.0f - 28.0f * static_cast<float>(rows)) / 2.0f;
    // Runs one past the packs for the download row, which takes its own label and must not read
    // packNames.
    for (int r = 0; r <= rows; ++r) {
        const char* caption = r == rows ? downloadLabel : packNames[r];
        if (r == selectedPack) {
            SetUiTextColorPacked(highlightColor);
            DrawUiGlowTextCentered(215.0f, rowY, 19.0f, glowColor, caption);
        } else {
            SetUiTextColor(255, 255, 255, 255);
            DrawUiTextCentered(215.0f, rowY, 19.0f, caption);
        }
        SetPackRowRect(r, 155.0f, rowY + 19.0f, 275.0f, rowY - 19.0f);
        rowY -= 28.0f;
    }
    SetUiTextColor(255, 255, 255, 255);
}
