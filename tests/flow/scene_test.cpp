// The logo splash and the menu scene on the null device, over the game the loader built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/app/menu_calls.h"
#include "core/assets/animation.h"
#include "core/assets/particles.h"
#include "core/assets/skin_mesh.h"
#include "core/render/device.h"
#include "core/sound/sound.h"
#include "flow/menu/menu_pages.h"
#include "flow/states/logo_state.h"
#include "flow/states/menu_state.h"
#include "tests/flow/loaded_fixture.h"
#include "world/effects/explosions.h"
#include "world/level/level_grid.h"
#include "world/level/level_loader.h"
#include "world/objects/level_object.h"

namespace {

using flow_test::SetFrameTime;

// ---- the logo ----

class Logo : public Loaded {
protected:
    void SetUp() override {
        Loaded::SetUp();
        if (IsSkipped()) return;
        logoState.pendingKey = 0;
        stateChangePending = 0;
    }
    // One splash frame at clock t (reached with a frame of 0 ms): its draw calls.
    int DrawsAt(float t) {
        logoSplashClock = t;
        SetFrameTime(0);
        ResetD3D8Counters();
        logoState.Render();
        return d3d8Counters.drawCalls;
    }
};

TEST_F(Logo, TrailsGrowAndShrinkWithTheClock) {
    logoJinglePlayed = true;
    struct Case {
        float t;
        int draws;
    };
    // Two pictures, then the logo's and the name's trail copies.
    for (Case c : {Case{1.0f, 2 + 0}, Case{900.0f, 2 + 30 + 16}, Case{1800.0f, 2 + 0 + 26}, Case{2400.0f, 2},
                   Case{4000.0f, 2}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(DrawsAt(c.t), c.draws);
        EXPECT_EQ(logoState.pendingKey, 0);
    }
}

TEST_F(Logo, EndsAfter4100MsWithTheMainPage) {
    logoJinglePlayed = true;
    DrawsAt(4100.0f);
    EXPECT_EQ(logoState.pendingKey, 0);
    DrawsAt(4101.0f);
    EXPECT_EQ(logoState.pendingKey, 13);
    logoState.Update();
    EXPECT_EQ(stateChangePending, 1);
    EXPECT_EQ(nextState, &menuState);
    // The switch at the end of the frame, then the menu's frames show the page "main".
    GameState::ProcessRequests();
    EXPECT_EQ(currentState, &menuState);
    for (int i = 0; i < 30; ++i) {
        SetFrameTime(33);
        menuState.Render();
    }
    ASSERT_NE(currentMenuPage, nullptr);
    EXPECT_STREQ(currentMenuPage->name, "main");
    currentState = &logoState;
    logoState.pendingKey = 0;
}

// The first frames last 0 ms until the clock moves: the jingle is asked for once.
TEST_F(Logo, JinglePlaysOnceOverZeroFrames) {
    logoJinglePlayed = false;
    int before = nextRequest;
    for (int i = 0; i < 3; ++i) DrawsAt(0.0f);
    int queued = (nextRequest - before + kSoundRequestCount) % kSoundRequestCount;
    bool haveJingle = false;
    for (int i = 0; i < sampleCount; ++i) haveJingle |= std::strcmp(samples[i].name, "logo.ogg") == 0;
    EXPECT_EQ(queued, haveJingle ? 1 : 0);
    EXPECT_TRUE(logoJinglePlayed);
}

TEST_F(Logo, KeyInTheFirstFrameOpensTheMenu) {
    logoJinglePlayed = true;
    DrawsAt(0.0f);
    logoState.OnKeyDown(32);
    logoState.Update();
    EXPECT_EQ(stateChangePending, 1);
    EXPECT_EQ(nextState, &menuState);
    EXPECT_EQ(logoState.pendingKey, 32) << "the key stays";
    stateChangePending = 0;
    logoState.pendingKey = 0;
    logoState.OnLButtonDown();
    EXPECT_EQ(logoState.pendingKey, 13);
    logoState.pendingKey = 0;
}

// ---- the menu scene ----

class MenuScene : public Loaded {
protected:
    void SetUp() override {
        Loaded::SetUp();
        if (IsSkipped()) return;
        ResetEffects();
        MenuState::SetPage(kScenePageMain);
        pageFlashTimer = 0.0f;
    }
    static int LiveParticles(int type, float maxHeight) {
        int n = 0;
        for (const Particle& p : particles)
            if (p.life > 0.0f && p.type == type && p.position.z >= 0.0f && p.position.z <= maxHeight) ++n;
        return n;
    }
    static void Frame(unsigned ms) {
        SetFrameTime(ms);
        menuState.Render();
    }
};

TEST_F(MenuScene, MonsterPageBurstsTheShapeOfTheMonsterShownUntilNow) {
    MenuState::SetPage(2);  // vilka
    ResetEffects();
    Animation* sniperBefore = menuMonsters[1].animation;
    MenuState::SetPage(3);  // sniper
    EXPECT_EQ(LiveParticles(5, 8.0f), 50) << "vilka's burst: type 5 up to 8 high";
    EXPECT_EQ(menuMonsterIndex, 1);
    EXPECT_FLOAT_EQ(pageFlashTimer, 800.0f);
    Animation* current = menuMonsterAnims[1][menuMonsterAnimSlot];
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(menuMonsterCountdown, current->length);
    EXPECT_EQ(menuMonsters[1].animation, sniperBefore) << "the page switch leaves the animation";
    // The sniper keeps it until its countdown runs out, then blends over 50 ms.
    int slot = menuMonsterAnimSlot;
    int frames = 0;
    while (menuMonsterAnimSlot == slot && frames < 10000) {
        Frame(20);
        ++frames;
    }
    EXPECT_EQ(frames, current->length / 20 + 1);
    EXPECT_EQ(menuMonsters[1].blendTarget, menuMonsterAnims[1][menuMonsterAnimSlot]);
    EXPECT_FLOAT_EQ(menuMonsters[1].blendDuration, 50.0f);
}

TEST_F(MenuScene, HistoryPoseAndBack) {
    MenuState::SetPage(kScenePageHistory);
    EXPECT_EQ(menuHero.animation, menuHeroHistoryAnim);
    EXPECT_FLOAT_EQ(menuHero.position.x, historySpot.x);
    EXPECT_FLOAT_EQ(menuHero.heading, 90.0f);
    MenuState::SetPage(kScenePageCredits);
    EXPECT_EQ(menuHero.animation, menuHeroHistoryAnim) << "15 to 1 leaves the history pose";
    MenuState::SetPage(kScenePageHistory);
    MenuState::SetPage(kScenePageMain);
    EXPECT_EQ(menuHero.animation, menuHeroSynthAnim);
    EXPECT_FLOAT_EQ(menuHero.position.x, 0.0f);
    EXPECT_FLOAT_EQ(menuHero.position.y, 0.0f);
    EXPECT_FLOAT_EQ(menuHero.heading, 120.0f);
    EXPECT_FLOAT_EQ(menuHero.clock, 0.0f);
}

TEST_F(MenuScene, FlashRunsOnlyForShowcasePages) {
    for (int page : {0, 1, 15}) {
        SCOPED_TRACE(page);
        pageFlashTimer = 123.0f;
        MenuState::SetPage(page);
        EXPECT_FLOAT_EQ(pageFlashTimer, 123.0f);
    }
    pageFlashTimer = 0.0f;
    MenuState::SetPage(7);
    EXPECT_FALSE(MenuState::IsFlashIdle());
    EXPECT_EQ(menuBonusIndex, 1);
    EXPECT_EQ(LiveParticles(11, 1000.0f), 20);
    int ms = 0;
    while (!MenuState::IsFlashIdle() && ms < 2000) {
        Frame(10);
        ms += 10;
    }
    EXPECT_GE(ms, 390);
    EXPECT_LE(ms, 410) << "the timer runs down twice per frame";
}

TEST_F(MenuScene, CameraFlightPhasesAndTheWrap) {
    MenuState::SetPage(kScenePageMain);
    SetFrameTime(0);
    struct Case {
        float t;
        int phase;
    };
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{4999, 0}, Case{5000, 1}, Case{12000, 2}, Case{16000, 3},
                   Case{19000, 4}, Case{21000, 5}}) {
        SCOPED_TRACE(c.t);
        menuCameraClock = c.t;
        MenuState::UpdateCamera();
        EXPECT_EQ(menuCameraPhase, c.phase);
    }
    menuCameraClock = 21990.0f;
    MenuState::UpdateCamera();
    SetFrameTime(20);
    MenuState::UpdateCamera();
    EXPECT_EQ(menuCameraPhase, 5) << "the frame of the wrap keeps the last phase";
    EXPECT_FLOAT_EQ(menuCameraClock, 0.0f);
    MenuState::UpdateCamera();
    EXPECT_EQ(menuCameraPhase, 0);
}

