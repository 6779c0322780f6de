// Where a test finds the build it runs beside.
#pragma once

#include <string>

namespace test_support {

// The Data folder of this build: RG_DATA_DIR, else RG_BUILD_DIR/Data, else ./Data.
std::string DataDir();

// The build folder (RG_BUILD_DIR), else fallback.
std::string BuildDir(const std::string& fallback = ".");

}  // namespace test_support
