// Starts the real program on the display, reads off the screen that it shows its loading
// picture, then the splash, then the main menu's scene, ends it with SIGTERM and expects an
// orderly shutdown: exit code 0 and the settings written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/png.h"
#include "tests/support/screen.h"

namespace {

bool WaitForExit(pid_t pid, int* status, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// The screen as a person sees it: the window fills the screen and the 640 x 480 picture is
// scaled to fit it, centred.
using Screen = test_support::ScreenShot;

// The 204 x 52 loading picture in the middle on black: the mean colour of its inner three
// quarters matches the file's, and above, below and beside it the screen is black.
bool ShowsLoadingPicture(const Screen& s, int bw, int bh, const std::vector<std::uint32_t>& bmp) {
    double scale = std::min(s.w / 640.0, s.h / 480.0);
    Rgb file, shown;
    int fileCount = 0, shownCount = 0;
    for (int y = bh / 8; y < bh - bh / 8; ++y)
        for (int x = bw / 8; x < bw - bw / 8; ++x, ++fileCount) {
            std::uint32_t p = bmp[std::size_t(y) * bw + x];
            file.r += (p >> 16) & 255;
            file.g += (p >> 8) & 255;
            file.b += p & 255;
        }
    int x0 = int(s.w / 2 - bw * scale * 3 / 8), x1 = int(s.w / 2 + bw * scale * 3 / 8);
    int y0 = int(s.h / 2 - bh * scale * 3 / 8), y1 = int(s.h / 2 + bh * scale * 3 / 8);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++shownCount) {
            const std::uint8_t* p = s.At(x, y);
            shown.r += p[0];
            shown.g += p[1];
            shown.b += p[2];
        }
    if (fileCount == 0 || shownCount == 0) return false;
    if (std::abs(shown.r / shownCount - file.r / fileCount) > 12) return false;
    if (std::abs(shown.g / shownCount - file.g / fileCount) > 12) return false;
    if (std::abs(shown.b / shownCount - file.b / fileCount) > 12) return false;
    for (auto [x, y] : {std::pair{s.w / 2, s.h / 4}, std::pair{s.w / 2, s.h * 3 / 4}, std::pair{s.w / 8, s.h / 2},
                        std::pair{s.w * 7 / 8, s.h / 2}})
        if (!s.Black(x, y)) return false;
    return true;
}

// Share of a 12 x 9 grid of points over the picture that is not black.
double LitShare(const Screen& s) {
    double scale = std::min(s.w / 640.0, s.h / 480.0);
    double pw = 640 * scale, ph = 480 * scale;
    double left = (s.w - pw) / 2, top = (s.h - ph) / 2;
    int lit = 0, all = 0;
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 12; ++i, ++all)
            if (!s.Black(int(left + pw * (i + 0.5) / 12), int(top + ph * (j + 0.5) / 9))) ++lit;
    return double(lit) / all;
}

// The splash: the logo above the name in the middle, lit, on black corners.
bool ShowsLogo(const Screen& s) {
    double scale = std::min(s.w / 640.0, s.h / 480.0);
    double left = (s.w - 640 * scale) / 2, top = (s.h - 480 * scale) / 2;
    bool cornersBlack = s.Black(int(left + 10 * scale), int(top + 10 * scale)) &&
                        s.Black(int(left + 630 * scale), int(top + 470 * scale));
    int lit = 0;
    for (int y = s.h / 2 - int(120 * scale); y < s.h / 2; y += 4)
        for (int x = s.w / 2 - int(60 * scale); x < s.w / 2 + int(60 * scale); x += 4)
            if (!s.Black(x, y)) ++lit;
    return cornersBlack && lit > 50 && LitShare(s) < 0.5;
}

// The menu: its 3D scene fills the picture.
bool ShowsMenuScene(const Screen& s) { return LitShare(s) > 0.8; }

