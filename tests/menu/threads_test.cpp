// The in-game menu driven by frames on the main thread while the timer thread ticks:
// the page opens (the tick is suspended), "resume game" is chosen, the page slides
// away and play resumes, over and over. The real game flow serves the toggle. Run
// under ThreadSanitizer: every menu write the tick can see happens under the
// simulation lock, between ticks.
#include <gtest/gtest.h>

#include <atomic>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"
#include "platform/d3d8/d3d8.h"
#include "platform/time/time.h"
#include "tests/menu/menu_files.h"
#include "world/gameplay/gameplay.h"

namespace {

// A mode whose tick reads what the menu and its actions write.
class ReadingState : public GameState {
public:
    void Tick() override {
        ++ticks;
        seen += currentPack + currentLevel + keyBindings[0] + joystickEnabled + gamePaused + gameMenuShown;
    }
    std::atomic<int> ticks{0};  // also read by the frames' loop, outside the lock
    long long seen = 0;
};

TEST(MenuThreads, FramesResumeTheGameWhileTheTimerTicks) {
    InitMathTables();
    SelectD3D8Backend(D3D8Backend::Null);
    ResetNullD3D8Settings();
    ASSERT_TRUE(InitDirect3D());
    fontCellsPerRow = 16;
    for (int c = 0; c < 256; ++c) glyphAdvance[c] = 0.5f;
    DefineUiCells();
    SetDefaultSettings();
    AddShippedMenuFiles();
    InitMenus();
    ASSERT_NE(FindMenuPage("resume game"), nullptr);

    ReadingState mode;
    currentState = &mode;
    levelWon = levelLost = 0;
    gameMenuShown = 0;
    appActive = 1;
    tickSuspended = 0;
    MMRESULT id = timeSetEvent(kTickPeriodMs, 0,
                               [](unsigned, unsigned, std::uintptr_t, std::uintptr_t, std::uintptr_t) { TimerTick(); },
                               0, TIME_PERIODIC);
    int resumes = 0;
    std::uint32_t resumedAt = timeGetTime();
    // Until the game has been resumed three times and ticked three times, however slowly
    // a loaded machine lets the timer thread run; ten seconds at the most.
    const std::uint32_t until = timeGetTime() + 10000;
    while (timeGetTime() < until && !(resumes > 2 && mode.ticks > 2)) {
        {
            auto lock = LockSimulationForFrame();
            // The Escape key of the gameplay mode, once play has run a while.
            if (!gameMenuShown && timeGetTime() - resumedAt > 40) GameState::ToggleGameMenu();
            frameTimeMs = 40.0f;
            const bool shown = gameMenuShown;
            UpdateMenu();
            DrawMenu();
            const bool standing = !pageOpening && !pageClosing;
            MenuOnKeyDown(shown && standing && selectedMenuItem == 0 ? kMenuKeyEnter : 0);
            if (shown && !gameMenuShown) {
                ++resumes;
                resumedAt = timeGetTime();
            }
        }
        Sleep(1);
    }
    tickSuspended = 1;
    timeKillEvent(id);
    EXPECT_GT(resumes, 2);
    EXPECT_GT(mode.ticks.load(), 2);
    currentState = nullptr;
    fileCache.FreeAll();
    ReleaseDirect3D();
}

}  // namespace
