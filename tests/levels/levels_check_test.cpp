// Every shipped level, the menu's background level and the fallback level pass the level
// check: the game's own checks take the text, the loader builds it without objects
// overlapping, and the hero start reaches the exit and every monster. Each refusal of the
// check has a small level of its own that it names by line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/levels/level_check.h"
#include "tests/support/paths.h"
#include "tools/replay/replay_run.h"

namespace fs = std::filesystem;

namespace {

// The folder holding data/texts comes from RG_SOURCE_DIR; without that variable paths are taken
// from the working directory, so the tests must then be run from the root of the source tree.
std::string SourceDir() {
    const char* dir = std::getenv("RG_SOURCE_DIR");
    return dir ? dir : ".";
}

// Reads a level text from the source tree and gives it the CR LF line ends that CheckLevel takes.
// The files of the levels folder are passed to CheckLevel as read, without this step.
std::vector<unsigned char> ReadSourceText(const std::string& path) {
    std::vector<unsigned char> bytes;
    replay::ReadFileBytes(path, &bytes);
    return level_check::ShippedText(std::string(bytes.begin(), bytes.end()));
}

// The game is opened once for the whole suite and shared by its tests through the static members.
// If opening fails, the reason is kept and SetUp skips each test with it, so a machine without the
// Data folder reports skips, not failures.
class LevelCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        opened = replay::OpenGame(test_support::DataDir(), &error);
        if (!opened) skipReason = error;
    }
    static void TearDownTestSuite() {
        // CloseGame is paired only with an OpenGame that succeeded.
        if (opened) replay::CloseGame();
        opened = false;
    }
    void SetUp() override {
        if (!opened) GTEST_SKIP() << skipReason;
    }
    static bool opened;
    static std::string skipReason;
};
bool LevelCheck::opened = false;
std::string LevelCheck::skipReason;

TEST_F(LevelCheck, EveryShippedLevelPasses) {
    const fs::path levels = fs::path(test_support::DataDir()) / "levels";
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(levels))
        if (entry.path().extension() == ".lev") files.push_back(entry.path());
    // A directory iterator gives files in no set order; sorting keeps the order of the checks and
    // their messages the same from run to run.
    std::sort(files.begin(), files.end());
    // Without a least count, an empty folder would pass, since the loop below would check nothing.
    ASSERT_GE(files.size(), 8u) << "the shipped levels are missing from " << levels;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(replay::ReadFileBytes(file.string(), &bytes));
        const auto problems = level_check::CheckLevel(bytes, file.stem().string(), false);
        EXPECT_TRUE(problems.empty()) << level_check::Describe(file.string(), problems);
    }
}

// The width and height in a baseline JPEG's frame header, or false.
bool JpegSize(const std::vector<unsigned char>& b, int* w, int* h) {
    // The walk starts at 2, behind the start-of-image marker. A segment is FF, a marker byte, then
    // a big-endian length that counts its own two bytes but not the marker, hence the step of 2 +
    // length. The bound keeps b[i + 8], the last byte read, inside the data.
    for (size_t i = 2; i + 8 < b.size();) {
        if (b[i] != 0xFF) return false;
        const unsigned char marker = b[i + 1];
        const size_t length = size_t(b[i + 2]) << 8 | b[i + 3];
        // C0 is a baseline frame and C2 a progressive one; both hold a precision byte at i + 4,
        // then height before width. Height bytes 01 00 give 1 << 8 | 0 = 256.
        if (marker == 0xC0 || marker == 0xC2) {
            *h = b[i + 5] << 8 | b[i + 6];
            *w = b[i + 7] << 8 | b[i + 8];
            return true;
        }
        i += 2 + length;
    }
    return false;
}

TEST_F(LevelCheck, EveryShippedLevelHasItsOwnPreview) {
    const fs::path levels = fs::path(test_support::DataDir()) / "levels";
    std::vector<std::vector<unsigned char>> seen;
    for (auto& entry : fs::directory_iterator(levels)) {
        if (entry.path().extension() != ".lev") continue;
        fs::path picture = entry.path();
        picture.replace_extension(".jpg");
        SCOPED_TRACE(picture.string());
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(replay::ReadFileBytes(picture.string(), &bytes));
        int w = 0, h = 0;
        ASSERT_TRUE(JpegSize(bytes, &w, &h));
        EXPECT_EQ(w, 256);
        EXPECT_EQ(h, 256);
        // Whole files are compared, so only byte-identical pictures count as shared; the same
        // image saved twice with different bytes passes.
        for (const auto& other : seen) EXPECT_NE(other, bytes) << "two levels share one picture";
        seen.push_back(bytes);
    }
}

