/*
 * Builds repeatable noise from integer hashes and paints surface textures, leaf cards, lettering
 * and edge shading with it. Hash2 turns lattice coordinates and a seed into a number, Noise
 * interpolates those numbers, Fbm layers several noises, and Voronoi scatters one point per cell.
 * The surface painters mix these per pixel in a function handed to Fill, while the card painters
 * use Hash2 to place and tint polygons. Painters keep no state between calls, so they can run on
 * several threads. DrawText is the exception: it shares one FreeType library and holds a mutex for
 * its whole run.
 */
#include "content/pictures/paint.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <mutex>

namespace content {

static constexpr float kTau = 6.28318530718f;

// Unsigned arithmetic wraps by definition, so negative coordinates and large seeds are fine. The
// low 24 bits fit a float exactly, and dividing by 16777215 makes both 0 and 1 reachable.
float Hash2(int x, int y, unsigned seed) {
    unsigned h = (unsigned)x * 374761393u + (unsigned)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0f;
}

// The % operator keeps the sign of the left operand, so -1 % 4 is -1; this returns 3 and keeps
// lattice indices in 0 .. n-1. n must be positive.
static int Mod(int a, int n) {
    int m = a % n;
    return m < 0 ? m + n : m;
}

// Blends the hashes of the four lattice corners around the point. Corner indices wrap at the
// period, which makes the right edge meet the left: with period 4 and u = 0.9, x is 3.6, so the
// corners are columns 3 and 0, and tx = 0.6 is eased to 0.648.
float Noise(float u, float v, int period, unsigned seed) {
    float x = u * period, y = v * period;
    int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
    float tx = x - x0, ty = y - y0;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Hash2(Mod(x0, period), Mod(y0, period), seed), b = Hash2(Mod(x0 + 1, period), Mod(y0, period), seed);
    float c = Hash2(Mod(x0, period), Mod(y0 + 1, period), seed), d = Hash2(Mod(x0 + 1, period), Mod(y0 + 1, period), seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Doubling keeps the period a whole number, so each octave still repeats over 0..1. Dividing by
// the summed amplitudes keeps the range: four octaves at gain 0.5 add up to 1.875. At least one
// octave is needed, or the division is 0 / 0.
float Fbm(float u, float v, int period, int octaves, unsigned seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(u, v, period, seed + o * 101);
        norm += amp;
        amp *= gain;
        period *= 2;
    }
    return sum / norm;
}

// Searches the point's own cell and its eight neighbours, since the nearest feature point often
// lies across a cell border. Distances are in cell units, not picture units.
Cells Voronoi(float u, float v, int n, unsigned seed) {
    float x = u * n, y = v * n;
    int cx = (int)std::floor(x), cy = (int)std::floor(y);
    Cells r{1e9f, 1e9f, 0, 0, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int gx = cx + i, gy = cy + j;
            int wx = Mod(gx, n), wy = Mod(gy, n);
            float px = gx + 0.15f + 0.7f * Hash2(wx, wy, seed), py = gy + 0.15f + 0.7f * Hash2(wx, wy, seed + 7);
            float d = std::hypot(px - x, py - y);
            if (d < r.f1) {
                // The former nearest point becomes the second nearest, so f2 must take the old f1
                // before f1 is overwritten.
                r.f2 = r.f1;
                r.f1 = d;
                r.id = Hash2(wx, wy, seed + 13);
                // Taken from the unwrapped cell, so near a seam it can lie slightly outside 0..1.
                // That keeps u - cx small there, which Foliage relies on for its veins.
                r.cx = px / n;
                r.cy = py / n;
            } else if (d < r.f2) {
                r.f2 = d;
            }
        }
    return r;
}

Image GrassGround(int size, unsigned seed, float dirt) {
    Image im(size, size);
    Rgba grassA = Rgb8(86, 156, 52), grassB = Rgb8(128, 188, 64), grassC = Rgb8(64, 128, 44);
    Rgba soilA = Rgb8(150, 112, 70), soilB = Rgb8(118, 86, 54);
    // The grass is the same in every ground picture and only the bare patches differ, fading
    // out toward the edges: any two ground pictures side by side join without a seam.
    const unsigned base = 11;
    im.Fill([&](float u, float v) {
        float big = Fbm(u, v, 4, 4, base);
        float mid = Fbm(u, v, 16, 3, base + 50);
        float fine = Noise(u, v, 128, base + 90);
        float blade = Noise(u * 1.0f, v, 256, base + 91);
        Rgba g = Mix(grassA, grassB, Clampf(big * 1.4f - 0.2f));
        g = Mix(g, grassC, Clampf((mid - 0.5f) * 2.5f) * 0.6f);
        g = g.Scaled(0.85f + 0.25f * fine + 0.12f * (blade - 0.5f));
        // Patches of bare soil where the large noise is low.
        float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        // The limits are given high to low, so soil appears as the noise falls. With dirt 0.5 it
        // starts below 0.40 and is full at 0.30. The second factor removes soil within 0.02 of the
        // border, where neighbouring pictures must match.
        float patch = Smooth(0.32f + dirt * 0.16f, 0.22f + dirt * 0.16f, Fbm(u, v, 8, 4, seed + 200)) *
                      Smooth(0.02f, 0.12f, edge);
        Rgba s = Mix(soilA, soilB, Noise(u, v, 64, base + 300)).Scaled(0.9f + 0.2f * fine);
        // Pebbles in the soil.
        Cells c = Voronoi(u, v, 48, base + 400);
        // Cells with an id above 0.6 get a pebble, solid to 0.2 of a cell from its point and gone
        // at 0.28.
        float pebble = Smooth(0.28f, 0.2f, c.f1) * (c.id > 0.6f ? 1.0f : 0.0f);
        s = Mix(s, Rgb8(170, 160, 150).Scaled(0.8f + 0.3f * c.id), pebble * 0.8f);
        Rgba out = Mix(g, s, patch);
        // Small flowers dotted over the grass.
        Cells f = Voronoi(u, v, 40, base + 500);
        // The patch test keeps flowers off bare soil; the id then also picks the colour, pale
        // above 0.965 and yellow below.
        if (f.id > 0.93f && patch < 0.3f) {
            float petal = Smooth(0.16f, 0.09f, f.f1);
            Rgba col = f.id > 0.965f ? Rgb8(255, 250, 210) : Rgb8(255, 214, 60);
            out = Mix(out, col, petal);
        }
        return out;
    });
    return im;
}

Image Bricks(int size, const Rgba& brick, const Rgba& mortar, int rows, unsigned seed) {
    Image im(size, size);
    // Half as many columns as rows makes each brick twice as wide as high. rows should be even, so
    // that the half-brick shift continues across the top and bottom edges, and at least 2, because
    // the remainder by cols below cannot take zero.
    int cols = rows / 2;
    im.Fill([&](float u, float v) {
        float y = v * rows;
        int row = (int)std::floor(y);
        float x = u * cols + (row % 2 ? 0.5f : 0.0f);
        int col = (int)std::floor(x);
        float fx = x - col, fy = y - row;
        float edge = std::min(std::min(fx, 1 - fx) * 2.0f / rows * cols, std::min(fy, 1 - fy)) ;
        float m = Smooth(0.05f, 0.11f, edge);
        // In shifted rows the last column is cut by the right edge. Wrapping col gives that half
        // the shade of the half at the left: with 8 rows, column 4 becomes 0.
        float id = Hash2(col % cols, row, seed);
        Rgba b = brick.Scaled(0.78f + 0.35f * id);
        float grain = Fbm(u, v, 32, 3, seed + 10);
        b = b.Scaled(0.85f + 0.3f * grain);
        // A bevel: lighter top edge, darker bottom edge of each brick.
        b = b.Scaled(1.0f + 0.18f * Smooth(0.25f, 0.05f, fy) - 0.2f * Smooth(0.75f, 0.95f, fy));
        Rgba mo = mortar.Scaled(0.85f + 0.3f * Noise(u, v, 128, seed + 20));
        return Mix(mo, b, m);
    });
    return im;
}

Image Planks(int size, const Rgba& wood, int planks, bool vertical, unsigned seed) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        float a = vertical ? u : v, b = vertical ? v : u;
        float p = a * planks;
        int idx = (int)std::floor(p);
        float f = p - idx;
        float id = Hash2(idx, 0, seed);
        // Grain: noise stretched along the plank.
        float grain = vertical ? Fbm(u, v * 0.125f, 64, 3, seed + 3 + idx) : Fbm(u * 0.125f, v, 64, 3, seed + 3 + idx);
        // The sine turns smooth noise into contour lines that look like growth rings; id shifts
        // them from plank to plank.
        float rings = 0.5f + 0.5f * std::sin((grain * 12.0f + id * 6) * 3.0f);
        Rgba c = wood.Scaled(0.75f + 0.3f * id);
        c = c.Scaled(0.82f + 0.22f * rings);
        float gap = Smooth(0.0f, 0.06f, f) * Smooth(1.0f, 0.94f, f);
        c = c.Scaled(0.45f + 0.55f * gap);
        // Nails near the plank ends.
        float nb = std::fmod(b * 2 + id, 1.0f);
        // Both terms are distances in units of 8 pixels, so a nail stays round, with a radius of
        // 0.6 * 8 = 4.8 pixels at any picture size or plank count.
        float nd = std::hypot((f - 0.5f) * 1.0f / planks * size / 8.0f, (nb - 0.1f) * size / 16.0f);
        if (nd < 0.6f) c = Mix(c, Rgb8(70, 70, 76), Smooth(0.6f, 0.3f, nd));
        return c;
    });
    return im;
}

