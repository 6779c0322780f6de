// Font metrics, text layout, widths and word wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/render/quads.h"

#include "tests/ui/ui_fixture.h"

namespace {

TEST(FontMetrics, ParsesAdvancesAndRejectsBadFiles) {
    // Starts at a value no good file gives, so a parser that never sets it is noticed.
    int n = -1;
    float advance[256];
    uint8_t cell[256];
    std::vector<unsigned char> f = FontDat(16, 16);
    // A font.dat image holds a four-byte cell count, then 256 widths from offset 4 and 256 cell
    // numbers from offset 260.
    f[4 + 'i'] = 6;
    f[260 + 'i'] = 200;
    ASSERT_TRUE(ParseFontMetrics(f.data(), f.size(), n, advance, cell));
    EXPECT_EQ(n, 16);
    EXPECT_FLOAT_EQ(advance['A'], 0.825f);  // 16 x 1.65 / 32
    // The divisor is the cell's size in texels, 512 / 16 = 32, so a width of 6 gives 6 x 1.65 / 32
    // = 0.309.
    EXPECT_FLOAT_EQ(advance['i'], 6 * 1.65f / 32);
    EXPECT_EQ(cell['i'], 200);

    struct Case { const char* what; std::vector<unsigned char> bytes; bool ok; int n; };
    std::vector<unsigned char> shortFile = FontDat(16, 16);
    shortFile.pop_back();
    // The limits follow from the 512-texel row: 512 cells leave one texel each and pass, while 513
    // leave 512 / 513, which is 0 in whole numbers.
    const Case cases[] = {
        {"one byte short", shortFile, false, 0},
        {"empty", {}, false, 0},
        {"no cells", FontDat(0, 16), false, 0},
        {"negative cells", FontDat(-4, 16), false, 0},
        {"cells smaller than a texel", FontDat(513, 16), false, 0},
        {"one texel per cell", FontDat(512, 16), true, 512},
        {"one cell", FontDat(1, 16), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int got = -1;
        EXPECT_EQ(ParseFontMetrics(c.bytes.data(), c.bytes.size(), got, advance, cell), c.ok);
        EXPECT_EQ(got, c.ok ? c.n : -1);  // untouched on failure
    }
}

// The numbers expected in these tests rest on UiTest's made-up font: a byte advances half the text
// size, 'W' the full size and a space a quarter.
class TextTest : public UiTest {};

class LoadFontTest : public UiTest {
protected:
    // Puts in the cache the three files LoadFont's tests need. Both pictures are TGA bytes, even
    // the one named .jpg.
    void AddFontFiles(const std::vector<unsigned char>& dat) {
        AddCachedFile("font.tga", Tga(8, 8, [](int, int) { return 0xFFFFFFFFu; }));
        AddCachedFile("font.dat", dat);
        AddCachedFile("podsvet.jpg", Tga(4, 4, [](int, int) { return 0xFFFFFFFFu; }));
    }
};

TEST_F(LoadFontTest, LoadsTheMetricsAndDropsTheFile) {
    std::vector<unsigned char> dat = FontDat(8, 10);
    dat[260 + 'Q'] = 63;
    AddFontFiles(dat);
    // The text colour, frame colour and cursor get odd values first, so the checks at the end
    // prove that LoadFont resets them.
    SetUiTextColor(1, 2, 3, 4);
    frameColor = Color(0, 0, 0, 0);
    textCursorX = 5;
    ASSERT_TRUE(LoadFont());
    EXPECT_EQ(fontCellsPerRow, 8);
    // Eight cells per row make a cell 512 / 8 = 64 texels, so the divisor is 64 here and not 32.
    EXPECT_FLOAT_EQ(glyphAdvance['A'], 10 * 1.65f / 64);
    EXPECT_EQ(glyphCell['Q'], 63);
    ASSERT_NE(fontTexture, nullptr);
    EXPECT_STREQ(fontTexture->name, "font.tga");
    EXPECT_TRUE(fontTexture->alphaTest);
    ASSERT_NE(glowTexture, nullptr);
    EXPECT_STREQ(glowTexture->name, "podsvet.jpg");
    EXPECT_EQ(fileCache.Find("font.dat"), nullptr);  // parsed, then released
    EXPECT_EQ(uiQuadVertices[3].diffuse.value, 0xFFFFFFFFu);
    EXPECT_EQ(frameColor.value, Color(30, 0, 0, 180).value);
    EXPECT_EQ(textCursorX, 0.0f);
}

TEST_F(LoadFontTest, AnUnusableMetricsFileStopsTheProgram) {
    setenv("RG_TEST", "1", 1);  // message boxes print instead of waiting
    // In this style the test binary is started again for each death test, so the child does not
    // inherit threads already running here.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    std::vector<unsigned char> shortFile = FontDat(16, 16);
    // 300 bytes cover the count, all 256 widths and just 40 of the cell numbers, so the file
    // breaks off inside its last table.
    shortFile.resize(300);
    const std::vector<unsigned char> bad[] = {FontDat(0, 16), FontDat(1000, 16), shortFile};
    for (const std::vector<unsigned char>& dat : bad) {
        // The files are added inside the statement, so they go into the child's cache and each bad
        // file starts from a cache without the previous one.
        EXPECT_EXIT(
            {
                AddFontFiles(dat);
                LoadFont();
            },
            testing::ExitedWithCode(1), "Can't load font.dat");
    }
}

TEST_F(TextTest, LeftTextAdvancesAndBreaksLines) {
    // CR LF takes the pen back to x = 10 and down by 1.4 sizes: 20 - 11.2 = 8.8. Neither byte
    // draws a quad, so five bytes give three.
    DrawUiText(10, 20, 8, "AW\r\nC");
    ASSERT_EQ(Quads().size(), 3u);
    struct Expect { float x, y; };
    const Expect at[] = {{10, 20}, {14, 20}, {10, 20 - 1.4f * 8}};  // A advances 0.5 x 8
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Vector3 c = Centre(Quads()[static_cast<size_t>(i)]);
        EXPECT_FLOAT_EQ(c.x, at[i].x);
        EXPECT_FLOAT_EQ(c.y, at[i].y);
        EXPECT_FLOAT_EQ(c.z, 45);
    }
    // The quad is 2 s wide and 1.6 s high; its window is 0.9 of a cell from a tenth
    // of a cell left of the cell ('A' = 65: column 1, row 4 of 16).
    const RecordedQuad& a = Quads()[0];
    // Vertex 0 is the top left corner and 3 the bottom right, with y growing upwards. Around the
    // centre (10, 20) at size 8 the half width is 8 and the half height 6.4.
    EXPECT_FLOAT_EQ(a.v[0].position.x, 2);
    EXPECT_FLOAT_EQ(a.v[3].position.x, 18);
    EXPECT_FLOAT_EQ(a.v[0].position.y, 26.4f);
    EXPECT_FLOAT_EQ(a.v[3].position.y, 13.6f);
    const float k = 1.0f / 16;
    // With k = 0.0625 the window runs from 0.05625 to 0.1125 across, so it starts slightly inside
    // the neighbouring column.
    EXPECT_FLOAT_EQ(a.v[0].uv.x, k - 0.1f * k);
    EXPECT_FLOAT_EQ(a.v[0].uv.y, 4 * k);
    EXPECT_FLOAT_EQ(a.v[1].uv.x, k - 0.1f * k + 0.9f * k);
    EXPECT_FLOAT_EQ(a.v[3].uv.y, 5 * k);
    EXPECT_EQ(a.v[0].diffuse.value, 0xFFFFFFFFu);
    EXPECT_EQ(a.texture, fontTexture);
}

TEST_F(TextTest, CentredLinesCentreByTheirOwnWidth) {
    SetUiTextColor(10, 20, 30, 40);
    DrawUiTextCentered(0, 0, 10, "AAAA\r\nW");
    ASSERT_EQ(Quads().size(), 5u);
    // Line 1 is 20 wide: the pen starts at -10 + 5 and the glyphs sit at -5, 0, 5, 10.
    EXPECT_FLOAT_EQ(Centre(Quads()[0]).x, -5);
    EXPECT_FLOAT_EQ(Centre(Quads()[3]).x, 10);
    // Line 2 is 10 wide: its one glyph at 0, one line down.
    EXPECT_FLOAT_EQ(Centre(Quads()[4]).x, 0);
    // One line down is 1.4 x 10 = 14, the same step as for left-aligned text.
    EXPECT_FLOAT_EQ(Centre(Quads()[4]).y, -14);
    EXPECT_EQ(Quads()[4].v[2].diffuse.value, Color(10, 20, 30, 40).value);
}

TEST_F(TextTest, ACarriageReturnAtTheEndEndsTheText) {
    // The buffer ends right after the CR: nothing past it may be read.
    char* text = static_cast<char*>(std::malloc(3));
    // The three bytes are 'A', CR and the terminator, filling the heap block exactly, so a memory
    // checker can catch a read beyond it.
    std::memcpy(text, "A\r", 3);
    DrawUiText(0, 0, 10, text);
    // The recorder is not cleared between calls, so the counts add up: one glyph from each of the
    // first two calls, none from the empty and null texts.
    EXPECT_EQ(Quads().size(), 1u);
    DrawUiTextCentered(0, 0, 10, text);
    EXPECT_EQ(Quads().size(), 2u);
    std::free(text);
    DrawUiText(0, 0, 10, "");
    DrawUiText(0, 0, 10, nullptr);
    EXPECT_EQ(Quads().size(), 2u);
}

// The extent of the last coloured quad the device layer drew.
struct Extent { float x0, y0, x1, y1, z; uint32_t colour; };
Extent LastColouredQuad() {
    // The box starts inside out, so the first vertex sets all four sides. Depth and colour come
    // from vertex 0 alone.
    Extent e{1e9f, 1e9f, -1e9f, -1e9f, colorQuadVertices[0].position.z, colorQuadVertices[0].diffuse.value};
    for (const ColorTexVertex& v : colorQuadVertices) {
        e.x0 = std::min(e.x0, v.position.x);
        e.x1 = std::max(e.x1, v.position.x);
        e.y0 = std::min(e.y0, v.position.y);
        e.y1 = std::max(e.y1, v.position.y);
    }
    return e;
}

TEST_F(TextTest, GlowLiesOverTheTextAndBarsOverTheirRectangle) {
    struct Case { bool centred; float x, x0, x1; };
    // "AW" at size 10 is 15 wide; the glow is 25 wide from x + 2 and reaches 30 to its left.
    const Case cases[] = {{false, 100, 72, 127}, {true, 100, 69.5f, 124.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centred);
        RecordedQuads().clear();
        if (c.centred) DrawUiGlowTextCentered(c.x, 50, 10, Color(1, 2, 3, 4), "AW");
        else DrawUiGlowText(c.x, 50, 10, Color(1, 2, 3, 4), "AW");
        ASSERT_EQ(Quads().size(), 2u);  // the text is drawn first
        // The glow does not pass through the quad recorder, so its corners are read from
        // colorQuadVertices, which hold the latest coloured quad.
        Extent e = LastColouredQuad();
        EXPECT_FLOAT_EQ(e.x0, c.x0);
        EXPECT_FLOAT_EQ(e.x1, c.x1);
        EXPECT_FLOAT_EQ(e.y0, 45);
        EXPECT_FLOAT_EQ(e.y1, 65);
        EXPECT_FLOAT_EQ(e.z, 45);
        EXPECT_EQ(e.colour, Color(1, 2, 3, 4).value);
    }
    // Each case clears the recorder, so these quads are those of the last, centred case.
    EXPECT_FLOAT_EQ(Centre(Quads()[0]).x, 100 - 7.5f + 5);  // a centred glow text's first glyph
    // The third and fourth numbers are the right and bottom edges, not a width and a height.
    DrawHighlightBar(-10, 20, 30, -40, Color(9, 8, 7, 6));
    Extent bar = LastColouredQuad();
    EXPECT_FLOAT_EQ(bar.x0, -10);
    EXPECT_FLOAT_EQ(bar.x1, 30);
    EXPECT_FLOAT_EQ(bar.y0, -40);
    EXPECT_FLOAT_EQ(bar.y1, 20);
    EXPECT_FLOAT_EQ(bar.z, 35);
    EXPECT_EQ(bar.colour, Color(9, 8, 7, 6).value);
    EXPECT_EQ(uiBoundTexture, glowTexture);
}

TEST_F(TextTest, WidthCountsEveryByte) {
    struct Case { const char* text; float width; };
    const Case cases[] = {
        {"", 0},
        {"AW", 15},
        {"A\r\nA", 20},  // CR and LF count by their table advances
        {"A W", 17.5f},
    };
    // A line break does not restart the count: "A", CR, LF, "A" is 4 x 5 = 20, although each line
    // is only 5 wide. "A W" is 5 + 2.5 + 10.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(UiTextWidth(c.text, 10), c.width) << c.text;
}

TEST_F(TextTest, WrappingTable) {
    // Size 10: a byte is 5 wide, 'W' 10, a space 2.5.
    struct Case { const char* what; float width; const char* text; const char* wrapped; int breaks; };
    // A break replaces the space it falls on. "AA AA AAAA" is 45 wide, over the limit of 40, so
    // the last space becomes CR LF and 22.5 stay on the first line. A word wider than the limit is
    // never split. Of the five spaces, the third and fifth turn into breaks.
    const Case cases[] = {
        {"fits", 100, "AA AA", "AA AA", 0},
        {"empty", 100, "", "", 0},
        {"one break", 30, "AAA AAA", "AAA\r\nAAA", 1},
        {"two breaks", 30, "AAA AAA AAA", "AAA\r\nAAA\r\nAAA", 2},
        {"break at the last space", 40, "AA AA AAAA", "AA AA\r\nAAAA", 1},
        {"CR LF kept", 100, "AA\r\nBB", "AA\r\nBB", 1},
        {"CR LF then a break", 30, "A\r\nAAA AAA", "A\r\nAAA\r\nAAA", 2},
        {"word wider than the line first", 20, "AAAAAAAA AA", "AAAAAAAA\r\nAA", 1},
        {"word wider than the line after a break", 30, "AA AAAAAAAAAA AA", "AA\r\nAAAAAAAAAA\r\nAA", 2},
        {"word wider than the line after CR LF", 20, "A\r\nAAAAAAAA AA", "A\r\nAAAAAAAA\r\nAA", 2},
        {"word wider than the line at the end", 20, "AAAAAAAA", "AAAAAAAA", 0},
        {"only spaces still end", 5, "     ", "  \r\n \r\n", 2},
        {"negative width", -1, "A A", "A\r\nA", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float h = WrapUiText(c.width, c.text, 10);
        EXPECT_STREQ(wrapBuffer, c.wrapped);
        // Each break adds 1.4 x 10 and the last line half a size, so two breaks give 33 and an
        // empty text 5. A CR LF already in the text counts as a break too.
        EXPECT_FLOAT_EQ(h, 14.0f * static_cast<float>(c.breaks) + 5.0f);
        // Wrapping also leaves its size in the global textSize.
        EXPECT_FLOAT_EQ(textSize, 10);
    }
}

TEST_F(TextTest, WrappingCutsAResultTooLongForItsBuffer) {
    // Wrapping makes the text longer, as each replaced space becomes two characters: 1200
    // characters in come to about 1800 out.
    std::string text;
    for (int i = 0; i < 600; ++i) text += "A ";  // every word on its own line
    float h = WrapUiText(1, text.c_str(), 10);
    // The cut leaves the last byte for the terminator.
    EXPECT_EQ(std::strlen(wrapBuffer), static_cast<size_t>(kWrapBufferSize - 1));
    EXPECT_EQ(std::string(wrapBuffer, 6), "A\r\nA\r\n");
    // The bound is 8260, a little under the 8400 that 600 line steps of 14 would give, so a height
    // taken from the cut text would fall short.
    EXPECT_GT(h, 14.0f * 590);  // the height is still that of the whole text
    // The longest text that still fits: one character fewer than the buffer has to come through
    // whole, which catches a cut made one byte too early.
    std::string exact(kWrapBufferSize - 1, 'A');
    WrapUiText(1e9f, exact.c_str(), 10);
    EXPECT_EQ(std::string(wrapBuffer), exact);
}

}  // namespace
