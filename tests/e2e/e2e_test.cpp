// The real program from start to end, played through its keyboard as a person would: the
// loading picture, the splash and the main menu over its scene; Up, Down and Enter choose a
// new game and start the first level; the level is drawn and the hero walks while Right is
// held; Escape opens the in-game menu; its last item leads back to the main menu, whose
// last item ends the program with exit code 0 and the settings written. Before that the
// player goes back through "new game" to the densest shipped level (the settings record the
// program starts with marks the levels before it in its pack passed, so it is open) and
// plays it. Keys go through the X server's XTest extension; each step's screen is saved as
// e2e_<step>.png in the build folder. Two figures are printed, never checked: the time from
// the program's start to its first logo frame (its second present, the first being the
// loading picture, told by the "present N" lines RG_PRESENT_TRACE makes it write on standard
// error) and its resident size while it plays the densest level.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "core/resources/keyvalue.h"
#include "core/resources/settings.h"
#include "tests/support/paths.h"
#include "tests/support/png.h"
#include "tests/support/program_figures.h"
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

// The program's standard error, read on a thread of its own until the program closes it
// (so a full pipe never stops the program): "present N" lines are counted and the time of
// the second kept; every other line is passed on to this test's standard error.
class PresentTrace {
public:
    // Reads `fd`; times are counted from `start`, the moment before the program was started.
    PresentTrace(int fd, Clock::time_point start) : state(std::make_shared<State>()) {
        std::FILE* in = fdopen(fd, "r");
        if (!in) return;
        // Detached: should the test stop early, the thread ends with the program's pipe.
        std::thread([in, start, s = state] {
            char line[512];
            int presents = 0;
            while (std::fgets(line, sizeof line, in)) {
                if (std::strncmp(line, "present ", 8) != 0) {
                    std::fputs(line, stderr);
                    continue;
                }
                if (++presents == 2)
                    s->logoFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
            std::fclose(in);
        }).detach();
    }
    // Milliseconds from the start to the second present; negative until it has been seen.
    double LogoFrameMs() const { return state->logoFrameMs; }

private:
    struct State {
        std::atomic<double> logoFrameMs{-1.0};
    };
    std::shared_ptr<State> state;
};

// Where the new-game page lists a shipped level: its pack ("numpack=") and its place there.
// A pack takes its levels in file-name order and keeps them sorted by difficulty, a level
// going after those as hard as it.
struct PackPlace {
    int pack = 0;
    int level = 0;
};

PackPlace PlaceOf(const std::vector<test_support::ShippedLevel>& levels, const test_support::ShippedLevel& which) {
    PackPlace place;
    place.pack = GetIntValue(which.text.c_str(), "numpack=");
    const int difficulty = GetIntValue(which.text.c_str(), "difficulty=");
    for (const test_support::ShippedLevel& other : levels) {
        if (&other == &which || GetIntValue(other.text.c_str(), "numpack=") != place.pack) continue;
        const int d = GetIntValue(other.text.c_str(), "difficulty=");
        place.level += d < difficulty || (d == difficulty && other.file < which.file);
    }
    return place;
}

TEST(EndToEnd, NewGameWalkInGameMenuBackAndExit) {
    const char* buildDir = std::getenv("RG_BUILD_DIR");
    ASSERT_NE(buildDir, nullptr);
    const std::string build = buildDir;
    const std::string program = build + "/rumo-and-glorbs";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program << " is not built";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
    Keyboard keys;
    ASSERT_TRUE(keys.Ok()) << "the X server has no XTest extension";

    const std::vector<test_support::ShippedLevel> shipped = test_support::ReadShippedLevels(test_support::DataDir());
    const test_support::ShippedLevel* densest = test_support::DensestShippedLevel(shipped);
    ASSERT_NE(densest, nullptr) << "no level in " << test_support::DataDir() << "/levels";
    const PackPlace densestPlace = PlaceOf(shipped, *densest);
    ASSERT_LT(densestPlace.pack, kMaxPacks);
    ASSERT_LT(densestPlace.level, kMaxLevelsPerPack);
    char densestId[64];
    GetTextValue(densestId, densest->text.c_str(), "levelid=");

    char configTemplate[] = "/tmp/rg_e2e_config_XXXXXX";
    ASSERT_NE(mkdtemp(configTemplate), nullptr);
    const std::string config = configTemplate;
    // The program starts with the default settings, but with the levels before the densest
    // one in its pack passed, as a player who has come that far has them; the last choice
    // stays the first level of the first pack. Written and read back here by the game's own
    // record code, in the same configuration folder the program is given.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    SetDefaultSettings();
    for (int level = 0; level < densestPlace.level; ++level) levelCompleted[densestPlace.pack][level] = 1;
    SaveSettings();

    int errorPipe[2];
    ASSERT_EQ(pipe(errorPipe), 0);
    const auto start = Clock::now();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(errorPipe[1], 2);
        close(errorPipe[0]);
        close(errorPipe[1]);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("RG_TEST", "1", 1);
        setenv("RG_PRESENT_TRACE", "1", 1);
        if (chdir(buildDir) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(errorPipe[1]);
    const PresentTrace trace(errorPipe[0], start);
    auto alive = [&] {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == 0;
    };
    Screen screen, before;
    // Up selects the last item of the main menu from any start, Down then the first ("new
    // game"); Enter opens its page, on the last choice with "start" selected.
    auto openNewGame = [&] {
        keys.Press(XK_Up);
        keys.Press(XK_Down);
        keys.Press(XK_Return);
        Pause(1500);
    };
    // Enter on the new-game page starts the chosen level: after `loadMs` (its load and
    // introduction) the level is drawn over the whole picture in place of the page.
    auto startLevel = [&](const char* shot, int loadMs, const char* what) {
        before = screen;
        keys.Press(XK_Return);
        Pause(loadMs);
        ASSERT_TRUE(alive()) << "the program ended when " << what << " started";
        test_support::GrabWholeScreen(&screen);
        test_support::SaveScreenShot(screen, build + "/" + shot);
        EXPECT_GT(LitShare(screen), 0.8) << what << " is not drawn";
        EXPECT_GT(Difference(screen, before), 4.0) << what << " did not replace the menu";
    };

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
    EXPECT_GE(trace.LogoFrameMs(), 0.0) << "the program wrote no second \"present\" line";
    if (trace.LogoFrameMs() >= 0.0) std::printf("e2e: first logo frame after %.0f ms\n", trace.LogoFrameMs());
    std::fflush(stdout);

    // "new game" opens on the first level of pack 0; Enter starts it.
    openNewGame();
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_new_game.png");
    startLevel("e2e_level.png", 4000, "the level");
    if (HasFatalFailure()) return;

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

    // "new game" again: the page opens on the last choice (the first level of the first
    // pack); Down walks the packs, Right the levels, to the densest level, open because the
    // levels before it are passed; Enter starts it.
    openNewGame();
    for (int i = 0; i < densestPlace.pack; ++i) keys.Press(XK_Down);
    for (int i = 0; i < densestPlace.level; ++i) keys.Press(XK_Right);
    Pause(500);
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_densest_chosen.png");
    startLevel("e2e_densest.png", 5000, "the densest level");
    if (HasFatalFailure()) return;

    // Played: the introduction ended, the camera at the hero, Right held; the resident size
    // is the largest of the samples taken meanwhile.
    keys.Press(XK_space);
    Pause(4000);
    double residentMb = test_support::ResidentMb(pid);
    keys.Down(XK_Right);
    for (int i = 0; i < 10; ++i) {
        Pause(250);
        residentMb = std::max(residentMb, test_support::ResidentMb(pid));
    }
    keys.Up(XK_Right);
    Pause(500);
    residentMb = std::max(residentMb, test_support::ResidentMb(pid));
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_densest_played.png");
    std::printf("e2e: resident size %.1f MB in level \"%s\"\n", residentMb, densestId);
    std::fflush(stdout);

    // The in-game menu's last item leads back to the main menu.
    keys.Press(XK_Escape);
    Pause(1500);
    keys.Press(XK_Up);
    keys.Press(XK_Return);
    Pause(3000);
    ASSERT_TRUE(alive()) << "the program ended on the way back from the densest level";
    test_support::GrabWholeScreen(&screen);
    test_support::SaveScreenShot(screen, build + "/e2e_back_densest.png");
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
    // The record the program wrote at exit keeps the progress it was given and the last
    // choice, the densest level (the record it was given named the first level).
    SetDefaultSettings();
    LoadSettings();
    EXPECT_EQ(currentPack, densestPlace.pack) << "the settings do not keep the densest level's pack";
    EXPECT_EQ(currentLevel, densestPlace.level) << "the settings do not keep the densest level";
    for (int level = 0; level < densestPlace.level; ++level)
        EXPECT_EQ(levelCompleted[densestPlace.pack][level], 1) << "level " << level << " is no longer passed";
    (void)std::system(("rm -rf '" + config + "'").c_str());
}

}  // namespace
