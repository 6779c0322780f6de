// The real program from start to end, played through its keyboard as a person would: the
// loading picture, the splash and the main menu over its scene; Up, Down and Enter choose a
// new game and start the first level; the level is drawn and the hero walks while Right is
// held; Escape opens the in-game menu; its last item leads back to the main menu, whose
// last item ends the program with exit code 0 and the settings written. Keys go through
// the X server's XTest extension; each step's screen is saved as e2e_<step>.png in the
// build folder.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "tests/support/png.h"
#include "tests/support/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

using Screen = test_support::ScreenShot;

// A small JPEG of the screen, halved by a box filter until it is at most 400 pixels wide,
// for the pictures the README shows.
void SaveSmallJpeg(const Screen& s, const std::string& path) {
    int step = 1;
    while (s.w / step > 400) step *= 2;
    const int w = s.w / step, h = s.h / step;
    std::vector<unsigned char> small(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int j = 0; j < step; ++j)
                    for (int i = 0; i < step; ++i) sum += s.At(x * step + i, y * step + j)[c];
                small[(std::size_t(y) * w + x) * 3 + c] = static_cast<unsigned char>(sum / (step * step));
            }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &small[std::size_t(info.next_scanline) * w * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

// Share of a 16 x 12 grid of points that is not black.
double LitShare(const Screen& s) {
    int lit = 0, all = 0;
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 16; ++i, ++all)
            if (!s.Black(s.w * (2 * i + 1) / 32, s.h * (2 * j + 1) / 24)) ++lit;
    return double(lit) / all;
}

// Mean absolute difference of two screens over a grid of points, 0 .. 255.
double Difference(const Screen& a, const Screen& b) {
    if (a.w != b.w || a.h != b.h || a.rgb.empty()) return 255;
    double sum = 0;
    int n = 0;
    for (int y = 4; y < a.h; y += 8)
        for (int x = 4; x < a.w; x += 8, ++n)
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c]));
    return n ? sum / (3.0 * n) : 255;
}

class Keyboard {
public:
    Keyboard() : display(XOpenDisplay(nullptr)) {
        int event, error, major, minor;
        ok = display && XTestQueryExtension(display, &event, &error, &major, &minor);
    }
    ~Keyboard() {
        if (display) XCloseDisplay(display);
    }
    bool Ok() const { return ok; }
    void Down(KeySym key) { Send(key, True); }
    void Up(KeySym key) { Send(key, False); }
    void Press(KeySym key, int holdMs = 80) {
        Down(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        Up(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }

private:
    void Send(KeySym key, Bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down, CurrentTime);
        XFlush(display);
    }
    Display* display;
    bool ok = false;
};

// Grabs the screen until the test holds or the time runs out; the last screen stays in *s.
bool WaitFor(Screen* s, int ms, const std::function<bool(const Screen&)>& test) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (test_support::GrabWholeScreen(s) && test(*s)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(EndToEnd, NewGameWalkInGameMenuBackAndExit) {
    const char* buildDir = std::getenv("RG_BUILD_DIR");
    ASSERT_NE(buildDir, nullptr);
    const std::string build = buildDir;
    const std::string program = build + "/rumo-and-glorbs";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program << " is not built";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
    Keyboard keys;
    ASSERT_TRUE(keys.Ok()) << "the X server has no XTest extension";

    char configTemplate[] = "/tmp/rg_e2e_config_XXXXXX";
    ASSERT_NE(mkdtemp(configTemplate), nullptr);
    const std::string config = configTemplate;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("RG_TEST", "1", 1);
        if (chdir(buildDir) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto alive = [&] {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == 0;
    };
    Screen screen, before;

    // Start: something lit and mostly black (the loading picture, then the splash), then
    // the menu's scene over the whole picture.
    EXPECT_TRUE(WaitFor(&screen, 30000, [](const Screen& s) { double l = LitShare(s); return l > 0 && l < 0.5; }))
        << "neither the loading picture nor the splash was seen";
    test_support::SaveScreenShot(screen, build + "/e2e_start.png");
    ASSERT_TRUE(WaitFor(&screen, 60000, [](const Screen& s) { return LitShare(s) > 0.8; }))
        << "the main menu's scene was never seen";
    Pause(2500);  // the menu's page slides in
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_menu.png");
    SaveSmallJpeg(screen, build + "/e2e_menu.jpg");

    // Up selects the last item from any start, Down then the first ("new game"); Enter
    // opens its page, where "start" is selected; Enter starts the first level of pack 0.
    keys.Press(XK_Up);
    keys.Press(XK_Down);
    keys.Press(XK_Return);
    Pause(1500);
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_new_game.png");
    before = screen;
    keys.Press(XK_Return);
    Pause(4000);  // the level loads and its introduction runs
    ASSERT_TRUE(alive()) << "the program ended when the level started";
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_level.png");
    EXPECT_GT(LitShare(screen), 0.8) << "the level is not drawn";
    EXPECT_GT(Difference(screen, before), 4.0) << "the level did not replace the menu";

    // The hero walks: with Right held the view follows him and the picture changes.
    keys.Press(XK_space);  // ends the introduction if it still runs
    Pause(4000);           // the camera flies from the exit to the hero
    test_support::GrabWholeScreen(&before);
    test_support::SaveScreenShot(before, build + "/e2e_ready.png");
    keys.Down(XK_Right);
    Pause(2500);
    keys.Up(XK_Right);
    Pause(500);
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_walked.png");
    SaveSmallJpeg(screen, build + "/e2e_level.jpg");
    EXPECT_GT(Difference(screen, before), 2.0)
        << "nothing moved while Right was held (see e2e_ready.png and e2e_walked.png)";

    // Escape opens the in-game menu over the level.
    before = screen;
    keys.Press(XK_Escape);
    Pause(1500);
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_game_menu.png");
    EXPECT_GT(Difference(screen, before), 2.0) << "Escape showed no menu";

    // Its last item ("main") leads back to the main menu.
    keys.Press(XK_Up);
    keys.Press(XK_Return);
    Pause(3000);
    ASSERT_TRUE(alive()) << "the program ended on the way back to the main menu";
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_back.png");
    EXPECT_GT(LitShare(screen), 0.8);

    // The main menu's last item ("exit") ends the program.
    keys.Press(XK_Up);
    keys.Press(XK_Return);
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 20000 && !ended; waited += 100) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) Pause(100);
    }
    if (!ended) {
        test_support::GrabWholeScreen(&screen);
        test_support::SaveScreenShot(screen, build + "/e2e_not_ended.png");
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the menu's exit did not end the program";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat st;
    EXPECT_EQ(stat((config + "/rumo-and-glorbs/settings").c_str(), &st), 0) << "the settings were not written";
    (void)std::system(("rm -rf '" + config + "'").c_str());
}

}  // namespace
