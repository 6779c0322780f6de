#include "tests/flow/flow_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/settings.h"
#include "platform/system/program_resources.h"
#include "tests/support/built_data.h"
#include "tests/support/game_window.h"
#include "tests/support/paths.h"

namespace fs = std::filesystem;

namespace flow_test {

namespace {
std::string previousDir;

// A build without the content step embeds no music module: the loader then gets a stand-in
// that the audio library refuses to play, so the game runs without music as it would
// without sound.
void EnsureMusicResource() {
    if (FindProgramResource(106, "MUSIC")) return;
    static const unsigned char notAModule[16] = {'n', 'o', ' ', 'm', 'u', 's', 'i', 'c'};
    static const ProgramResource table[] = {{106, "MUSIC", notAModule, int(sizeof notAModule)}};
    SetProgramResources(table, 1);
}
}

bool LoadGameOnce(const std::string& dataDir, D3D8Backend backend) {
    if (!fs::exists(fs::path(dataDir) / "textures.dat")) return false;
    InitMathTables();
    EnsureMusicResource();
    previousDir = fs::current_path().string();
    fs::current_path(dataDir);
    SelectD3D8Backend(backend);
    ResetNullD3D8Settings();
    screenWidth = 640;
    screenHeight = 480;
    use32BitColour = 1;
    if (!InitDirect3D()) return false;
    // Without a window (the null device) the projection is the game's at 640 x 480.
    projectionMatrix.PerspectiveFovLH(kPi / 4.0f, 640.0f / 480.0f, 1.0f, 1500.0f);
    UpdateProjection();
    return GameState::LoadGameData() == 1;
}

void ReleaseGame() {
    GameState::ReleaseGameData();
    test_support::BuiltData data;
    data.previousDir = previousDir;
    data.Close();
}

bool LoadedGame(D3D8Backend backend) {
    static int state = 0;  // 0 not tried, 1 loaded, -1 failed
    if (state == 0) {
        std::string dir = BuiltDataOrSkip();
        bool window = backend != D3D8Backend::OpenGL || test_support::OpenGameTestWindow();
        state = !dir.empty() && window && LoadGameOnce(dir, backend) ? 1 : -1;
        if (state == 1) std::atexit(ReleaseGame);
    }
    return state == 1;
}

void SetFrameTime(unsigned ms) {
    frameDeltaMs = ms;
    frameTimeMs = float(ms);
}

TempData::TempData() {
    char pattern[] = "/tmp/rg_flow_data_XXXXXX";
    dir = mkdtemp(pattern) ? pattern : "";
    fs::path built = test_support::DataDir();
    for (const auto& entry : fs::directory_iterator(built)) {
        std::string name = entry.path().filename().string();
        if (name == "levels") continue;
        fs::create_symlink(fs::absolute(entry.path()), fs::path(dir) / name);
    }
    // The levels folder's own files (pictures, level files) are copied, so a test may add
    // to them without touching the build's.
    fs::create_directory(fs::path(dir) / "levels");
    for (const auto& entry : fs::directory_iterator(built / "levels"))
        fs::copy(entry.path(), fs::path(dir) / "levels" / entry.path().filename());
}

TempData::~TempData() {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
}

void TempData::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(fs::path(dir) / name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string BuiltDataOrSkip() {
    std::string dir = test_support::DataDir();
    if (!fs::exists(fs::path(dir) / "textures.dat")) return "";
    return dir;
}

}  // namespace flow_test