// Frames four times longer than the eyes' lag must not make them swing ever wider.
TEST_F(MenuScene, EyesStayBoundedOverLongFrames) {
    for (int page : {0, 2, 3, 4}) {
        SCOPED_TRACE(page);
        MenuState::SetPage(page);
        menuEyeTimer = 0.0f;
        SetFrameTime(250);
        float worst = 0.0f;
        for (int i = 0; i < 200; ++i) {
            MenuState::MoveEyes();
            worst = std::max(worst, std::max(std::fabs(menuEyeAngleZ), std::fabs(menuEyeAngleY)));
        }
        EXPECT_LE(worst, 36.0f);
    }
}

TEST_F(MenuScene, FramesOfEveryPageDraw) {
    for (int page = 0; page <= 15; ++page) {
        SCOPED_TRACE(page);
        MenuState::SetPage(page);
        ResetD3D8Counters();
        Frame(33);
        EXPECT_GT(d3d8Counters.drawCalls, 10);
    }
}

// Entering the menu after a level leaves none of its grid marks or heat behind, and the
// tick stays suspended while the menu is current.
TEST_F(MenuScene, EnterClearsTheLastLevelsGridAndHeat) {
    levelGrid[40][40].flags = 0x1803;
    heatField[40][40] = 500;
    tickSuspended = 0;
    menuState.Enter();
    EXPECT_EQ(levelGrid[40][40].flags, 0);
    EXPECT_EQ(heatField[40][40], 0);
    EXPECT_EQ(tickSuspended, 1);
    menuState.Leave();
    EXPECT_EQ(currentMenuPage, nullptr);
    EXPECT_EQ(tickSuspended, 0);
    tickSuspended = 1;
}

