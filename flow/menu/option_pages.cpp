// The five option pages. Each registers its controls in a fixed order every frame, so
// control i is always the same widget. While the page's opening bounce runs a control
// takes its value from the setting (or edit copy); afterwards the setting takes the
// control's value, so what the player does during the bounce does not last.
#include <cstdio>
#include <cstring>

#include "core/input/input.h"
#include "core/render/device.h"
#include "core/sound/sound.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"

namespace {

constexpr float kControlDepth = 40.0f;

// Read afresh by each page, so its rows follow the bounce in whole units.
float PageTop() { return static_cast<float>(static_cast<int>(pageOffset) + 180); }

void White() { SetUiTextColor(255, 255, 255, 255); }

void DrawPageWindow(int x, int width, int height) {
    const UiRect window{x, static_cast<int>(PageTop()), width, height};
    DrawWindow(window, 0);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A slider row `depth` below the top; its value kept within its steps.
MenuControl* SliderRow(float top, float depth, int steps) {
    // Heights grow upwards, so a larger depth lies lower. The hit box covers the track from -180
    // to -20 and 15 units above and below it.
    const float y = top - depth;
    MenuControl* c = AddMenuControl(ControlSlider, -180.0f, y + 15.0f, -20.0f, y - 15.0f);
    c->steps = static_cast<short>(steps);
    return c;
}

// Call it after the page has exchanged the value with its setting, or the slider shows the state
// from before that exchange.
void DrawSliderRow(const MenuControl* c, float top, float depth) {
    const float y = top - depth;
    DrawSlider(Vector3(-180.0f, y, kControlDepth), Vector3(-20.0f, y, kControlDepth), c->steps, c->value);
}

// Values run from 0 to steps - 1, so a slider of 50 steps ends at 49 and a setting that maps to 50
// is drawn there.
void SetSliderValue(MenuControl* c, int value) { c->value = static_cast<short>(Clamp(value, 0, c->steps - 1)); }

void DrawCheckboxRow(const MenuControl* c, float x, float y, float size, const char* label) {
    DrawCheckbox(Vector3(x, y, kControlDepth), c->checked);
    DrawUiText(x + 40.0f, y, size, label);
}

// Comes last on a page, when its controls are registered and have their values.
void FinishOptionPage() {
    White();
    DrawFocusedControl();
    DrawCompactItemList(0.85f, 1);
}

// The name column of a key or button row: "_" while its capture waits, else the name;
// the focused row drawn brighter.
void DrawBindingName(float y, float size, bool focused, bool capturing, const char* name) {
    if (focused)
        SetUiTextColor(255, 255, 155, 255);
    else
        SetUiTextColor(155, 255, 255, 255);
    DrawUiText(-100.0f + 2 * size, y, size, capturing ? "_" : name);
}

// Right-aligned, so that labels of different length end at x = -100. The name column starts two
// text sizes further right, at -72 for size 14.
void DrawRowLabel(float y, float size, const char* label) {
    White();
    DrawUiText(-100.0f - UiTextWidth(label, size), y, size, label);
}

}  // namespace

// Resolution, colour depth and vsync go to edit copies, while gamma is applied at once as a
// preview. The edit copies of resolution and vsync are written only after the bounce.
void DrawVideoPage() {
    menuControlCount = 0;
    const float y = PageTop();
    DrawPageWindow(-275, 350, 300);
    White();
    const float size = 15.0f;
    DrawUiTextCentered(-100.0f, y - 45.0f, size, resolutionLabel);

    // One step for each entry, so the slider's value is directly an index into resolutionList.
    MenuControl* resolution = SliderRow(y, 70.0f, resolutionCount);
    if (pageOpening)
        SetSliderValue(resolution, resolutionIndex);  // a stale stored index is kept within the list
    else
        editResolutionIndex = Clamp(resolution->value, 0, resolutionCount - 1);
    DrawSliderRow(resolution, y, 70.0f);
    // An empty list has no entry to name, so nothing is read from it.
    if (resolutionCount > 0) {
        const Resolution& r = resolutionList[Clamp(resolution->value, 0, resolutionCount - 1)];
        char text[64];
        std::snprintf(text, sizeof text, "%i X %i", r.width, r.height);
        DrawUiTextCentered(-100.0f, y - 95.0f, size, text);
    }

    // Two checkboxes work as one choice, with editUse32BitColour remembering which was on. If it
    // is 1 and the player ticks the 16 bit box, both are ticked for a moment; the copy then
    // becomes 0 and the 32 bit box is cleared.
    MenuControl* deep = AddCheckbox(-200.0f, y - 140.0f);
    MenuControl* shallow = AddCheckbox(-45.0f, y - 140.0f);
    if (pageOpening) {
        deep->checked = use32BitColour != 0;
        shallow->checked = use32BitColour == 0;
        editUse32BitColour = use32BitColour;
    } else if (editUse32BitColour && shallow->checked) {
        editUse32BitColour = 0;
        deep->checked = false;
    } else if (!editUse32BitColour && deep->checked) {
        editUse32BitColour = 1;
        shallow->checked = false;
    } else if (!deep->checked && !shallow->checked) {
        // The player cleared the box that was on. It is ticked again, since one of the two must
        // stay chosen.
        deep->checked = editUse32BitColour != 0;
        shallow->checked = editUse32BitColour == 0;
    }
    char label[64];
    std::snprintf(label, sizeof label, "32 %s", bitLabel);
    DrawCheckboxRow(deep, -200.0f, y - 140.0f, size, label);
    std::snprintf(label, sizeof label, "16 %s", bitLabel);
    DrawCheckboxRow(shallow, -45.0f, y - 140.0f, size, label);

    DrawUiTextCentered(-100.0f, y - 180.0f, size, gammaLabel);
    // Fifty steps of 0.02: a setting of 0.5 gives step 25 and comes back as 0.5. A setting of 1.0
    // would give 50, is kept at 49 and comes back as 0.98.
    MenuControl* gammaSlider = SliderRow(y, 205.0f, 50);
    if (pageOpening) {
        SetSliderValue(gammaSlider, static_cast<int>(50.0f * gammaSetting));
        // Taken on each frame of the bounce, before the slider may change the gamma, so it holds
        // the value the page was opened with.
        savedGamma = gammaSetting;
    } else {
        SetGamma(static_cast<float>(gammaSlider->value) / 50.0f);
    }
    DrawSliderRow(gammaSlider, y, 205.0f);

    MenuControl* vsync = AddCheckbox(-180.0f, y - 255.0f);
    if (pageOpening)
        vsync->checked = vsyncEnabled != 0;
    else
        editVsync = vsync->checked ? 1 : 0;
    DrawCheckboxRow(vsync, -180.0f, y - 255.0f, size, vsyncLabel);
    FinishOptionPage();
}

// Has no edit copies: once the bounce is over both sliders write straight to the volumes. A step
// is worth 10, so ten steps cover 0 to 90.
void DrawAudioPage() {
    menuControlCount = 0;
    const float y = PageTop();
    DrawPageWindow(-275, 350, 200);
    White();
    const float size = 15.0f;
    DrawUiTextCentered(-100.0f, y - 50.0f, size, sfxVolumeLabel);
    MenuControl* effects = SliderRow(y, 75.0f, 10);
    if (pageOpening) {
        // Whole division drops the remainder: a volume of 75 is shown as step 7 and becomes 70
        // when the bounce ends.
        SetSliderValue(effects, sfxVolume / 10);
    } else if (sfxVolume != 10 * effects->value) {
        // Stored only when it differs, so the sample sound plays once for a change and not on
        // every frame.
        sfxVolume = 10 * effects->value;
        PlaySound("chpok1.ogg");
    }
    DrawSliderRow(effects, y, 75.0f);
    DrawUiTextCentered(-100.0f, y - 125.0f, size, musicVolumeLabel);
    MenuControl* musicSlider = SliderRow(y, 150.0f, 10);
    if (pageOpening)
        SetSliderValue(musicSlider, musicVolume / 10);
    else
        musicVolume = 10 * musicSlider->value;
    DrawSliderRow(musicSlider, y, 150.0f);
    FinishOptionPage();
    // Runs after both sliders have been read, so a change takes effect in the same frame.
    ApplyVolumes();
}

void DrawOtherOptionsPage() {
    menuControlCount = 0;
    const float y = PageTop();
    DrawPageWindow(-320, 380, 180);
    White();
    const float size = 16.0f;
    // Pairs each checkbox with the byte it edits, so one loop handles both. The order of the rows
    // is also the order of the control indices.
    struct Row {
        unsigned char* setting;
        const char* label;
        float depth;
    } rows[2] = {{&showLevelTime, showLevelTimeLabel, 60.0f}, {&showFps, showFpsLabel, 120.0f}};
    for (const Row& row : rows) {
        MenuControl* box = AddCheckbox(-265.0f, y - row.depth);
        if (pageOpening)
            box->checked = *row.setting != 0;
        else
            *row.setting = box->checked ? 1 : 0;
        DrawCheckboxRow(box, -265.0f, y - row.depth, size, row.label);
    }
    FinishOptionPage();
}

// Only shows the bindings and registers their rows; this code never changes editKeyBindings. Row i
// must be control i, because the focus test compares the two directly, so no control may be added
// before the loop.
void DrawKeyboardPage() {
    menuControlCount = 0;
    const float y = PageTop();
    DrawPageWindow(-285, 370, 320);
    const float size = 14.0f;
    char name[260];
    for (int i = 0; i < kKeyBindingCount; ++i) {
        // Rows are 20 units apart: row 0 lies 40 below the top, row 5 lies 140 below.
        const float row = y - (40.0f + 20.0f * static_cast<float>(i));
        DrawRowLabel(row, size, keyLabels[i]);
        GetKeyName(editKeyBindings[i], name);
        const bool focused = focusedControl == i;
        const bool capturing = keyCapture && keyCaptureRow == i;
        // Width of the row's hit box. It follows the label when idle, is 80 while capturing, and
        // follows the name plus 14 when focused, but never under 80, so a short key name still
        // leaves a usable target.
        float w = UiTextWidth(keyLabels[i], size);
        if (capturing) {
            w = 80.0f;
        } else if (focused) {
            w = UiTextWidth(name, size) + 14.0f;
            if (w < 80.0f) w = 80.0f;
        }
        DrawBindingName(row, size, focused, capturing, name);
        AddMenuControl(ControlKeyRow, -100.0f, row + 14.0f, -100.0f + w, row - 14.0f);
    }
    FinishOptionPage();
}

// The checkbox is control 0 and the slider control 1, so slot i is control i + 2. The enable flag,
// the sensitivity and the buttons are all edit copies.
void DrawJoystickPage() {
    menuControlCount = 0;
    const float y = PageTop();
    DrawPageWindow(-275, 350, 280);
    White();
    const float size = 15.0f;
    MenuControl* enable = AddCheckbox(-180.0f, y - 60.0f);
    if (pageOpening)
        enable->checked = editJoystickEnabled;
    else
        editJoystickEnabled = enable->checked;
    DrawCheckboxRow(enable, -180.0f, y - 60.0f, size, joyEnableLabel);

    DrawUiTextCentered(-100.0f, y - 110.0f, size, joySensLabel);
    // Thirty steps: a sensitivity of 0.5 is step 15 and comes back as 0.5, while 1.0 is kept at
    // step 29 and comes back as about 0.97.
    MenuControl* sensitivity = SliderRow(y, 135.0f, 30);
    if (pageOpening)
        SetSliderValue(sensitivity, static_cast<int>(30.0f * editJoystickSensitivity));
    else
        editJoystickSensitivity = static_cast<float>(sensitivity->value) / 30.0f;
    DrawSliderRow(sensitivity, y, 135.0f);
    DrawUiTextCentered(-100.0f, y - 155.0f, 14.0f, "-                          +");

    const float rowSize = 14.0f;
    char name[96];
    for (int i = 0; i < kJoystickSlotCount; ++i) {
        const float row = y - (188.0f + 25.0f * static_cast<float>(i));
        DrawRowLabel(row, rowSize, keyLabels[i]);
        // A negative number means that no button is assigned. Others are stored from 0 and shown
        // from 1, so button 0 reads as 1.
        if (editJoystickButtons[i] < 0)
            std::snprintf(name, sizeof name, "????");
        else
            std::snprintf(name, sizeof name, "%s %i", joyButtonLabel, editJoystickButtons[i] + 1);
        // The capture row counts slots from 0, while the focus counts controls, hence the offset
        // of 2 on one side only.
        DrawBindingName(row, rowSize, focusedControl == i + 2, joystickCapture && joystickCaptureRow == i, name);
        AddMenuControl(ControlJoystickRow, -100.0f, row + 14.0f, 20.0f, row - 14.0f);
    }
    FinishOptionPage();
}
