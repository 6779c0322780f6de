// What the end-to-end test and the frame benchmark measure the real program by: a
// process's resident size, and the shipped level that fills the most map cells (the
// heaviest level a player can reach). Plain functions of files; any thread.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// One level file of the built Data folder: its file name ("last.lev") and its text.
struct ShippedLevel {
    std::string file;
    std::string text;
};

// The resident size of process `pid` in MB (VmRSS of /proc/<pid>/status); 0 when the
// process or the line is not there.
double ResidentMb(int pid);

// Every "*.lev" file of <dataDir>/levels in name order; empty when the folder is missing.
std::vector<ShippedLevel> ReadShippedLevels(const std::string& dataDir);

// The map cells a level text uses: every character after "map=" other than '.' and the
// line ends; 0 without a map.
int MapCellsInUse(const std::string& text);

// The shipped level with the most map cells in use (the first in name order on a tie);
// null when there is none. Points into `levels`.
const ShippedLevel* DensestShippedLevel(const std::vector<ShippedLevel>& levels);

}  // namespace test_support
