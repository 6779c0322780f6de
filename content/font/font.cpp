// The font step: "font.tga", a 512 x 512 atlas of 16 x 16 glyph cells indexed by the
// Windows-1251 code, and "font.dat" with each code's advance width and cell.
//
// How the game samples a glyph: a window 0.9 of a cell wide, starting a tenth of a cell
// left of the cell, stretched over a quad 2 x 1.6 text sizes and centred on the pen, which
// then moves on by the glyph's advance. So the glyph is drawn squeezed across (the quad is
// wider than the window); its ink starts where the quad's left quarter ends (half a text
// size left of the pen, so centred lines come out centred) and stays inside the cell's
// left 0.8, so no neighbour shows; the advance is the ink's width plus a small gap, which
// spaces every pair of glyphs evenly.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "content/font/font.h"
#include "content/formats/image.h"
#include "content/tool/registry.h"

namespace content {

static const unsigned short kHigh1251[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

unsigned CodePoint1251(unsigned char c) {
    if (c < 0x80) return c;
    if (c >= 0xC0) return 0x0410 + (c - 0xC0);
    return kHigh1251[c - 0x80];
}

FontFiles BuildFont() {
    FontFiles out;
    const int size = 512, n = 16, cell = size / n;
    Image atlas(size, size, Rgba(1, 1, 1, 0));
    std::uint8_t widths[256] = {}, cells[256] = {};
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) return out;
    if (FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face)) {
        FT_Done_FreeType(lib);
        return out;
    }
    const float squeeze = 0.66f;  // the quad stretches the window's width by 1 / 0.72; a little more makes it condensed
    FT_Set_Pixel_Sizes(face, 0, 23);
    FT_Matrix m = {(FT_Fixed)(squeeze * 65536), 0, 0, 0x10000};
    FT_Set_Transform(face, &m, nullptr);
    const float baseline = 22.0f;
    const float inkStart = 0.125f * cell;  // half a text size left of the pen
    for (int c = 0; c < 256; ++c) {
        cells[c] = (std::uint8_t)c;
        unsigned cp = CodePoint1251((unsigned char)c);
        if (c < 32 || c == 127 || cp == 0) continue;
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        int w = (int)g->bitmap.width, h = (int)g->bitmap.rows;
        int cx = (c % n) * cell, cy = (c / n) * cell;
        int x0 = (int)std::lround(inkStart);
        if (x0 + w > (int)(0.8f * cell)) x0 = std::max(1, (int)(0.8f * cell) - w);
        // Ink with a soft dark rim for reading over the scene.
        Image glyph(cell, cell, Rgba(1, 1, 1, 0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int px = x0 + x, py = (int)baseline - g->bitmap_top + y;
                if (px < 0 || py < 0 || px >= (int)(0.8f * cell) || py >= cell) continue;
                float a = g->bitmap.buffer[y * g->bitmap.pitch + x] / 255.0f;
                glyph.At(px, py).a = std::max(glyph.At(px, py).a, a);
            }
        Image rim(cell, cell, Rgba(0, 0, 0, 0));
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < (int)(0.8f * cell); ++x) {
                float best = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= cell || sy >= cell) continue;
                        best = std::max(best, glyph.At(sx, sy).a);
                    }
                rim.At(x, y) = Rgba(0.1f, 0.05f, 0.0f, best * 0.55f);
            }
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                Rgba p = rim.At(x, y);
                Rgba ink = glyph.At(x, y);
                // Ink over rim.
                float a = ink.a + p.a * (1 - ink.a);
                float k = a > 0 ? ink.a / a : 0;
                atlas.At(cx + x, cy + y) = Rgba(0.1f + 0.9f * k, 0.05f + 0.95f * k, 0.95f * k, a);
            }
        // Advance: the drawn width in screen units, plus a small gap, in the file's units.
        float inkScreen = (cp == ' ' || cp == 0xA0) ? 5.5f : (float)w;
        float adv = (inkScreen * (2.0f / (0.9f * cell)) + 0.08f) / (1.65f / (512.0f / n));
        widths[c] = (std::uint8_t)std::min(255L, std::lround(adv));
    }
    // Space and the no-break space carry no ink but keep their width.
    for (int c : {32, 0xA0}) {
        float adv = (5.5f * (2.0f / (0.9f * cell))) / (1.65f / (512.0f / n));
        widths[c] = (std::uint8_t)std::lround(adv);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    out.tga = EncodeTga(atlas);
    out.dat.resize(4 + 256 + 256);
    std::int32_t cellsPerRow = n;
    std::memcpy(out.dat.data(), &cellsPerRow, 4);
    std::memcpy(out.dat.data() + 4, widths, 256);
    std::memcpy(out.dat.data() + 260, cells, 256);
    out.atlas = atlas;
    return out;
}

static bool MakeFont(ContentOutput& out) {
    FontFiles f = BuildFont();
    if (f.tga.empty()) {
        std::fprintf(stderr, "rg-content: the DejaVu font could not be read\n");
        return false;
    }
    out.Archive("textures.dat", "font.tga", std::move(f.tga));
    out.Archive("texts.dat", "font.dat", std::move(f.dat));
    return true;
}

RG_CONTENT_STEP(15, "font", MakeFont);

}  // namespace content
