// A test suite's hold on the built Data folder: the working directory moved into it (the
// game reads its files by relative name), a device made, and the game's five archives
// loaded into the file cache. Open in SetUpTestSuite, Close in TearDownTestSuite.
#pragma once

#include <string>

#include "platform/d3d8/d3d8.h"

namespace test_support {

struct BuiltData {
    std::string dataDir;      // the Data folder looked in (DataDir())
    std::string previousDir;  // the working directory before Open; empty until moved
    bool ready = false;       // everything opened

    // False, with ready false, when `marker` is not in the Data folder or the device
    // cannot be made. The OpenGL backend first opens the test window as the main window
    // at 640 x 480 in 32-bit colour (false without a display); the null backend starts
    // from its default settings.
    bool Open(const char* marker, D3D8Backend backend);
    // Empties the asset caches, releases the device and the cached files, and moves back
    // to the previous working directory.
    void Close();
};

}  // namespace test_support