Image StoneSurface(int size, const Rgba& base, unsigned seed) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        float n = Fbm(u, v, 8, 5, seed);
        Cells c = Voronoi(u, v, 10, seed + 5);
        // f2 - f1 falls to zero where two feature points are equally near, which is the border
        // between cells, so the darkening draws a net of cracks.
        float crack = Smooth(0.0f, 0.06f, c.f2 - c.f1);
        Rgba s = base.Scaled(0.7f + 0.5f * n + 0.12f * (c.id - 0.5f));
        s = s.Scaled(0.6f + 0.4f * crack);
        // Lichen specks.
        float lichen = Smooth(0.62f, 0.75f, Fbm(u, v, 16, 3, seed + 9));
        s = Mix(s, Rgb8(120, 150, 70), lichen * 0.45f);
        return s;
    });
    return im;
}

Image Metal(int size, const Rgba& base, unsigned seed, bool rivets) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        // Squeezing u stretches the noise sideways into long brushed streaks.
        float brushed = Noise(u * 0.05f, v, 256, seed);
        float n = Fbm(u, v, 8, 4, seed + 3);
        Rgba c = base.Scaled(0.8f + 0.15f * brushed + 0.15f * n);
        // Panel seams on a 2 x 2 grid.
        float fu = std::fmod(u * 2, 1.0f), fv = std::fmod(v * 2, 1.0f);
        float seam = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
        c = c.Scaled(0.55f + 0.45f * Smooth(0.0f, 0.025f, seam));
        c = c.Scaled(1.0f + 0.15f * Smooth(0.05f, 0.02f, fv) * (fv < 0.5f));
        if (rivets) {
            // Eight rivets across, in rows 0.07 of a panel below and above each horizontal seam.
            // The divisions below turn the offsets back into picture units, so the 3.5 limit is in
            // pixels.
            float ru = std::fmod(u * 8, 1.0f) - 0.5f, rv = fv < 0.5f ? fv - 0.07f : fv - 0.93f;
            float d = std::hypot(ru / 8, rv / 2) * size;
            if (d < 3.5f) c = Mix(c, base.Scaled(1.35f), Smooth(3.5f, 1.5f, d));
        }
        // Rust and wear.
        float rust = Smooth(0.68f, 0.8f, Fbm(u, v, 16, 4, seed + 77));
        return Mix(c, Rgb8(150, 80, 40), rust * 0.5f);
    });
    return im;
}

