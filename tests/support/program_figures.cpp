/*
 * Measures a process's resident memory through /proc, and finds the level file with the fullest
 * map. ReadShippedLevels loads the texts, and DensestShippedLevel compares them by MapCellsInUse.
 * Its result points into the caller's vector, so it lasts only while that vector is left
 * unchanged.
 */
#include "tests/support/program_figures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace test_support {

double ResidentMb(int pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", pid);
    std::FILE* f = std::fopen(path, "r");
    if (!f) return 0.0;
    char line[256];
    // Stays 0 when the status has no VmRSS line; 204800 kB would give 200.0.
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return double(kb) / 1024.0;
}

std::vector<ShippedLevel> ReadShippedLevels(const std::string& dataDir) {
    std::vector<ShippedLevel> levels;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir + "/levels", ec)) {
        if (entry.path().extension() != ".lev") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        if (!in) continue;
        levels.push_back({entry.path().filename().string(),
                          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    // The folder lists its files in no set order; the game takes them by name.
    std::sort(levels.begin(), levels.end(),
              [](const ShippedLevel& a, const ShippedLevel& b) { return a.file < b.file; });
    return levels;
}

int MapCellsInUse(const std::string& text) {
    const size_t map = text.find("map=");
    if (map == std::string::npos) return 0;
    int count = 0;
    // Counts to the end of the text, not just of a line: "map=#.", a line break and ".#" give 2.
    for (size_t i = map + 4; i < text.size(); ++i) count += text[i] != '.' && text[i] != '\r' && text[i] != '\n';
    return count;
}

const ShippedLevel* DensestShippedLevel(const std::vector<ShippedLevel>& levels) {
    const ShippedLevel* best = nullptr;
    int bestCount = 0;
    for (const ShippedLevel& level : levels) {
        const int count = MapCellsInUse(level.text);
        // A tie keeps the earlier level, and null is returned when no level has a cell in use.
        if (count > bestCount) {
            bestCount = count;
            best = &level;
        }
    }
    return best;
}

}  // namespace test_support
