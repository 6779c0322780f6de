// The whole game loaded over the built Data folder (null device) and driven frame by frame
// as the shell drives it, with keys as a player presses them: the logo gives way to the
// main menu, the effects volume is lowered on the audio page, Back twice saves the
// settings (the file then holds 40), and "exit" asks the program to end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/resources/settings.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"
#include "tests/flow/flow_fixture.h"

namespace {

// One frame: the key's message, then Render, Update and the request service.
void Frame(int key = 0) {
    flow_test::SetFrameTime(20);
    if (key) currentState->OnKeyDown(key);
    currentState->Render();
    currentState->Update();
    GameState::ProcessRequests();
}

void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

std::string Page() { return currentMenuPage ? currentMenuPage->name : "(none)"; }

TEST(GameMenu, KeysLowerTheEffectsVolumeBackTwiceSavesAndExitEnds) {
    const std::string data = flow_test::BuiltDataOrSkip();
    if (data.empty()) return;
    char pattern[] = "/tmp/rg-menu-game-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string config = pattern;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    SetDefaultSettings();
    ASSERT_TRUE(flow_test::LoadGameOnce(data, D3D8Backend::Null));
    ASSERT_EQ(currentState, logoStateInstance);

    Frame(kMenuKeySpace);  // any key ends the splash
    ASSERT_EQ(currentState, menuStateInstance);
    EXPECT_EQ(Page(), "main");
    Frames(50);  // the page stands
    for (int key : {kMenuKeyDown, kMenuKeyDown, kMenuKeyEnter}) {
        Frame(key);
        Frame();
    }
    Frames(70);
    ASSERT_EQ(Page(), "options");
    Frame(kMenuKeyDown);
    Frame();
    Frame(kMenuKeyEnter);
    Frames(70);
    ASSERT_EQ(Page(), "audio");
    Frame(kMenuKeyLeft);  // the first control takes the focus
    Frame();
    Frame(kMenuKeyLeft);  // the effects volume steps down
    Frame();
    EXPECT_EQ(sfxVolume, 40);
    const std::string file = config + "/rumo-and-glorbs/settings";
    Frame(kMenuKeyEscape);
    Frames(70);
    EXPECT_EQ(Page(), "options");
    EXPECT_FALSE(std::filesystem::exists(file));
    Frame(kMenuKeyEscape);
    Frames(70);
    EXPECT_EQ(Page(), "main");
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(record.size(), static_cast<size_t>(kSettingsSize));
    EXPECT_EQ(record[4], 40);

    // From "options" up past the top to "exit", the last item.
    for (int key : {kMenuKeyUp, kMenuKeyUp, kMenuKeyUp}) {
        Frame(key);
        Frame();
    }
    ASSERT_EQ(currentMenuPage->children[selectedMenuItem]->name, std::string("exit"));
    EXPECT_EQ(quitRequested, 0);
    Frame(kMenuKeyEnter);
    Frames(20);
    EXPECT_NE(quitRequested, 0);

    quitRequested = 0;
    flow_test::ReleaseGame();
    unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
}

}  // namespace
