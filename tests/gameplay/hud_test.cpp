// The heads-up display's layout: numbers, the bomb row, the centre row, the monster icons
// with their grey and wobble, the level time; and the sign panel's slide.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/app/app.h"
#include "core/input/input.h"
#include "core/resources/settings.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "world/creatures/creature.h"
#include "world/creatures/hero.h"
#include "world/gameplay/gameplay.h"
#include "world/gameplay/hud.h"

namespace {

using gameplay_test::GameplayTest;

// The masks read value as packed alpha, red, green, blue from the top byte down, so red sits in
// bits 16 to 23.
int Red(Color c) { return int(c.value >> 16 & 0xFF); }
int Alpha(Color c) { return int(c.value >> 24); }

class HudTest : public GameplayTest {
protected:
    // Gives the first icon with that number, or null when the row leaves it out. The pointer goes
    // into the caller's layout, so each LayoutHud means a new search, and +1 or +2 from it reaches
    // the elements laid out right after the icon.
    static const HudElement* FindIcon(const HudLayout& layout, int icon) {
        for (int i = 0; i < layout.count; ++i)
            if (layout.elements[i].kind == HudIcon && layout.elements[i].index == icon) return &layout.elements[i];
        return nullptr;
    }
    static int Count(const HudLayout& layout, int kind) {
        int n = 0;
        for (int i = 0; i < layout.count; ++i) n += layout.elements[i].kind == kind;
        return n;
    }
};

// The cases imply a maximum of 300 and truncation toward zero: 150 gives 50, and -5 gives -1.67,
// shown as -1. Health of 0.4 or 2.9 is under one percent and would truncate to 0, so it is raised
// to 1; exactly 0 stays 0.
TEST_F(HudTest, HealthShowsPercentWithAtLeastOneWhileAlive) {
    struct Case {
        float health;
        const char* shown;
    };
    const Case cases[] = {{0.4f, "1"}, {0.0f, "0"}, {300.0f, "100"}, {150.0f, "50"}, {2.9f, "1"}, {-5.0f, "-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        hero.health = c.health;
        HudLayout layout;
        LayoutHud(layout);
        ASSERT_GE(layout.count, 2);
        EXPECT_EQ(layout.elements[0].index, 0);
        EXPECT_EQ(layout.elements[1].kind, HudText);
        EXPECT_STREQ(layout.elements[1].text, c.shown);
        EXPECT_EQ(layout.elements[1].x, -350.0f);
    }
    EXPECT_EQ(HudHealthPercent(10.0f, 0.0f), 0);  // no maximum: no division
}

// A kind without stock takes no slot, so positions depend on what is carried. Slots are 65 apart
// from -295, and the count stands 25 right of its icon.
TEST_F(HudTest, BombRowShowsOnlyStockedKinds) {
    HudLayout layout;
    LayoutHud(layout);
    EXPECT_EQ(Count(layout, HudBombIcon), 0);
    EXPECT_EQ(FindIcon(layout, 3), nullptr);

    hero.bombs[2] = 4;  // grenades alone
    hero.bombKind = 2;
    LayoutHud(layout);
    const HudElement* grenade = FindIcon(layout, 3);
    ASSERT_NE(grenade, nullptr);
    EXPECT_EQ(grenade->x, -295.0f);
    EXPECT_EQ(grenade->y, -260.0f);
    ASSERT_EQ(Count(layout, HudBombIcon), 1);
    // Relies on the order icon, bomb, count text within one slot; another element put between them
    // would shift both offsets.
    const HudElement* bomb = grenade + 1;
    EXPECT_EQ(bomb->kind, HudBombIcon);
    EXPECT_EQ(bomb->index, 2);
    EXPECT_TRUE(bomb->selected);
    EXPECT_STREQ((grenade + 2)->text, "4");
    EXPECT_EQ((grenade + 2)->x, -270.0f);

    // Kind 0 now takes the first slot and pushes the grenades from -295 to -230. FindIcon stops at
    // the first match, so an entry left from the previous layout would still show -295.
    hero.bombs[0] = 1;
    LayoutHud(layout);
    EXPECT_EQ(FindIcon(layout, 1)->x, -295.0f);
    EXPECT_EQ(FindIcon(layout, 3)->x, -230.0f);
}

// One item stands at 0; three stand at -65, 0 and 65, in the order key, battery, sign.
TEST_F(HudTest, CentreRowIsCentredOnTheShownItems) {
    hero.keys = 1;
    HudLayout layout;
    LayoutHud(layout);
    ASSERT_NE(FindIcon(layout, 5), nullptr);
    EXPECT_EQ(FindIcon(layout, 5)->x, 0.0f);
    EXPECT_EQ(FindIcon(layout, 5)->size, 25.0f);
    EXPECT_EQ(FindIcon(layout, 4), nullptr);
    EXPECT_EQ(FindIcon(layout, 6), nullptr);

    hero.batteries = 2;
    hudPrompts[kHudPromptSign] = 1;
    hudPrompts[kHudPromptKey] = 1;
    hudClock = 10.0f;
    LayoutHud(layout);
    EXPECT_EQ(FindIcon(layout, 5)->x, -65.0f);
    EXPECT_EQ(FindIcon(layout, 4)->x, 0.0f);
    EXPECT_EQ(FindIcon(layout, 6)->x, 65.0f);
    EXPECT_GT(FindIcon(layout, 5)->size, 25.0f);  // a gate ahead: the key pulses
    EXPECT_EQ(FindIcon(layout, 4)->size, 25.0f);
    EXPECT_GT(FindIcon(layout, 6)->size, 25.0f);  // the sign pulses until its message opens
    // An open message stops the sign's pulse but keeps its icon in the row.
    signMessageOpen = 1;
    LayoutHud(layout);
    EXPECT_EQ(FindIcon(layout, 6)->size, 25.0f);
}

// The wobble starts when the alive count falls below the count of the previous draw. Setting both
// to 1 makes the first DrawHud see no change. Icons 7 to 10 run from 185 to 365, 60 apart.
TEST_F(HudTest, MonsterKindDyingOutGreysAndWobblesFor500Ms) {
    monsterAliveCounts[KindSniper] = 1;
    lastMonsterCounts[KindSniper] = 1;
    gameplayState.DrawHud();
    HudLayout layout;
    LayoutHud(layout);
    EXPECT_EQ(Alpha(FindIcon(layout, 8)->colour), 255);
    EXPECT_EQ(Red(FindIcon(layout, 7)->colour), 158);  // never present: grey with "0"
    EXPECT_STREQ((FindIcon(layout, 7) + 1)->text, "0");
    EXPECT_EQ(FindIcon(layout, 7)->x, 185.0f);
    EXPECT_EQ(FindIcon(layout, 10)->x, 365.0f);

    monsterAliveCounts[KindSniper] = 0;
    frameTimeMs = 10.0f;
    bool wobbled = false;
    // 50 frames of 10 ms use up the 500 ms exactly, so the timer must end at 0 and the size back
    // at 25. One frame off 25 is enough for the wobble, while the grey has to hold from the first
    // frame on.
    for (int frame = 0; frame < 50; ++frame) {
        gameplayState.DrawHud();
        LayoutHud(layout);
        if (FindIcon(layout, 8)->size != 25.0f) wobbled = true;
        EXPECT_EQ(Red(FindIcon(layout, 8)->colour), 158);
        EXPECT_EQ(Alpha(FindIcon(layout, 8)->colour), 215);
    }
    EXPECT_TRUE(wobbled);
    EXPECT_EQ(monsterWobble[KindSniper], 0.0f);
    EXPECT_EQ(FindIcon(layout, 8)->size, 25.0f);
    EXPECT_EQ(monsterWobble[KindVilka], 0.0f);
}

TEST_F(HudTest, LevelTimeAndReplayMark) {
    char text[24];
    // 83456 ms is 1 minute, 23 seconds and 456 ms; the last field is hundredths, cut to 45 and not
    // rounded.
    FormatLevelTime(83456.0f, text, sizeof text);
    EXPECT_STREQ(text, "01:23:45");
    showLevelTime = 1;
    levelTime = 83456.0f;
    replayPlaying = 1;
    HudLayout layout;
    LayoutHud(layout);
    // The time is laid out last with the replay mark just before it, hence the indices from the
    // end.
    EXPECT_STREQ(layout.elements[layout.count - 1].text, "01:23:45");
    EXPECT_STREQ(layout.elements[layout.count - 2].text, "R");
    gameMenuShown = 1;
    LayoutHud(layout);
    EXPECT_STRNE(layout.elements[layout.count - 2].text, "R");
}

TEST_F(HudTest, SignPanelDropsInWithABounceAndLeaves) {
    EXPECT_EQ(SignPanelTop(0.0f), 600);
    EXPECT_EQ(SignPanelTop(750.0f), 200);
    EXPECT_EQ(SignPanelTop(187.5f), 200);  // a quarter: cos crosses zero, the first bounce
    signMessageOpen = 1;
    frameTimeMs = 100.0f;
    // Ten frames add 1000 ms, but the timer stops at 750; on the way out it stops at 0 instead of
    // reaching -250.
    for (int i = 0; i < 10; ++i) gameplayState.DrawHud();
    EXPECT_EQ(signPanelTimer, 750.0f);
    signMessageOpen = 0;
    for (int i = 0; i < 10; ++i) gameplayState.DrawHud();
    EXPECT_EQ(signPanelTimer, 0.0f);
}

TEST_F(HudTest, OneOfTitleMenuOrPause) {
    gameMenuShown = 1;
    gameplayState.DrawHud();
    EXPECT_EQ(gameplay_test::flowCalls.updateMenu, 1);
    EXPECT_EQ(gameplay_test::flowCalls.drawMenu, 1);
    // The title goes before the menu although gameMenuShown is still set: the menu's count stays
    // at 1 and introTime has advanced for a single frame.
    levelIntroActive = 1;
    gameplayState.DrawHud();
    EXPECT_EQ(gameplay_test::flowCalls.updateMenu, 1);
    EXPECT_EQ(introTime, 10.0f);
}

}  // namespace