Image Bark(int size, const Rgba& base, unsigned seed) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        float ridges = Fbm(u, v * 0.25f, 32, 3, seed);
        // u * 24 half-waves make 12 whole waves across the picture, so the stripes meet at the
        // sides; the noise bends them by up to one and a half waves.
        float stripes = 0.5f + 0.5f * std::sin((u * 24 + ridges * 3) * kTau / 2);
        Rgba c = base.Scaled(0.6f + 0.35f * stripes + 0.2f * Noise(u, v, 64, seed + 4));
        return c;
    });
    return im;
}

Image Foliage(int size, const Rgba& base, unsigned seed) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        Cells c = Voronoi(u, v, 14, seed);
        float leaf = Smooth(0.55f, 0.15f, c.f1);
        float shade = 0.55f + 0.55f * leaf * (0.7f + 0.3f * c.id);
        Rgba col = base.Scaled(shade);
        col = Mix(col, Rgb8(200, 230, 90), Smooth(0.8f, 1.0f, c.id) * leaf * 0.5f);
        // Vein of each leaf.
        float vein = std::fabs((u - c.cx) * 14 - (v - c.cy) * 14);
        col = col.Scaled(1.0f + 0.15f * Smooth(0.08f, 0.0f, vein) * leaf);
        return col;
    });
    return im;
}

