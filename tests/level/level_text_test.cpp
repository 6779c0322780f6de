// Reading level texts within their bytes: the map's place and width, its lines and ends,
// the sun, the hero start, and every refusal of CheckLevelText.
#include <gtest/gtest.h>

#include <string>

#include "core/math/random.h"
#include "world/level/level_text.h"

namespace {

// Feeds hand-written texts to the level text functions without a file or a loaded level. Both
// helpers put the terminating zero over the last byte, so a text should end in a byte it can
// spare.
class LevelTextTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitMathTables(); }

    // The text as a file read through the cache: its last byte (the final LF) is the zero.
    static bool Check(std::string text, bool heroStartNeeded = true) {
        // The text is a copy, so the caller's string keeps its last byte and can be checked again.
        // An empty text is passed on as it is, because back() needs at least one character.
        if (!text.empty()) text.back() = 0;
        return CheckLevelText(text.data(), int(text.size()), heroStartNeeded);
    }
    // Writes the zero into the caller's own string, which must not be empty. A failed search is
    // reported but does not stop the test, and the map is then returned as it stands.
    static LevelMap MapOf(std::string& text) {
        text.back() = 0;
        LevelMap map;
        EXPECT_TRUE(FindLevelMap(text.data(), &map));
        return map;
    }
};

const std::string kSun = "sun=(0.4,0.3,-1)\r\n";
// Four columns and four lines with the hero start, byte 0xC3, at (1, 1). In a map this wide that
// is the one cell whose block to the right and below stays off the outer ring.
const std::string kMap4 = "map=\r\n....\r\n.\xC3..\r\n....\r\n....\r\n";

