// The heads-up display over the 3D frame, and the debug grid.
#include "world/gameplay/hud.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/app/app.h"
#include "core/app/menu_calls.h"
#include "core/input/input.h"
#include "core/render/device.h"
#include "core/resources/keyvalue.h"
#include "core/resources/settings.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/effects/bombs.h"
#include "world/gameplay/gameplay.h"
#include "world/level/catalogue.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"

namespace {

// Turns the hero's and the level's values into a list of positioned elements, then draws that list
// in an 800 by 600 space centred on the origin. DrawHud leads: it sets the states, advances
// hudClock, marks changed monster counts, and only then calls LayoutHud and DrawLayout, so the
// layout sees this frame's values. The sign panel, the title, menu or pause label, and the message
// follow on top. The camera's transforms go back in at the end, because the drawing replaces them.
constexpr float kIconRowY = -260.0f;
constexpr float kNumberRowY = -285.0f;
constexpr float kIconHalfSize = 25.0f;
constexpr float kRowSpacing = 65.0f;
constexpr float kSignPanelSlideMs = 750.0f;
const Color kWhite(255, 255, 255, 255);
const Color kGreyIcon(158, 158, 158, 215);

// Hands out the next element, reset to its defaults. Once the layout is full it returns a shared
// spare outside the array, so callers can fill in the result without a check and the surplus is
// simply not drawn.
HudElement& Add(HudLayout& layout) {
    static HudElement overflow;
    if (layout.count >= kMaxHudElements) return overflow = HudElement();
    HudElement& e = layout.elements[layout.count++];
    e = HudElement();
    return e;
}

void AddIcon(HudLayout& layout, int icon, float x, float y, float halfSize, Color colour = kWhite) {
    HudElement& e = Add(layout);
    e.kind = HudIcon;
    e.index = icon;
    e.x = x;
    e.y = y;
    e.size = halfSize;
    e.colour = colour;
}

void AddNumber(HudLayout& layout, int value, float x, float y, float size) {
    HudElement& e = Add(layout);
    e.kind = HudText;
    e.x = x;
    e.y = y;
    e.size = size;
    std::snprintf(e.text, sizeof e.text, "%i", value);
}

// Adds 0 to 6 units, so a 25 unit icon swells to 31 and never shrinks below its normal size. One
// cycle takes about 157 ms.
float Pulse(bool on) { return on ? (SinF(hudClock * 0.04f) + 1.0f) * 3.0f : 0.0f; }

uint8_t AlphaOf(float share) {
    float a = 255.0f * share;
    // The negated test sends NaN to 0 along with negative shares, such as the title's sine just
    // past 4000 ms. Fractions are cut: a share of 0.5 gives 127.
    if (!(a > 0.0f)) return 0;
    return a >= 255.0f ? 255 : uint8_t(int(a));
}

void SetHudStates() {
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ZENABLE, FALSE);
    SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    SetRenderState(D3DRS_ALPHAREF, 1);
    SetRenderState(D3DRS_LIGHTING, FALSE);
    Matrix identity;
    SetWorldTransform(&identity);
    SetViewTransform(&identity);
    SetOrthoProjection(800.0f, 600.0f, 1.0f, 100.0f);
}

void DrawLayout(const HudLayout& layout) {
    for (int i = 0; i < layout.count; ++i) {
        const HudElement& e = layout.elements[i];
        SetUiTextColorPacked(e.colour);
        if (e.kind == HudIcon) {
            // An index outside the table draws with a null texture instead of reading past
            // hudIcons.
            DrawImage(e.x, e.y, e.size, e.size, e.index >= 0 && e.index < kHudIconCount ? hudIcons[e.index] : nullptr);
        } else if (e.kind == HudBombIcon) {
            DrawBombIcon(e.index, e.x, e.y, hudClock, e.selected);
        } else {
            DrawUiText(e.x, e.y, e.size, e.text);
        }
    }
    SetUiTextColorPacked(kWhite);
}

void DrawSignPanel() {
    if (signMessageOpen) {
        signPanelTimer += frameTimeMs;
        if (signPanelTimer > kSignPanelSlideMs) signPanelTimer = kSignPanelSlideMs;
    } else if (signPanelTimer > 0.0f) {
        // The last step may pass zero: 10 ms left and a 16 ms frame give -6. The panel is then
        // drawn once more, beyond the top edge, and the next frame resets the timer and stops.
        signPanelTimer -= frameTimeMs;
    } else {
        signPanelTimer = 0.0f;
        return;
    }
    // Checked after the timer has moved, so the slide still runs its course when no valid sign is
    // selected.
    if (currentSign < 0 || currentSign >= kSignCount) return;
    UiRect r{-200, SignPanelTop(signPanelTimer), 400, 0};
    DrawTextWindow(r, signTexts[currentSign], 14.0f);
}