TEST(Program, StartsAndEndsCleanlyOnSigterm) {
    const char* buildDir = std::getenv("RG_BUILD_DIR");
    ASSERT_NE(buildDir, nullptr);
    std::string program = std::string(buildDir) + "/rumo-and-glorbs";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program << " is not built";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";

    char configTemplate[] = "/tmp/rg_program_config_XXXXXX";
    ASSERT_NE(mkdtemp(configTemplate), nullptr);
    std::string config = configTemplate;

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("RG_TEST", "1", 1);
        if (chdir(buildDir) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int bw = 0, bh = 0;
    std::vector<std::uint32_t> bmp;
    ASSERT_TRUE(test_support::ReadBmp24(std::string(buildDir) + "/Data/loading.bmp", &bw, &bh, &bmp));

    // Watch the screen as the program goes through the loading picture, the splash and
    // the main menu, noting when each is first seen.
    int status = 0;
    int loadingAt = -1, logoAt = -1, menuAt = -1;
    std::string mapState;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                         .count());
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ADD_FAILURE() << "the program ended by itself, status " << status;
            return;
        }
        if (ms > 60000 || (menuAt >= 0 && ms > menuAt + 1500)) break;
        Screen screen;
        if (test_support::GrabWholeScreen(&screen)) {
            if (ShowsLoadingPicture(screen, bw, bh, bmp)) {
                if (loadingAt < 0 && logoAt < 0) {
                    loadingAt = ms;
                    test_support::SaveScreenShot(screen, std::string(buildDir) + "/program_loading.png");
                }
            } else if (logoAt < 0 && menuAt < 0 && ShowsLogo(screen)) {
                logoAt = ms;
                test_support::SaveScreenShot(screen, std::string(buildDir) + "/program_logo.png");
            } else if (menuAt < 0 && ShowsMenuScene(screen)) {
                menuAt = ms;
                test_support::SaveScreenShot(screen, std::string(buildDir) + "/program_menu.png");
            }
        }
        if (mapState.empty() && logoAt >= 0) {
            // The window is on the screen, under its caption.
            if (FILE* p = popen("xwininfo -name 'Rumo and Glorbs' 2>/dev/null", "r")) {
                char line[256];
                while (fgets(line, sizeof line, p))
                    if (std::strstr(line, "Map State:")) mapState = line;
                pclose(p);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    EXPECT_GE(loadingAt, 0) << "the loading picture was never seen";
    EXPECT_GE(logoAt, 0) << "the splash was never seen";
    EXPECT_GE(menuAt, 0) << "the menu's scene was never seen";
    if (logoAt >= 0 && menuAt >= 0) EXPECT_LT(logoAt, menuAt);
    if (loadingAt >= 0 && logoAt >= 0) EXPECT_LT(loadingAt, logoAt);
    EXPECT_NE(mapState.find("IsViewable"), std::string::npos) << "window not shown: '" << mapState << "'";

    kill(pid, SIGTERM);
    if (!WaitForExit(pid, &status, 30000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not end within 30 s of SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::string settings = config + "/rumo-and-glorbs/settings";
    struct stat st;
    EXPECT_EQ(stat(settings.c_str(), &st), 0) << "the settings were not written at shutdown";
    if (stat(settings.c_str(), &st) == 0) EXPECT_EQ(st.st_size, 500);
    std::string cleanup = "rm -rf '" + config + "'";
    (void)std::system(cleanup.c_str());
}

// Without a display the window cannot be made: the program ends at once with 1.
TEST(Program, EndsWithOneWhenTheWindowCannotBeCreated) {
    const char* buildDir = std::getenv("RG_BUILD_DIR");
    ASSERT_NE(buildDir, nullptr);
    std::string program = std::string(buildDir) + "/rumo-and-glorbs";
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program << " is not built";
    char configTemplate[] = "/tmp/rg_program_config_XXXXXX";
    ASSERT_NE(mkdtemp(configTemplate), nullptr);
    std::string config = configTemplate;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("RG_TEST", "1", 1);
        setenv("DISPLAY", ":none", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");
        if (chdir(buildDir) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (!WaitForExit(pid, &status, 30000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program kept running without a display";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string cleanup = "rm -rf '" + config + "'";
    (void)std::system(cleanup.c_str());
}

}  // namespace