TEST_F(LevelCheck, TheFallbackAndTheMenuLevelPass) {
    const std::string texts = SourceDir() + "/data/texts/";
    const auto fallback = level_check::CheckLevel(ReadSourceText(texts + "level1.txt"), "level1", false);
    EXPECT_TRUE(fallback.empty()) << level_check::Describe("level1.txt", fallback);
    const auto menu = level_check::CheckLevel(ReadSourceText(texts + "menulevel.txt"), "menulevel", true);
    EXPECT_TRUE(menu.empty()) << level_check::Describe("menulevel.txt", menu);
}

// A 12 x 12 level around the rows given, each padded to 10 cells inside a brick border.
std::vector<unsigned char> Fixture(std::vector<std::string> rows, const char* header = "sun=(0.3,0.3,-1.0)\n") {
    std::string text = std::string("levelid=fixture\n") + header + "map=\n";
    rows.resize(10);
    text += std::string(12, 'W') + "\n";
    for (std::string r : rows) {
        r.resize(10, '.');
        text += "W" + r + "W\n";
    }
    text += std::string(12, 'W') + "\n\n";
    return level_check::ShippedText(text);
}

TEST_F(LevelCheck, EachRefusalIsNamedByLineAndColumn) {
    // One byte, so it takes one map column. It is kept as a string of its own because a hex escape
    // runs on over following hex digits: an E written straight after it would become part of the
    // number.
    const std::string hero = "\xC3";  // the hero start
    struct Case {
        const char* name;
        std::vector<unsigned char> level;
        int line, column;
        const char* words;
    };
    std::vector<unsigned char> shortLine = Fixture({".." + hero, "", "......E"});
    // Cut one byte out of the fourth map line (line 7 of the file): the map breaks its shape.
    {
        std::string s(shortLine.begin(), shortLine.end());
        size_t at = 0;
        for (int line = 1; line < 7; ++line) at = s.find('\n', at) + 1;
        s.erase(at + 3, 1);
        shortLine.assign(s.begin(), s.end());
    }
    const std::vector<Case> cases = {
        {"no sun", Fixture({".." + hero, "", "......E"}, "music=2\n"), 3, 1, "sun="},
        {"a short map line", shortLine, 7, 12, "shorter"},
        {"a tree under a box", Fixture({".." + hero, "", "....#", "....T", "......E"}), 8, 6, "overlaps the object '#'"},
        {"a monster on a wall", Fixture({".." + hero, "", "....MW", "....1W", "......E"}), 7, 6,
         "the monster stands on the object 'W'"},
        {"a walled-in hero", Fixture({"WWWW", "W" + hero + ".W", "W..W", "WWWW", "......E"}), 6, 3,
         "the hero start is walled in"},
        {"a walled-in exit",
         Fixture({".." + hero, "", "", "....WWWWWW", "....WE...", "....W", "....W", "....W", "....WWWWWW"}), 9, 7,
         "no way leads from the hero start to this exit"},
        {"a walled-in monster",
         Fixture({".." + hero, "", "..E", "", "", "", "......WWWW", "......WM..", "......W1..", "......W..."}), 12, 9,
         "no way leads from the hero start to this monster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problems = level_check::CheckLevel(c.level, "fixture", false);
        const std::string text = level_check::Describe("fixture.lev", problems);
        ASSERT_FALSE(problems.empty());
        bool found = false;
        // One problem with the right place and words is enough. Others may stand beside it, as one
        // mistake in a map can lead to several; the full list is printed when no problem matches.
        for (const auto& p : problems)
            if (p.line == c.line && p.column == c.column && p.what.find(c.words) != std::string::npos) found = true;
        EXPECT_TRUE(found) << text;
    }
}

}  // namespace