void DrawLevelTitle() {
    float a = SinF(kPi * introTime / 4000.0f);
    // Maps 0..4000 ms to t from -3.4 to 3.4. The polynomial below is zero at every whole t from -3
    // to 3, so the text swings around the centre in the middle of the run, while at both ends it
    // is about 695 units out, past the 400 unit half width. The second line uses -s and mirrors
    // the first.
    float t = introTime / 4000.0f * 6.8f - 3.4f;
    float t2 = t * t;
    float s = t * (t2 - 1.0f) * (t2 - 4.0f) * (t2 - 9.0f);
    bool packValid = currentPack >= 0 && currentPack < kMaxPacks;
    bool levelValid = packValid && currentLevel >= 0 && currentLevel < kMaxLevelsPerPack;
    SetUiTextColor(155, 155, 255, AlphaOf(a));
    DrawUiTextCentered(s, 20.0f, 23.0f, packValid && currentPack < kMenuPackNameCount ? packNames[currentPack] : "");
    char line[160];
    std::snprintf(line, sizeof line, "%s %i : %s", levelLabel, currentLevel + 1,
                  levelValid ? levelCatalogue[currentPack].name[currentLevel] : "");
    ToUpperInPlace(line);
    SetUiTextColor(255, 255, 255, AlphaOf(a));
    DrawUiTextCentered(-s, -20.0f, 23.0f, line);
    // Drawing the title is what moves its clock; HandleKey ends the intro once this passes 4000
    // ms.
    introTime += frameTimeMs;
}

}  // namespace

int HudHealthPercent(float health, float maxHealth) {
    // A zero, negative or NaN maximum shows 0 and avoids the division.
    if (!(maxHealth > 0.0f)) return 0;
    float percent = health * 100.0f / maxHealth;
    if (percent > 0.0f && percent < 1.0f) return 1;
    return int(percent);
}

int SignPanelTop(float timerMs) {
    float f = timerMs / kSignPanelSlideMs;
    // A damped bounce down to a resting top of 200: 600 at 0 ms, 200 at 187.5 ms, back up to 300
    // at 375 ms, and 200 again at 562.5 and 750 ms.
    return int(std::fabs(CosF(2.0f * kPi * f) * (f - 1.0f) * (f - 1.0f) * 400.0f)) + 200;
}

void FormatLevelTime(float timeMs, char* out, int capacity) {
    int s = int(timeMs) / 1000;
    // For 83456 ms, s is 83 and the text is 01:23:45; the leftover 456 ms is cut to 45 hundredths.
    std::snprintf(out, size_t(capacity), "%02i:%02i:%02i", s / 60, s % 60, int((timeMs - float(s) * 1000.0f) / 10.0f));
}

void LayoutHud(HudLayout& layout) {
    layout.count = 0;
    AddIcon(layout, 0, -360.0f, -245.0f, kIconHalfSize);
    AddNumber(layout, HudHealthPercent(hero.health, hero.maxHealth), -350.0f, kNumberRowY, 19.0f);

    float x = -360.0f;
    for (int k = 0; k < 3; ++k) {
        // Skipped before x moves, so kinds the hero lacks leave no gap: the first one carried sits
        // at -295, the next at -230.
        if (hero.bombs[k] == 0) continue;
        x += kRowSpacing;
        AddIcon(layout, 1 + k, x, kIconRowY, kIconHalfSize);
        HudElement& bomb = Add(layout);
        bomb.kind = HudBombIcon;
        bomb.index = k;
        bomb.x = x;
        bomb.y = kIconRowY;
        bomb.selected = k == hero.bombKind;
        AddNumber(layout, hero.bombs[k], x + 25.0f, kNumberRowY, 20.0f);
    }

    bool showKeys = hero.keys > 0, showBatteries = hero.batteries > 0, showSign = hudPrompts[kHudPromptSign] != 0;
    int shown = int(showKeys) + int(showBatteries) + int(showSign);
    // Centres the row for however many icons are shown: one at 0, two at -32.5 and 32.5, three at
    // -65, 0 and 65.
    float cx = -float(shown - 1) * kRowSpacing / 2.0f;
    if (showKeys) {
        AddIcon(layout, 5, cx, kIconRowY, kIconHalfSize + Pulse(hudPrompts[kHudPromptKey] != 0));
        AddNumber(layout, hero.keys, cx + 25.0f, kNumberRowY, 20.0f);
        cx += kRowSpacing;
    }
    if (showBatteries) {
        AddIcon(layout, 4, cx, kIconRowY, kIconHalfSize + Pulse(hudPrompts[kHudPromptBattery] != 0));
        AddNumber(layout, hero.batteries, cx + 25.0f, kNumberRowY, 20.0f);
        cx += kRowSpacing;
    }
    if (showSign) AddIcon(layout, 6, cx, kIconRowY, kIconHalfSize + Pulse(!signMessageOpen));

    for (int k = 0; k < kMonsterKindCount; ++k) {
        float mx = 185.0f + 60.0f * float(k);
        float w = 0.0f;
        if (monsterWobble[k] > 0.0f) {
            // The timer falls from 500 to 0, so this envelope fades from 3 to 0. The two sines add
            // up to at most 2, which keeps the icon's half size between 19 and 31.
            float a = 3.0f * SinF(monsterWobble[k] / 1000.0f * kPi);
            w = a * (SinF(monsterWobble[k] / 7.0f) + SinF(monsterWobble[k] / 5.0f));
        }
        AddIcon(layout, 7 + k, mx, kIconRowY, kIconHalfSize + w, monsterAliveCounts[k] > 0 ? kWhite : kGreyIcon);
        AddNumber(layout, monsterAliveCounts[k], mx + 25.0f, kNumberRowY, 20.0f);
    }

    if (replayPlaying && !gameMenuShown) {
        HudElement& e = Add(layout);
        e.kind = HudText;
        e.x = 360.0f;
        e.y = 230.0f;
        e.size = 40.0f + 10.0f * SinF(hudClock * 0.01f);
        std::snprintf(e.text, sizeof e.text, "R");
    }
    if (showLevelTime) {
        HudElement& e = Add(layout);
        e.kind = HudText;
        e.x = -360.0f;
        e.y = 210.0f;
        e.size = 20.0f;
        FormatLevelTime(levelTime, e.text, sizeof e.text);
    }
}

