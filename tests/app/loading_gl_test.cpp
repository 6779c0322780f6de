// The loading picture drawn for real through the OpenGL backend (under Xvfb) from
// the built Data folder's "loading.bmp", checked by reading back the back buffer; the
// frame is written as a PNG under the build folder for a person to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "platform/system/directory.h"
#include "platform/window/window.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/read_back.h"
#include "tests/support/screen.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean MeanOf(const std::vector<uint32_t>& px, int stride, int x0, int y0, int x1, int y1) {
    Mean m;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            uint32_t p = px[size_t(y) * size_t(stride) + size_t(x)];
            m.r += (p >> 16) & 255;
            m.g += (p >> 8) & 255;
            m.b += p & 255;
        }
    if (n) {
        m.r /= n;
        m.g /= n;
        m.b /= n;
    }
    return m;
}

LRESULT TestProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

TEST(LoadingPicture, DrawnInTheMiddleOfABlackScreen) {
    int bw = 0, bh = 0;
    std::vector<uint32_t> bmp;
    std::string data = test_support::DataDir();
    if (!test_support::ReadBmp24(data + "/loading.bmp", &bw, &bh, &bmp)) GTEST_SKIP() << "no " << data << "/loading.bmp";
    ASSERT_EQ(bw, 204);
    ASSERT_EQ(bh, 52);

    InitMathTables();
    screenWidth = kWidth;
    screenHeight = kHeight;
    use32BitColour = 1;
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = "D3D";
    RegisterClassExA(&wc);
    mainWindow = CreateWindowExA(0, "D3D", "Rumo and Glorbs", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                 nullptr, nullptr);
    if (!mainWindow) GTEST_SKIP() << "no window (needs a display)";
    ShowWindow(mainWindow, SW_SHOW);
    SelectD3D8Backend(D3D8Backend::OpenGL);
    ASSERT_TRUE(InitDirect3D());
    UpdateProjection();

    // As at start-up: the picture is a plain file of the Data folder.
    char cwd[kPathBufferSize];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    ASSERT_TRUE(SetCurrentDirectoryA(data.c_str()));
    ClearTarget(Color::FromPacked(0));
    BeginScene();
    GameState::DrawLoadingScreen();
    EndScene();
    SetCurrentDirectoryA(cwd);

    D3DSURFACE_DESC desc{};
    std::vector<uint32_t> px = test_support::ReadBackBuffer(d3dDevice, &desc);
    ASSERT_FALSE(px.empty());
    for (uint32_t& p : px) p &= 0xFFFFFFu;
    int W = int(desc.Width), H = int(desc.Height);
    ASSERT_EQ(W, kWidth);
    ASSERT_EQ(H, kHeight);
    test_support::WritePng(test_support::BuildDir() + "/loading_screen.png", W, H, px);

    // Interface units to pixels: 800 x 600 centred, y up. The picture spans
    // x -102..102 and y -26..26; compare the inner part with the file, region by region.
    auto toX = [&](float x) { return int((x + 400.0f) * W / 800.0f); };
    auto toY = [&](float y) { return int((300.0f - y) * H / 600.0f); };
    for (int part = 0; part < 4; ++part) {
        float x0 = -96.0f + part * 48.0f, x1 = x0 + 48.0f;
        Mean got = MeanOf(px, W, toX(x0), toY(20), toX(x1), toY(-20));
        Mean want = MeanOf(bmp, bw, int((x0 + 102) / 204 * bw), int((26 - 20) / 52.0f * bh), int((x1 + 102) / 204 * bw),
                           int((26 + 20) / 52.0f * bh));
        EXPECT_NEAR(got.r, want.r, 16) << "part " << part;
        EXPECT_NEAR(got.g, want.g, 16) << "part " << part;
        EXPECT_NEAR(got.b, want.b, 16) << "part " << part;
    }
    // Everything around it stays black.
    struct Outside { float x0, y0, x1, y1; } outside[] = {
        {-400, 300, 400, 40}, {-400, -40, 400, -300}, {-400, 40, -115, -40}, {115, 40, 400, -40}};
    for (const auto& o : outside) {
        Mean m = MeanOf(px, W, toX(o.x0), toY(o.y0), toX(o.x1), toY(o.y1));
        EXPECT_EQ(m.r + m.g + m.b, 0.0) << o.x0 << "," << o.y0;
    }

    textureCache.ReleaseAll();
    fileCache.FreeAll();
    ReleaseDirect3D();
    DestroyWindow(mainWindow);
    mainWindow = nullptr;
}

}  // namespace
