// A text line, a window and a slider drawn for real through the OpenGL backend
// (under Xvfb), checked by reading back the back buffer. The picture is written
// as a PNG file under the build folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/app/app.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/ui/font.h"
#include "core/ui/widgets.h"
#include "tests/support/game_window.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "tests/ui/ui_fixture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class UiImageTest : public testing::Test {
protected:
    static void SetUpTestSuite() { test_support::OpenGameTestWindow(); }
    void SetUp() override {
        if (!mainWindow) GTEST_SKIP() << "no window";
        SelectD3D8Backend(D3D8Backend::OpenGL);
        ASSERT_TRUE(InitDirect3D());
        // The font: 4 x 4 cells of 64 texels; only cell 5 (used by 'A') is opaque.
        AddCachedFile("font.tga", Tga(256, 256, [](int x, int y) {
            return (x / 64 == 1 && y / 64 == 1) ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }));
        std::vector<unsigned char> dat = FontDat(4, 64);
        dat[260 + 'A'] = 5;
        dat[260 + 'B'] = 0;  // a transparent cell
        AddCachedFile("font.dat", dat);
        AddCachedFile("podsvet.jpg", Tga(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
        // The atlas: green everywhere but the slider knob's cell, which is blue.
        AddCachedFile("menutex.tga", Tga(128, 256, [](int x, int y) {
            return (x / 32 == 3 && y / 32 == 5) ? 0xFF0000FFu : 0xFF00FF00u;
        }));
        AddCachedFile("white.jpg", Tga(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
        ASSERT_TRUE(LoadFont());
        LoadUiTextures();
        ClearTarget(Color(0, 0, 0, 255));
        ClearDepth(1.0f);
        BeginScene();
        Enter2DMode();
        SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    void TearDown() override {
        if (!d3dDevice) return;
        fontTexture = glowTexture = uiAtlasTexture = uiWhiteTexture = uiBoundTexture = nullptr;
        textureCache.ReleaseAll();
        fileCache.FreeAll();
        ReleaseDirect3D();
    }

    // The back buffer after the scene, as 0xAARRGGBB pixels, top row first.
    std::vector<uint32_t> ReadBack(const char* pictureName) {
        Leave2DMode();
        EndScene();
        D3DSURFACE_DESC desc{};
        std::vector<uint32_t> pixels = test_support::ReadBackBuffer(d3dDevice, &desc);
        if (pixels.empty()) return pixels;
        width = static_cast<int>(desc.Width);
        test_support::WritePng(pictureName, width, static_cast<int>(desc.Height), pixels);
        return pixels;
    }
    // The pixel under an interface point (800 x 600, origin at the centre, y up).
    uint32_t At(const std::vector<uint32_t>& px, float x, float y) const {
        int ix = static_cast<int>((x + 400.0f) * kWidth / 800.0f);
        int iy = static_cast<int>((300.0f - y) * kHeight / 600.0f);
        return px[static_cast<size_t>(iy) * static_cast<size_t>(width) + static_cast<size_t>(ix)] & 0xFFFFFFu;
    }
    int width = kWidth;
};

TEST_F(UiImageTest, TextWindowAndSlider) {
    // Text: "AB A" in red, size 20 at (-300, 200). Each glyph quad is 40 x 32 units
    // (the first from -320 to -280), advancing 20 x 64 x 1.65 / 128 = 16.5 units; the
    // second A's quad runs from -270.5 to -230.5, its left tenth transparent.
    SetUiTextColor(255, 0, 0, 255);
    DrawUiText(-300, 200, 20, "AB A");
    SetUiTextColor(255, 255, 255, 255);
    // A window and a slider of five steps with its knob at step 3.
    DrawWindow(UiRect{-100, 100, 200, 120}, 1);
    DrawSlider(Vector3(-200, -200, 45), Vector3(200, -200, 45), 5, 3);
    std::vector<uint32_t> px = ReadBack("ui_text_window_slider.png");
    ASSERT_FALSE(px.empty());

    struct Check { const char* what; float x, y; uint32_t rgb; };
    const Check checks[] = {
        {"first A", -295, 200, 0xFF0000},
        {"left tenth of the A's quad shows the cell before it", -318, 200, 0x000000},
        {"transparent B between the two A's", -273, 200, 0x000000},
        {"second A", -245, 200, 0xFF0000},
        {"above the text", -295, 225, 0x000000},
        {"window background in the frame colour", 0, 40, 0x150000},
        {"top-left frame corner", -100, 100, 0x00FF00},
        {"bottom edge", 0, -20, 0x00FF00},
        {"hanger above the window", -60, 165, 0x00FF00},
        {"outside the window", 200, 40, 0x000000},
        {"slider knob at step 3 of 5", 100, -200, 0x0000FF},
        {"track at the middle", 0, -200, 0x00FF00},
        {"left arrow", -229.4f, -200, 0x00FF00},
        {"beyond the right arrow", 260, -200, 0x000000},
    };
    for (const Check& c : checks) {
        uint32_t got = At(px, c.x, c.y);
        for (int shift : {16, 8, 0}) {
            int g = static_cast<int>((got >> shift) & 0xFF), e = static_cast<int>((c.rgb >> shift) & 0xFF);
            EXPECT_NEAR(g, e, 8) << c.what << std::hex << ": got " << got;
        }
    }
}

}  // namespace