Image Painted(int size, const Rgba& base, unsigned seed, float grain) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        float n = Fbm(u, v, 8, 4, seed);
        float f = Noise(u, v, 128, seed + 1);
        // Both noises are centred on zero, so the average colour stays near base. The bracket lies
        // within -0.5 .. 0.5: a grain of 0.2 gives brightness from 0.9 to 1.1.
        return base.Scaled(1.0f + grain * ((n - 0.5f) * 0.6f + (f - 0.5f) * 0.4f));
    });
    return im;
}

Image LeafCard(int size, const Rgba& base, unsigned seed, int leaves, float len) {
    // The transparent background carries the leaf colour, so filtering across a cut edge does not
    // pull in black.
    Image im(size, size, Rgba(base.r, base.g, base.b, 0));
    for (int i = 0; i < leaves; ++i) {
        float a = Hash2(i, 1, seed) * kTau;
        float r0 = Hash2(i, 2, seed) * 0.25f;
        float cx = 0.5f + std::cos(a) * r0, cy = 0.5f + std::sin(a) * r0;
        // A tip lies at most 0.25 + 1.2 * len from the centre; with len 0.2 that is 0.49, just
        // inside the picture.
        float l = len * (0.7f + 0.5f * Hash2(i, 3, seed));
        float ex = cx + std::cos(a) * l, ey = cy + std::sin(a) * l;
        Rgba c = base.Scaled(0.7f + 0.5f * Hash2(i, 4, seed));
        // A leaf as a lens-shaped polygon.
        std::vector<float> poly;
        float nx = -std::sin(a), ny = std::cos(a);
        for (int k = 0; k <= 8; ++k) {
            float t = k / 8.0f, w = std::sin(t * 3.14159f) * l * 0.28f;
            poly.push_back((cx + (ex - cx) * t + nx * w) * size);
            poly.push_back((cy + (ey - cy) * t + ny * w) * size);
        }
        // The way back along the other side skips both end points, which the first loop has
        // already added.
        for (int k = 7; k >= 1; --k) {
            float t = k / 8.0f, w = std::sin(t * 3.14159f) * l * 0.28f;
            poly.push_back((cx + (ex - cx) * t - nx * w) * size);
            poly.push_back((cy + (ey - cy) * t - ny * w) * size);
        }
        im.FillPolygon(poly, c);
        im.StrokeLine(cx * size, cy * size, ex * size, ey * size, size / 160.0f + 0.5f, c.Scaled(0.7f));
    }
    return im;
}

Image FernCard(int size, const Rgba& base, unsigned seed) {
    // One frond along the picture's vertical axis, tip at the top.
    Image im(size, size, Rgba(base.r, base.g, base.b, 0));
    float s = (float)size;
    for (int i = 0; i < 22; ++i) {
        float t = i / 22.0f;
        float y = (0.95f - t * 0.9f) * s;
        float len = (0.42f * std::sin((t * 0.9f + 0.08f) * 3.14159f)) * s;
        for (int side = -1; side <= 1; side += 2) {
            float ex = 0.5f * s + side * len, ey = y - len * 0.35f;
            // side + 5 gives 4 or 6, so the left and right leaflets of a pair get different
            // shades.
            Rgba c = base.Scaled(0.8f + 0.35f * Hash2(i, side + 5, seed));
            std::vector<float> poly = {0.5f * s, y - s * 0.012f, (0.5f * s + ex) / 2, (y + ey) / 2 - s * 0.045f, ex, ey,
                                       (0.5f * s + ex) / 2, (y + ey) / 2 + s * 0.03f, 0.5f * s, y + s * 0.02f};
            im.FillPolygon(poly, c);
        }
    }
    // The stem goes on last to cover the joints of the leaflets.
    im.StrokeLine(0.5f * s, 0.98f * s, 0.5f * s, 0.04f * s, s / 70.0f, base.Scaled(0.6f));
    return im;
}

