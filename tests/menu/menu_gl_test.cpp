// Every self-drawn menu page and both default item lists drawn through the OpenGL
// backend (under Xvfb) from the built Data folder: the real font, interface atlas, menu
// texts and previews. Each picture is written to menu_<page>.png in the build folder
// and probed at two points: inside the page's window (the frame's dark red over the
// black backdrop, or text) and in a corner the menu leaves black.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/input/input.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "flow/menu/menu_actions.h"
#include "flow/menu/menu_layout.h"
#include "flow/menu/menu_pages.h"
#include "platform/window/window.h"
#include "tests/menu/menu_doubles.h"
#include "tests/menu/menu_files.h"
#include "tests/support/built_data.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "world/level/catalogue.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class MenuImage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!data.Open("texts.dat", D3D8Backend::OpenGL)) return;
        LoadFont();
        LoadUiTextures();
        // The levels folder's pictures (the download picture among them) into the file
        // cache; then two packs of three levels whose previews are that picture.
        ScanLevelsFolder();
        TextureEntry* picture = textureCache.Load("download.jpg");
        packCount = 2;
        for (int p = 0; p < 2; ++p) {
            levelCatalogue[p] = LevelPack{};
            levelCatalogue[p].levelCount = 3;
            for (int l = 0; l < kMaxLevelsPerPack; ++l) levelCatalogue[p].preview[l] = picture;
            for (int l = 0; l < 3; ++l) std::snprintf(levelCatalogue[p].name[l], 64, "MEADOW %i", l + 1);
        }
        SetDefaultSettings();
        InitInput();  // the key names the keyboard page shows
        InitMenus();
    }
    static void TearDownTestSuite() {
        for (LevelPack& pack : levelCatalogue) pack = LevelPack{};
        packCount = 0;
        ShutdownInput();
        fontTexture = glowTexture = uiAtlasTexture = uiWhiteTexture = uiBoundTexture = nullptr;
        data.Close();
    }
    void SetUp() override {
        if (!data.ready) GTEST_SKIP() << "no display or no Data folder at " << data.dataDir;
        ResetMenuDoubles();
        SetTestCursorPos(true, kWidth - 20, kHeight - 20);  // the pointer in the bottom-right corner
    }
    void TearDown() override { SetTestCursorPos(false); }

    static void Show(const char* name) { ASSERT_TRUE(ShowStanding(name)) << name; }
    static std::vector<uint32_t> Draw(const std::string& file) {
        ClearTarget(Color(0, 0, 0, 255));
        ClearDepth(1.0f);
        BeginScene();
        Enter2DMode();
        SetRenderState(D3DRS_LIGHTING, FALSE);
        DrawMenu();
        Leave2DMode();
        EndScene();
        D3DSURFACE_DESC desc{};
        std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice, &desc);
        if (!pixels.empty())
            test_support::WritePng(test_support::BuildDir() + "/" + file, static_cast<int>(desc.Width),
                                   static_cast<int>(desc.Height), pixels);
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& px, float x, float y) {
        const int ix = static_cast<int>((x + 400.0f) * kWidth / 800.0f);
        const int iy = static_cast<int>((300.0f - y) * kHeight / 600.0f);
        return px[static_cast<size_t>(iy) * kWidth + static_cast<size_t>(ix)] & 0xFFFFFFu;
    }
    static int Brightness(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); }

    static inline test_support::BuiltData data;
};

TEST_F(MenuImage, EveryPageDrawsItsWindowAndLeavesTheCornerBlack) {
    const struct {
        const char* page;
        const char* file;
        float x, y;  // a point inside the page's window
    } kPages[] = {
        {"main", "menu_main.png", 160.0f, 60.0f},           // the standard list
        {"gameplay", "menu_gameplay.png", 160.0f, 80.0f},   // the compact list
        {"video", "menu_video.png", -262.0f, -80.0f},
        {"audio", "menu_audio.png", -262.0f, 20.0f},
        {"keyboard", "menu_keyboard.png", -272.0f, -80.0f},
        {"joystick", "menu_joystick.png", -262.0f, -60.0f},
        {"other", "menu_other.png", -310.0f, 20.0f},
        {"new game", "menu_new_game.png", -145.0f, 45.0f},  // the preview picture
        {"history", "menu_history.png", -350.0f, 0.0f},
        {"monsters", "menu_monsters.png", 60.0f, 0.0f},
        {"bonuses", "menu_bonuses.png", 60.0f, 0.0f},
        {"congratulations", "menu_congratulations.png", -165.0f, 20.0f},
    };
    for (const auto& p : kPages) {
        SCOPED_TRACE(p.page);
        Show(p.page);
        const std::vector<uint32_t> px = Draw(p.file);
        ASSERT_EQ(px.size(), static_cast<size_t>(kWidth * kHeight));
        EXPECT_GT(Brightness(At(px, p.x, p.y)), 15) << std::hex << At(px, p.x, p.y);
        EXPECT_EQ(At(px, -395.0f, -295.0f), 0u);
    }
}

TEST_F(MenuImage, CreditsShowTheEntryAtItsLine) {
    Show("credits");
    creditsClock = (40.0f + 200.0f) / 0.03f;  // the first entry's role stands at y = 40
    const std::vector<uint32_t> px = Draw("menu_credits.png");
    ASSERT_EQ(px.size(), static_cast<size_t>(kWidth * kHeight));
    int lit = 0;
    for (float x = -150.0f; x < 150.0f; x += 1.25f)
        for (float y = 32.0f; y < 48.0f; y += 1.25f) lit += Brightness(At(px, x, y)) > 200;
    EXPECT_GT(lit, 20);
    EXPECT_EQ(At(px, -395.0f, -295.0f), 0u);
}

}  // namespace
