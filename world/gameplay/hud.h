// The heads-up display's layout: what DrawHud draws of the hero's and the level's values,
// computed apart from the drawing so it can be checked without a device. Main thread.
#pragma once

#include "core/math/math.h"

enum HudElementKind : int { HudIcon = 0, HudBombIcon = 1, HudText = 2 };

struct HudElement {
    int kind = HudIcon;
    int index = 0;        // HudIcon: slot of hudIcons; HudBombIcon: bomb kind
    float x = 0.0f;       // centre of an icon, start of a text
    float y = 0.0f;
    float size = 0.0f;    // icon: half size; text: text size
    Color colour = Color(255, 255, 255, 255);
    bool selected = false;  // HudBombIcon: the kind is the selected one
    char text[24] = {};
};

inline constexpr int kMaxHudElements = 32;

struct HudLayout {
    HudElement elements[kMaxHudElements];
    int count = 0;
};

// The icon rows, numbers, replay mark and level time of this frame, in drawing order, from
// the hero, hudPrompts, monsterAliveCounts, monsterWobble and hudClock as they stand.
void LayoutHud(HudLayout& layout);
// The health shown: percent of the maximum, 1 for any value above 0 and below 1.
int HudHealthPercent(float health, float maxHealth);
// The top of the sign message panel for a slide timer of 0..750 ms.
int SignPanelTop(float timerMs);
// "%02i:%02i:%02i" of minutes, seconds and hundredths of a level time.
void FormatLevelTime(float timeMs, char* out, int capacity);
