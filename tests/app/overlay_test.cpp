// The 2D interface mode, the debug overlay and the loading picture, against
// recording doubles of the device and font calls they make.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "core/resources/texture_cache.h"
#include "core/ui/font.h"

namespace {
// Each recorded call adds one line here, so a test can compare the whole sequence as text, order
// included.
std::vector<std::string> calls;
// The attribute has the compiler check the arguments against the format, as it does for printf.
void Record(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* fmt, ...) {
    char buf[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    calls.push_back(buf);
}
// Only its address matters: Load hands it out and DrawImage recognises it, which shows that the
// picture drawn is the one loaded.
TextureEntry loadingEntry;
}  // namespace

// Doubles.
Matrix viewMatrix;
unsigned char showFps = 0;
unsigned char showLevelTime = 0;
TextureCache textureCache;
TextureCache::TextureCache() {}
TextureCache::~TextureCache() {}
TextureEntry* TextureCache::Load(const char* name) {
    Record("Load %s", name);
    return &loadingEntry;
}
void SetRenderState(D3DRENDERSTATETYPE state, DWORD value) { Record("RS %d=%u", int(state), unsigned(value)); }
// Identity is told from m11 and m41 alone. The view and projection doubles below compare addresses
// instead, so "camera" means that viewMatrix itself was passed.
void SetWorldTransform(const Matrix* m) { Record("World %s", m->m11 == 1 && m->m41 == 0 ? "identity" : "other"); }
void SetViewTransform(const Matrix* m) { Record("View %s", m == &viewMatrix ? "camera" : "identity"); }
void SetProjectionTransform(const Matrix* m) { Record("Proj %s", m == &projectionMatrix ? "scene" : "other"); }
// %g prints whole numbers without decimals, so 800.0f appears as 800 in the expected lines.
void SetOrthoProjection(float w, float h, float zn, float zf) { Record("Ortho %g %g %g %g", w, h, zn, zf); }
void DrawUiText(float x, float y, float size, const char* text) { Record("Text %g %g %g '%s'", x, y, size, text); }
void SetUiTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { Record("Color %d %d %d %d", r, g, b, a); }
void DrawImage(float x, float y, float hw, float hh, TextureEntry* t) {
    Record("Image %g %g %g %g %s", x, y, hw, hh, t == &loadingEntry ? "loading" : "?");
}

namespace {

const std::vector<std::string> kEnter = {"RS 7=0",  "RS 19=5", "RS 20=6", "RS 27=1",     "RS 15=1",
                                         "RS 24=1", "World identity", "View identity", "Ortho 800 600 1 100"};
// Leaving puts back the scene's projection and the camera, and sets states 24, 27, 15 and 7 again;
// states 19 and 20 keep the values given on entry.
const std::vector<std::string> kLeave = {"Proj scene", "View camera", "RS 24=128", "RS 27=0", "RS 15=0", "RS 7=1"};

// Wraps the expected drawing calls in the entry and exit sequences. With an empty list the exit
// follows the entry directly, as in the rows that draw no text.
std::vector<std::string> Bracket(std::vector<std::string> inner) {
    std::vector<std::string> all = kEnter;
    all.insert(all.end(), inner.begin(), inner.end());
    all.insert(all.end(), kLeave.begin(), kLeave.end());
    return all;
}

// The two lines are 25 units apart. In gameplay with the level time on, both move down by 50: 215
// to 165 and 190 to 140.
TEST(Overlay, LinesDependOnModeAndSettings) {
    GameState logo, menu, gameplay;
    logoStateInstance = &logo;
    menuStateInstance = &menu;
    gameplayStateInstance = &gameplay;
    std::snprintf(fpsText, sizeof fpsText, "60.0 FPS");
    struct Case {
        const char* what;
        GameState* mode;
        int fps, levelTime;
        std::vector<std::string> lines;
    } cases[] = {
        {"off", &menu, 0, 0, {}},
        {"menu", &menu, 1, 0, {"Text -360 215 17 '60.0 FPS'", "Text -360 190 17 '1234 TRI'"}},
        {"menu ignores the level time", &menu, 1, 1, {"Text -360 215 17 '60.0 FPS'", "Text -360 190 17 '1234 TRI'"}},
        {"gameplay", &gameplay, 1, 0, {"Text -360 215 17 '60.0 FPS'", "Text -360 190 17 '1234 TRI'"}},
        {"gameplay with the level time moves down", &gameplay, 1, 1,
         {"Text -360 165 17 '60.0 FPS'", "Text -360 140 17 '1234 TRI'"}},
        {"nothing over the logo", &logo, 1, 1, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        currentState = c.mode;
        showFps = uint8_t(c.fps);
        showLevelTime = uint8_t(c.levelTime);
        // Set again for each row because the overlay zeroes the count, even in the rows where it
        // draws no text.
        triangleCount = 1234;
        GameState::DrawDebugOverlay();
        EXPECT_EQ(calls, Bracket(c.lines)) << c.what;
        EXPECT_EQ(triangleCount, 0) << c.what;
    }
    // The modes are locals of this test, so the globals must let go of them before they are
    // destroyed.
    currentState = &baseState;
    logoStateInstance = menuStateInstance = gameplayStateInstance = nullptr;
}

TEST(Overlay, LoadingPicture) {
    calls.clear();
    GameState::DrawLoadingScreen();
    // The image is given by its centre and half sizes: 102 and 26 around 0, 0 cover the full 204 x
    // 52 picture.
    EXPECT_EQ(calls, Bracket({"Color 255 255 255 255", "Load loading.bmp", "Image 0 0 102 26 loading"}));
}

}  // namespace
