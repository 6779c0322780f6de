// The splash and the menu scene drawn through the OpenGL backend (under Xvfb), saved as PNGs
// in the build folder and checked at a few pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/assets/particles.h"
#include "core/render/device.h"
#include "flow/states/logo_state.h"
#include "flow/states/menu_state.h"
#include "tests/flow/flow_fixture.h"
#include "tests/support/game_window.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "world/gameplay/gameplay.h"

namespace {

using flow_test::SetFrameTime;


struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    int Brightness(int x, int y) const {
        std::uint32_t p = pixels[std::size_t(y) * w + x];
        return int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255);
    }
    // Mean brightness of a rectangle.
    double Mean(int x0, int y0, int x1, int y1) const {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) sum += Brightness(x, y);
        return n ? sum / n : 0;
    }
};

class Drawn : public testing::Test {
protected:
    void SetUp() override {
        if (!flow_test::LoadedGame(D3D8Backend::OpenGL)) GTEST_SKIP() << "needs a display and the built Data folder";
        SetFrameTime(0);
    }
public:
    // One frame of the mode as the shell draws it, read back and saved.
    static Picture Draw(GameState& mode, const std::string& name) {
        ClearTarget(Color::FromPacked(0));
        ClearDepth(1.0f);
        BeginScene();
        mode.Render();
        EndScene();
        Picture p;
        D3DSURFACE_DESC desc{};
        p.pixels = test_support::ReadBackBuffer(d3dDevice, &desc);
        p.w = int(desc.Width);
        p.h = int(desc.Height);
        if (!name.empty() && !p.pixels.empty())
            test_support::WritePng(test_support::BuildDir() + "/flow_" + name + ".png", p.w, p.h, p.pixels);
        return p;
    }
protected:
    // A few frames, so the shown model is posed and in view, then the picture.
    static Picture Settle(int page, const std::string& name) {
        MenuState::SetPage(page);
        for (int i = 0; i < 40 && !MenuState::IsFlashIdle(); ++i) {
            SetFrameTime(33);
            Draw(menuState, "");
        }
        SetFrameTime(33);
        Draw(menuState, "");
        SetFrameTime(0);
        return Draw(menuState, name);
    }
};

TEST_F(Drawn, LogoFadesIn) {
    logoJinglePlayed = true;
    logoSplashClock = 1.0f;
    Picture first = Draw(logoState, "logo_1");
    logoSplashClock = 900.0f;
    Picture early = Draw(logoState, "logo_900");
    logoSplashClock = 2000.0f;
    Picture late = Draw(logoState, "logo_2000");
    logoSplashClock = 3000.0f;
    Picture full = Draw(logoState, "logo_3000");
    ASSERT_FALSE(first.pixels.empty());
    int cx = first.w / 2, cy = first.h / 2;
    // The logo's square, above the middle.
    auto logo = [&](const Picture& p) { return p.Mean(cx - 40, cy - 120, cx + 40, cy - 20); };
    EXPECT_LT(logo(first), 2.0) << "nothing shows at the start of the fade";
    EXPECT_GT(logo(full), 20.0);
    EXPECT_GT(logo(early), 2.0) << "half faded in, with its trail";
    EXPECT_NEAR(logo(late), logo(full), 1.0) << "fully faded in past 1800 ms, no logo trail left";
    for (const Picture* p : {&early, &late, &full})
        EXPECT_LT(p->Brightness(5, 5) + p->Brightness(p->w - 5, p->h - 5), 20) << "black around";
}

// The lightmap only darkens: ground away from the casters is as bright as without it, and
// the casters' shadows (the hero's among them) are darker.
// Pixels of lit at least 15% darker than in bare, and pixels brighter at all.
std::pair<int, int> Darkened(const Picture& lit, const Picture& bare) {
    int darker = 0, brighter = 0;
    for (int y = 0; y < lit.h; ++y)
        for (int x = 0; x < lit.w; ++x) {
            int a = lit.Brightness(x, y), b = bare.Brightness(x, y);
            if (a * 100 < b * 85) ++darker;
            if (a > b + 6) ++brighter;
        }
    return {darker, brighter};
}

// The main page with and without the lightmap, at a frame of 0 ms so both see one scene.
std::pair<Picture, Picture> WithAndWithoutLightmap(const std::string& name) {
    Picture lit = Drawn::Draw(menuState, name);
    TextureEntry* kept = lightmapTexture;
    lightmapTexture = nullptr;
    Picture bare = Drawn::Draw(menuState, name.empty() ? "" : name + "_no_lightmap");
    lightmapTexture = kept;
    return {lit, bare};
}

// The lightmap only darkens: ground away from the casters is as bright as without it, and
// the casters' shadows are darker, the hero's among them.
TEST_F(Drawn, LightmapDarkensOnlyUnderCasters) {
    menuCameraClock = 2000.0f;
    Settle(kScenePageMain, "");
    auto [lit, bare] = WithAndWithoutLightmap("menu_main_phase0");
    ASSERT_FALSE(lit.pixels.empty());
    ASSERT_EQ(lit.pixels.size(), bare.pixels.size());
    // The lower part of the picture is ground and plants; the logo sits bottom left.
    int x0 = lit.w / 3, y0 = lit.h / 3;
    double ratio = lit.Mean(x0, y0, lit.w, lit.h) / bare.Mean(x0, y0, lit.w, lit.h);
    EXPECT_GT(ratio, 0.85) << "the ground inside the lightmap keeps its brightness";
    EXPECT_LE(ratio, 1.01);
    auto [darker, brighter] = Darkened(lit, bare);
    EXPECT_GT(darker, 300) << "the casters' shadows darken the ground";
    EXPECT_LT(darker, lit.w * lit.h / 4);
    EXPECT_EQ(brighter, 0);

    // Without the hero (out of view, so neither drawn nor casting) fewer pixels are darkened.
    Vector3 at = menuHero.position;
    menuHero.position = Vector3(5000.0f, 5000.0f, 0.0f);
    Drawn::Draw(menuState, "");  // his Update finds him out of view
    auto [litAlone, bareAlone] = WithAndWithoutLightmap("");
    menuHero.position = at;
    int withoutHero = Darkened(litAlone, bareAlone).first;
    EXPECT_GT(darker - withoutHero, 150) << "the hero's shadow";
}

TEST_F(Drawn, MenuPages) {
    menuCameraClock = 2000.0f;
    Settle(kScenePageMain, "menu_main_phase0");
    menuCameraClock = 12000.0f;
    Settle(kScenePageMain, "menu_main_phase2");
    Settle(kScenePageCredits, "menu_credits");
    for (int page = kScenePageFirstMonster; page <= kScenePageLastBonus; ++page)
        Settle(page, "menu_showcase_" + std::to_string(page));
    Settle(kScenePageHistory, "menu_history");
    Settle(kScenePageMain, "");
}

}  // namespace
