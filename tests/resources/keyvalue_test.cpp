/*
 * Pins how text values are found and parsed in CRLF key=value text. Each test passes literal text
 * and a key to a lookup function, then compares the result with a hand-worked expectation, mostly
 * from tables whose failing row is named by a trace. Absent keys yield zero or an empty string,
 * and the tests fix that as firmly as the successful lookups.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/resources/keyvalue.h"

namespace {

TEST(KeyValue, TextValueTakesTheFirstSubstringMatch) {
    // The search is for a plain substring, so "name=" hits inside "levelname=" and yields "a", not
    // "b".
    const char* text = "levelname=a\r\nname=b\r\nlast=end\r";
    char buffer[64];
    EXPECT_STREQ(GetTextValue(buffer, text, "name="), "a");
    EXPECT_STREQ(GetTextValue(buffer, text, "last="), "end");  // ends at the final CR
    EXPECT_EQ(GetTextValue(buffer, text, "missing="), nullptr);
    // The failed lookup empties the buffer, which still held "end" from the call before.
    EXPECT_STREQ(buffer, "");
    // A value without any CR ends at the text's end; a long one is cut to the buffer.
    char small[4];
    EXPECT_STREQ(GetTextValue(small, "k=abcdef", "k="), "abc");
    EXPECT_STREQ(GetTextValue(buffer, "k=", "k="), "");
}

TEST(KeyValue, IntegersAndFloats) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
    };
    // Integers truncate toward zero (2.9 to 2, -1.5 to -1) and saturate at the int limits. An
    // exponent needs digits, so "3e" is 3, while ".5e1x" is 0.5 * 10 = 5.
    const Case cases[] = {
        {"v=2.9\r\n", 2, 2.9f},
        {"v=-1.5\r\n", -1, -1.5f},
        {"v=7abc\r\n", 7, 7.0f},
        {"v=\r\n", 0, 0.0f},
        {"other=5\r\n", 0, 0.0f},
        {"v=  42\r\n", 42, 42.0f},
        {"v=1e12\r\n", INT_MAX, 1e12f},
        {"v=-1e12\r\n", INT_MIN, -1e12f},
        {"v=abc\r\n", 0, 0.0f},
        {"v=0x1A\r\n", 0, 0.0f},  // decimal only: the x ends the number
        {"v=inf\r\n", 0, 0.0f},
        {"v=-infinity\r\n", 0, 0.0f},
        {"v=nan\r\n", 0, 0.0f},
        {"v=.5e1x\r\n", 5, 5.0f},
        {"v=3e\r\n", 3, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetIntValue(c.text, "v="), c.asInt);
        EXPECT_FLOAT_EQ(GetFloatValue(c.text, "v="), c.asFloat);
    }
    EXPECT_EQ(GetIntValue("v=nan\r\n", "v="), 0);
}

TEST(KeyValue, Vectors) {
    struct Case {
        const char* text;
        float x, y, z;
    };
    // A component counts only if its own delimiter follows: a comma after x and y, a closing
    // bracket after z. So "(1,2)" loses its y, and a missing bracket loses only z.
    const Case cases[] = {
        {"sun=(1.5,-2,30)\r\n", 1.5f, -2.0f, 30.0f},
        {"sun=( 1 , 2 , 3 )\r\n", 1.0f, 2.0f, 3.0f},
        {"sun=(1,2)\r\n", 1.0f, 0.0f, 0.0f},
        {"sun=(nan,1,inf)\r\n", 0.0f, 1.0f, 0.0f},
        {"sun=(1,2,3\r\n", 1.0f, 2.0f, 0.0f},
        {"sun=\r\n", 0.0f, 0.0f, 0.0f},
        {"moon=(1,2,3)\r\n", 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Vector3 v = GetVectorValue(c.text, "sun=");
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
        EXPECT_FLOAT_EQ(v.z, c.z);
    }
}

TEST(KeyValue, BlocksEndAtTheFirstBlankLine) {
    const char* text = "intro=line one\r\nline two\r\n\r\nnext=x\r\n";
    char buffer[128];
    GetTextBlock(buffer, text, "intro=");
    EXPECT_STREQ(buffer, "line one\r\nline two");
    GetTextBlock(buffer, text, "absent=");
    EXPECT_STREQ(buffer, "");
    // Without a blank line the block runs to the text's end, and never past the buffer.
    GetTextBlock(buffer, "b=tail\r\nmore", "b=");
    EXPECT_STREQ(buffer, "tail\r\nmore");
    char small[5];
    GetTextBlock(small, text, "intro=");
    EXPECT_STREQ(small, "line");
}

TEST(KeyValue, LevelTips) {
    const char* tips =
        "[pack0]\r\n[level1]\r\ntip1=first\r\n\r\ntip11=eleventh\r\n\r\n"
        "[level10]\r\ntip1=tenth level\r\n\r\n"
        "[pack1]\r\n[level2]\r\ntip2=pack one\r\ntwo lines\r\n\r\n";
    // Arguments count from zero, but level and tip tags count from one: {1, 1, 1} looks for
    // [pack1], [level2] and then tip2=.
    struct Case {
        int pack, level, tip;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 0, "first"},
        {0, 0, 10, "eleventh"},          // tip11= is not taken for tip1=
        {0, 9, 0, "tenth level"},        // [level10] is not found as [level1]
        {1, 1, 1, "pack one\r\ntwo lines"},
        {0, 1, 1, "pack one\r\ntwo lines"},  // searches run on into later sections
        {2, 0, 0, ""},
        {1, 5, 0, ""},
        {1, 1, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pack << " " << c.level << " " << c.tip);
        char out[256];
        // The old content shows that a tip not found leaves an empty string, not the previous
        // text.
        std::strcpy(out, "stale");
        GetLevelTip(out, tips, c.pack, c.level, c.tip);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(KeyValue, UpperCasing) {
    // Bytes 0xE0 to 0xFF drop by 0x20, as ASCII letters do; 0xB8 and 0xC0 stay.
    char s[] = "levels\\forest-01.lev \xE0\xEF\xFF\xB8\xC0";
    ToUpperInPlace(s);
    EXPECT_STREQ(s, "LEVELS\\FOREST-01.LEV \xC0\xCF\xDF\xB8\xC0");
}

}  // namespace
