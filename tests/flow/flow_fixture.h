// The whole game's start-up loader run once on the null device over the built Data folder,
// shared by the loader, logo and menu suites; and running the loader again in a child
// process over a Data folder of the test's own making.
#pragma once

#include <string>

#include "platform/d3d8/d3d8.h"

namespace flow_test {

// Moves into dataDir, makes the device on the backend at 640 x 480 and runs LoadGameData.
// False when the folder has no "textures.dat" or the device cannot be made.
bool LoadGameOnce(const std::string& dataDir, D3D8Backend backend);
// ReleaseGameData, the caches emptied, the device released, back to the previous folder.
void ReleaseGame();
// The game over the built Data folder, loaded the first time it is asked for (with the test
// window for OpenGL) and released when the program ends; false when it cannot be loaded.
// Only the first call's backend counts.
bool LoadedGame(D3D8Backend backend);

// A frame's clocks as the shell sets them.
void SetFrameTime(unsigned ms);

// A Data folder in /tmp whose archives, sounds and pictures link to the built ones and whose
// "levels" folder is a copy of the built one; removed with its contents by the destructor.
struct TempData {
    TempData();
    ~TempData();
    std::string dir;
    // Writes a file under dir (subfolders must exist).
    void Write(const std::string& name, const std::string& bytes) const;
};

// The built Data folder, or empty with the test skipped when it is not there.
std::string BuiltDataOrSkip();

}  // namespace flow_test
