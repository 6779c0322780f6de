// Starts the real program on the display, ends it with SIGTERM and expects an
// orderly shutdown: exit code 0 and the settings written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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

// The screen as a person sees it: the window fills the screen, the 640 x 480 picture is
// scaled to fit it, and the 204 x 52 loading picture sits in its middle on black.
void ExpectLoadingPictureInTheMiddle(const std::string& bmpPath) {
    int bw = 0, bh = 0;
    std::vector<std::uint32_t> bmp;
    ASSERT_TRUE(test_support::ReadBmp24(bmpPath, &bw, &bh, &bmp)) << bmpPath;
    int sw = 0, sh = 0;
    ASSERT_TRUE(test_support::ScreenSize(&sw, &sh)) << "no X screen to read";
    std::vector<std::uint8_t> screen;
    ASSERT_TRUE(test_support::GrabScreen(0, 0, sw, sh, screen));
    double scale = std::min(sw / 640.0, sh / 480.0);
    // Mean colour of the inner three quarters of the picture, in the file and on the screen.
    Rgb file, shown;
    int fileCount = 0, shownCount = 0;
    for (int y = bh / 8; y < bh - bh / 8; ++y)
        for (int x = bw / 8; x < bw - bw / 8; ++x, ++fileCount) {
            std::uint32_t p = bmp[std::size_t(y) * bw + x];
            file.r += (p >> 16) & 255;
            file.g += (p >> 8) & 255;
            file.b += p & 255;
        }
    int x0 = int(sw / 2 - bw * scale * 3 / 8), x1 = int(sw / 2 + bw * scale * 3 / 8);
    int y0 = int(sh / 2 - bh * scale * 3 / 8), y1 = int(sh / 2 + bh * scale * 3 / 8);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++shownCount) {
            const std::uint8_t* p = &screen[(std::size_t(y) * sw + x) * 3];
            shown.r += p[0];
            shown.g += p[1];
            shown.b += p[2];
        }
    ASSERT_GT(fileCount, 0);
    ASSERT_GT(shownCount, 0);
    EXPECT_NEAR(shown.r / shownCount, file.r / fileCount, 12);
    EXPECT_NEAR(shown.g / shownCount, file.g / fileCount, 12);
    EXPECT_NEAR(shown.b / shownCount, file.b / fileCount, 12);
    // Above, below and beside the picture the screen is black.
    for (auto [x, y] : {std::pair{sw / 2, sh / 4}, std::pair{sw / 2, sh * 3 / 4}, std::pair{sw / 8, sh / 2},
                        std::pair{sw * 7 / 8, sh / 2}}) {
        const std::uint8_t* p = &screen[(std::size_t(y) * sw + x) * 3];
        EXPECT_LT(p[0] + p[1] + p[2], 30) << "not black at " << x << "," << y;
    }
}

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
    int status = 0;
    // It must still be running after start-up: nothing but the signal ends it.
    bool endedEarly = WaitForExit(pid, &status, 5000);
    if (endedEarly) {
        ADD_FAILURE() << "the program ended by itself, status " << status;
        return;
    }
    // The window is on the screen, under its caption.
    std::string mapState;
    if (FILE* p = popen("xwininfo -name 'Rumo and Glorbs' 2>/dev/null", "r")) {
        char line[256];
        while (fgets(line, sizeof line, p))
            if (std::strstr(line, "Map State:")) mapState = line;
        pclose(p);
    }
    EXPECT_NE(mapState.find("IsViewable"), std::string::npos) << "window not shown: '" << mapState << "'";
    ExpectLoadingPictureInTheMiddle(std::string(buildDir) + "/Data/loading.bmp");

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
