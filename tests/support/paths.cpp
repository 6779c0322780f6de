/*
 * Reads the environment on each call. A variable set to nothing still counts as set, so an empty
 * RG_BUILD_DIR alone gives "/Data".
 */
#include "tests/support/paths.h"

#include <cstdlib>

namespace test_support {

std::string DataDir() {
    if (const char* d = std::getenv("RG_DATA_DIR")) return d;
    if (const char* b = std::getenv("RG_BUILD_DIR")) return std::string(b) + "/Data";
    return "Data";
}

std::string BuildDir(const std::string& fallback) {
    const char* b = std::getenv("RG_BUILD_DIR");
    return b ? std::string(b) : fallback;
}

}  // namespace test_support