Image GrassCard(int size, const Rgba& base, unsigned seed) {
    Image im(size, size, Rgba(base.r, base.g, base.b, 0));
    float s = (float)size;
    for (int i = 0; i < 26; ++i) {
        float x = (0.15f + 0.7f * Hash2(i, 1, seed)) * s;
        float h = (0.45f + 0.5f * Hash2(i, 2, seed)) * s;
        float lean = (Hash2(i, 3, seed) - 0.5f) * 0.5f * s;
        float w = s * (0.025f + 0.02f * Hash2(i, 4, seed));
        Rgba c = base.Scaled(0.7f + 0.5f * Hash2(i, 5, seed));
        // The bend at 60% of the height takes half the lean and the tip all of it, so the blade
        // curves over.
        std::vector<float> poly = {x - w, s, x + w, s, x + lean * 0.5f + w * 0.4f, s - h * 0.6f, x + lean, s - h,
                                   x + lean * 0.5f - w * 0.4f, s - h * 0.6f};
        im.FillPolygon(poly, c);
    }
    return im;
}

// FreeType is not thread-safe per library: one library, guarded.
static std::mutex ftMutex;
static FT_Library ftLibrary = nullptr;

// Each byte of the text is used as one character code, so multi-byte UTF-8 would come out as
// several glyphs. Returns 0 and draws nothing if FreeType or the font file cannot be opened; the
// returned width leaves out the outline.
float DrawText(Image& im, const std::string& text, float cx, float cy, float px, const Rgba& colour, bool bold,
               float outline, const Rgba& outlineColour) {
    std::lock_guard<std::mutex> lock(ftMutex);
    if (!ftLibrary && FT_Init_FreeType(&ftLibrary)) return 0;
    FT_Face face;
    const char* path = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                            : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (FT_New_Face(ftLibrary, path, 0, &face)) return 0;
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)px);
    // Measure.
    float width = 0;
    for (unsigned char ch : text) {
        // Characters that fail to load are skipped here and in the drawing pass alike, which keeps
        // the text centred. Advances come in 64ths of a pixel.
        if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT)) continue;
        width += face->glyph->advance.x / 64.0f;
    }
    float asc = face->size->metrics.ascender / 64.0f, desc = face->size->metrics.descender / 64.0f;
    // The descender is negative. With 24 above and 6 below, the baseline is cy + 9 and the line
    // spans cy - 15 to cy + 15.
    float baseline = cy + (asc + desc) / 2;
    auto pass = [&](float ox, float oy, const Rgba& c) {
        float pen = cx - width / 2 + ox;
        for (unsigned char ch : text) {
            if (FT_Load_Char(face, ch, FT_LOAD_RENDER)) continue;
            FT_GlyphSlot g = face->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    float cover = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
                    im.Blend((int)std::lround(pen + g->bitmap_left + col),
                             (int)std::lround(baseline + oy - g->bitmap_top + row), c, cover);
                }
            pen += g->advance.x / 64.0f;
        }
    };
    if (outline > 0) {
        // The outline is the whole text stamped 16 times around a circle; the fill must follow, or
        // the stamps would cover it.
        for (int k = 0; k < 16; ++k) {
            float a = k * kTau / 16;
            pass(std::cos(a) * outline, std::sin(a) * outline, outlineColour);
        }
    }
    pass(0, 0, colour);
    FT_Done_Face(face);
    return width;
}

void Vignette(Image& im, float amount) {
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            float dx = (x + 0.5f) / im.width - 0.5f, dy = (y + 0.5f) / im.height - 0.5f;
            // The squared distance approaches 0.5 in the corners, so they darken by about amount
            // and the middles of the sides by half that. Alpha is left alone.
            float k = 1.0f - amount * (dx * dx + dy * dy) * 2.0f;
            Rgba& p = im.At(x, y);
            p.r *= k;
            p.g *= k;
            p.b *= k;
        }
}

}  // namespace content