void GameplayState::DrawHud() {
    SetHudStates();
    SetUiTextColorPacked(kWhite);
    // The clock moves once per drawn frame; only the health number comes before it, and it
    // does not pulse, so it is advanced ahead of the layout.
    hudClock += frameTimeMs;
    // Compared before the layout, so a changed count wobbles in the same frame; the counts are
    // stored only after drawing.
    for (int k = 0; k < kMonsterKindCount; ++k)
        if (lastMonsterCounts[k] != monsterAliveCounts[k]) monsterWobble[k] = 500.0f;

    HudLayout layout;
    LayoutHud(layout);
    DrawLayout(layout);

    for (int k = 0; k < kMonsterKindCount; ++k) {
        lastMonsterCounts[k] = monsterAliveCounts[k];
        monsterWobble[k] -= frameTimeMs;
        if (monsterWobble[k] < 0.0f) monsterWobble[k] = 0.0f;
    }

    DrawSignPanel();
    // One overlay at a time: the title hides the menu, and the menu hides the pause label. An open
    // sign also pauses the game, so the label is held back for it.
    if (levelIntroActive) {
        DrawLevelTitle();
    } else if (gameMenuShown) {
        UpdateMenu();
        DrawMenu();
    } else if (gamePaused && !signMessageOpen) {
        SetUiTextColorPacked(kWhite);
        DrawUiTextCentered(0.0f, 0.0f, 30.0f + 2.0f * SinF(hudClock * 0.01f), pauseLabel);
    }

    if (messageTimer > 0) {
        float share = float(messageTimer) / 5000.0f;
        // Cubing the share makes the text fade fast at first: at 2500 of 5000 ms the alpha is
        // already down to 31.
        SetUiTextColor(255, 255, 255, AlphaOf(share * share * share));
        DrawUiText(-350.0f, -200.0f, 18.0f, messageText);
        messageTimer -= int(frameDeltaMs);
    }
    SetUiTextColorPacked(kWhite);

    SetProjectionTransform(&projectionMatrix);
    SetViewTransform(&viewMatrix);
    SetRenderState(D3DRS_ZENABLE, FALSE);
    SetRenderState(D3DRS_ALPHAREF, 128);
    SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void GameplayState::DrawGrid() {
    float h = float(levelSize) * kCellSize / 2.0f;
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetDeviceMaterial(&blackMaterial);
    BindTexture(nullptr);
    Matrix identity;
    SetWorldTransform(&identity);
    // Runs to levelSize inclusive because n cells need n + 1 lines in each direction.
    for (int i = 0; i <= levelSize; ++i) {
        float p = -h + 5.0f * float(i);
        DrawLine3D(Vector3(p, -h, 0.0f), Vector3(p, h, 0.0f));
        DrawLine3D(Vector3(-h, p, 0.0f), Vector3(h, p, 0.0f));
    }
    // Render draws the visible objects right after the grid, so the default material and lighting
    // are put back for them.
    SetDeviceMaterial(&defaultMaterial);
    SetRenderState(D3DRS_LIGHTING, TRUE);
}
