// The whole game's start-up for suites that play levels through the real game (the built
// Data, the real content loader, menus and request service): silent, with its settings in
// a fresh temporary folder. Main thread; the suite's SetUpTestSuite and TearDownTestSuite.
// Links only into tests that link every module (the loader lives in the game flow).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/built_data.h"

namespace test_support {

// The whole game loaded on a backend, silent (no audio driver), with XDG_CONFIG_HOME set
// to a fresh temporary folder (configFolder): the Data folder opened, the maths tables
// made, the content loader run, the application active. A build without content has no
// music module: sound is off, so a stand-in is cached. False when the Data folder (or, for
// OpenGL, a display) is missing or the loader fails.
bool OpenWholeGame(BuiltData& data, D3D8Backend backend, std::string* configFolder);
// Releases what OpenWholeGame loaded, closes the Data folder and removes configFolder.
void CloseWholeGame(BuiltData& data, const std::string& configFolder);

// `count` frames of the gameplay mode's Render, each of frameMs under the simulation lock on a
// black, cleared target; the last one read back (empty when it cannot be read).
std::vector<uint32_t> DrawGameplayFrames(int count, float frameMs);

}  // namespace test_support