// The lowest point of a posed character in the world.
float LowestPoint(const Character& c) {
    Matrix m = c.worldMatrix * c.modelMatrix;  // modelMatrix x worldMatrix
    float lowest = 1e9f;
    if (!c.skinMesh || !c.skinnedPositions) return lowest;
    for (int i = 0; i < c.skinMesh->vertexCount; ++i) lowest = std::min(lowest, c.skinnedPositions[i].TransformPoint(m).z);
    return lowest;
}

// Each kind's own root offset takes back what its generated animations add: the showcase
// monsters stand on the ground, the sniper does not float.
TEST_F(MenuScene, ShowcaseMonstersStandOnTheGround) {
    for (int page = kScenePageFirstMonster; page <= kScenePageLastMonster; ++page) {
        SCOPED_TRACE(page);
        MenuState::SetPage(page);
        for (int i = 0; i < 3; ++i) Frame(33);
        const Character& shown = menuMonsters[page - kScenePageFirstMonster];
        ASSERT_FALSE(shown.culled);
        EXPECT_NEAR(LowestPoint(shown), 0.0f, 0.5f);
    }
}

// A menu level of 600 objects keeps the first 511 and frees the rest (ASan sees no leak).
TEST(MenuObjects, KeepsTheFirst511) {
    int savedCount = menuObjectCount;
    LevelObject* saved[kMaxMenuObjects];
    std::memcpy(saved, menuObjects, sizeof saved);
    for (int i = 0; i < 600; ++i) levelObjects[i] = new LevelObject;
    levelObjectCount = 600;
    LevelObject* first = levelObjects[0];
    KeepMenuLevelObjects();
    EXPECT_EQ(menuObjectCount, 511);
    EXPECT_EQ(menuObjects[0], first);
    EXPECT_EQ(levelObjectCount, 0);
    EXPECT_EQ(levelObjects[511], nullptr);
    MenuState::FreeSceneObjects();
    EXPECT_EQ(menuObjectCount, 0);
    std::memcpy(menuObjects, saved, sizeof saved);
    menuObjectCount = savedCount;
}

}  // namespace
