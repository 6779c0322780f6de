/*
 * Brings the game up for a test, draws gameplay frames and takes it down again. OpenWholeGame
 * comes first, since it sets the environment, the globals and the loaded data that drawing relies
 * on; CloseWholeGame needs the same data object and folder name.
 */
#include "tests/support/whole_game.h"

#include <cstdlib>
#include <filesystem>

#include "core/app/app.h"
#include "core/app/game_state.h"
#include "core/math/random.h"
#include "core/render/device.h"
#include "core/resources/file_cache.h"
#include "core/resources/settings.h"
#include "platform/system/program_resources.h"
#include "tests/support/read_back.h"
#include "world/gameplay/gameplay.h"

namespace test_support {

bool OpenWholeGame(BuiltData& data, D3D8Backend backend, std::string* configFolder) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/rg-game-config-XXXXXX";
    if (mkdtemp(pattern)) *configFolder = pattern;
    setenv("XDG_CONFIG_HOME", configFolder->c_str(), 1);
    // No audio device: the game runs silent, as it does when the audio library cannot start.
    setenv("SDL_AUDIODRIVER", "rg-no-audio", 1);
    InitMathTables();
    if (!data.Open("textures.dat", backend)) return false;
    static unsigned char noMusic[16] = {};
    if (!FindProgramResource(106, "Music")) fileCache.Add("106.Music", int(sizeof noMusic), noMusic, false);
    tickMs = kTickPeriodMs;
    gameSpeed = 1.0f;
    projectionMatrix.PerspectiveFovLH(kPi / 4.0f, 640.0f / 480.0f, 1.0f, 1500.0f);
    const bool loaded = GameState::LoadGameData() != 0;
    appActive = 1;
    return loaded;
}

void CloseWholeGame(BuiltData& data, const std::string& configFolder) {
    // The game data is released while the Data folder is still open, and only if that folder was
    // opened.
    if (data.ready) GameState::ReleaseGameData();
    data.Close();
    // With an error code, a failed removal does not throw out of the suite's teardown.
    std::error_code ec;
    if (!configFolder.empty()) std::filesystem::remove_all(configFolder, ec);
}

std::vector<uint32_t> DrawGameplayFrames(int count, float frameMs) {
    std::vector<uint32_t> pixels;
    for (int i = 0; i < count; ++i) {
        auto lock = LockSimulationForFrame();
        frameTimeMs = frameMs;
        // The whole-number copy drops the fraction: 16.7 becomes 16.
        frameDeltaMs = unsigned(frameMs);
        ClearTarget(Color(0, 0, 0, 255));
        ClearDepth(1.0f);
        BeginScene();
        gameplayState.Render();
        EndScene();
        if (i == count - 1) pixels = ReadBackBuffer(d3dDevice);
    }
    return pixels;
}

}  // namespace test_support