TEST_F(LevelTextTest, RefusedAndAcceptedTexts) {
    struct Case {
        const char* name;
        std::string text;
        bool pack, menu;  // accepted as a pack level, as the menu's level
    };
    // Most rows spoil one thing in a well formed text. Width 128 is refused for a pack because its
    // single line has no hero start, while 129 is too wide for either use. The squares of 1e38 do
    // not fit a float, so that sun has no usable length. The ring is measured by the width: in the
    // map of five columns and three lines, a start at (1, 2) is accepted although it is on the
    // last line. The "bitmap=" row shows that the key is found inside a longer word.
    const Case cases[] = {
        {"well formed", kSun + kMap4, true, true},
        {"no map key", kSun, false, false},
        {"no sun key", kMap4, false, false},
        {"sun on the horizon", "sun=(1,0.5,0.0000001)\r\n" + kMap4, false, false},
        {"sun of zero length", "sun=(0,0,0)\r\n" + kMap4, false, false},
        {"sun without parentheses", "sun=0.4,0.3,-1\r\n" + kMap4, false, false},
        {"sun straight down", "sun=(0,0,-1)\r\n" + kMap4, true, true},
        {"sun of huge numbers", "sun=(1e38,1e38,1e38)\r\n" + kMap4, false, false},
        {"width 0", kSun + "map=\r\n\r\n....\r\n", false, false},
        {"width 128", kSun + "map=\r\n" + std::string(128, '.') + "\r\n", false, true},
        {"width 129", kSun + "map=\r\n" + std::string(129, '.') + "\r\n", false, false},
        {"no CR after the map's start", kSun + "map=\r\n....", false, false},
        {"a short line", kSun + "map=\r\n....\r\n.\xC3.\r\n....\r\n", false, false},
        {"a long line", kSun + "map=\r\n....\r\n.\xC3...\r\n....\r\n", false, false},
        {"a line without LF", kSun + "map=\r\n....\r\n.\xC3..\r....\r\n", false, false},
        {"an LF inside a line", kSun + "map=\r\n....\r\n.\xC3\n.\r\n....\r\n", false, false},
        {"the last line cut short", kSun + "map=\r\n....\r\n.\xC3..\r\n....\r\n..", false, false},
        {"ended by an empty line", kSun + "map=\r\n....\r\n.\xC3..\r\n\r\nxyzzy\r\n", true, true},
        {"ended by the text's end", kSun + "map=\r\n....\r\n.\xC3..\r\n", true, true},
        {"the map key last", kSun + "map=", false, false},
        {"hero start on the ring", kSun + "map=\r\n\xC3...\r\n....\r\n....\r\n....\r\n", false, true},
        {"hero block touching the ring", kSun + "map=\r\n....\r\n..\xC3.\r\n....\r\n....\r\n", false, true},
        {"hero start on the last line", kSun + "map=\r\n.....\r\n.....\r\n.\xC3...\r\n", true, true},
        {"no hero start", kSun + "map=\r\n....\r\n....\r\n", false, true},
        {"map key inside another key", kSun + "bitmap=\r\n....\r\n.\xC3..\r\n....\r\n....\r\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same text is judged twice, and the flag for the hero start is the one difference
        // between a pack level and the menu's.
        EXPECT_EQ(Check(c.text, true), c.pack);
        EXPECT_EQ(Check(c.text, false), c.menu);
    }
}

TEST_F(LevelTextTest, TheTerminatingZeroBoundsEveryRead) {
    std::string text = kSun + kMap4;
    // The same text passes once its final LF is replaced by a zero, so the refusal is due to the
    // missing terminator.
    EXPECT_FALSE(CheckLevelText(text.data(), int(text.size()), true));  // its last byte is no zero
    EXPECT_FALSE(CheckLevelText(text.data(), 0, true));
    EXPECT_FALSE(CheckLevelText(nullptr, 10, true));
    // A zero inside the text ends it there: the map after it is not read.
    std::string cut = kSun + "map=\r\n....\r\n" + std::string(1, '\0') + "\xC3..\r\n";
    EXPECT_FALSE(CheckLevelText(cut.data(), int(cut.size()), true));
}

TEST_F(LevelTextTest, MapLinesColumnsAndTheDotsAroundThem) {
    // The first line sets the width, 3, and the empty line ends the map after two lines.
    std::string text = kSun + "map=\r\nab.\r\n.c.\r\n\r\n";
    LevelMap map = MapOf(text);
    EXPECT_EQ(map.size, 3);
    EXPECT_EQ(map.lines, 2);
    EXPECT_EQ(map.At(0, 0), 'a');
    EXPECT_EQ(map.At(1, 0), 'b');
    EXPECT_EQ(map.At(1, 1), 'c');
    // Points left, right, above and below the map read as dots. (0, 2) lies within the 3 by 3
    // square but past the last line, so a map with fewer lines than columns is filled up with
    // dots.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, -1}, std::pair{0, 2}, std::pair{2, 5}})
        EXPECT_EQ(map.At(x, y), '.') << x << "," << y;

    // Bytes are unsigned: a Cyrillic character reads as its code page 1251 value.
    std::string cyrillic = kSun + "map=\r\n\xC1\xFF\r\n..\r\n";
    LevelMap m = MapOf(cyrillic);
    // Read as a signed char, 0xC1 would be -63 and 0xFF would be -1, and neither comparison would
    // hold.
    EXPECT_EQ(m.At(0, 0), 0xC1);
    EXPECT_EQ(m.At(1, 0), 0xFF);
}

TEST_F(LevelTextTest, SunIsNormalised) {
    // The length is 5, so (3, 0, -4) becomes (0.6, 0, -0.8); the tolerance leaves room for
    // rounding.
    std::string text = "sun=(3,0,-4)\r\n";
    text.back() = 0;
    Vector3 sun;
    ASSERT_TRUE(ReadSunDirection(text.data(), &sun));
    EXPECT_NEAR(sun.x, 0.6f, 1e-4f);
    EXPECT_NEAR(sun.z, -0.8f, 1e-4f);
}

TEST_F(LevelTextTest, TheLastHeroStartInsideTheRingStands) {
    // The starts are at (1, 1), (3, 3) and (0, 5). The last is in column 0, on the ring, and is
    // passed over; of the other two the later wins. In six columns, 3 is also the largest
    // coordinate whose block, cells 3 and 4, stays off the ring.
    std::string text = kSun + "map=\r\n......\r\n.\xC3....\r\n......\r\n...\xC3..\r\n......\r\n\xC3.....\r\n";
    LevelMap map = MapOf(text);
    int x = -1, y = -1;
    ASSERT_TRUE(FindHeroStart(map, &x, &y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);
}

}  // namespace
