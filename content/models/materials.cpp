// Surface textures of the models. A model names these by file name; the pictures step
// paints and stores them.
#include <cmath>

#include "content/pictures/paint.h"
#include "content/pictures/pictures.h"

namespace content {

// Paints each surface as a square Image, either by computing a colour per pixel or by drawing
// shapes over a base surface. Painters work in two spaces: Fill hands over u and v as fractions of
// the picture, v growing downward, while the drawing calls and the x, y loops use pixels. Later
// steps cover earlier ones, so the order inside a painter is part of the picture. The painters
// share no state and use fixed seeds. ModelTextures at the end pairs every painter with its file
// name, and nothing is painted until a caller runs an entry.
static constexpr float kPi = 3.14159265f;

static Image Barrel() {
    // Red staves with two dark hoops and a yellow warning band: it explodes.
    Image im = Planks(256, Rgb8(200, 50, 35), 8, true, 1201);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The half pixel samples the middle of the row, which keeps the two hoops placed
            // symmetrically about the picture's centre.
            float v = (y + 0.5f) / 256;
            Rgba& p = im.At(x, y);
            // Smooth gets its edges high to low, so the weight is 1 on a hoop's centre line and
            // falls to 0 at 0.03 away, about 7.7 rows. The other painters use the same reversed
            // form for spots and streaks. The hoops lie too far apart to add up.
            float hoop = Smooth(0.03f, 0.0f, std::fabs(v - 0.16f)) + Smooth(0.03f, 0.0f, std::fabs(v - 0.84f));
            // The factor 1.5 with the clamp gives the hoop a solid core: from a weight of 2/3
            // upward the wood is fully covered, and only the rim blends.
            if (hoop > 0) p = Mix(p, Rgb8(60, 60, 70).Scaled(0.8f + 0.4f * Noise(x / 256.f, v, 64, 3)), Clampf(hoop * 1.5f));
            if (v > 0.42f && v < 0.58f) {
                // Diagonal stripes 20 pixels wide, measured along x: in row 108, the band's first,
                // x + y = 108 gives 5.4, which leaves 1.4 after fmod, so the pixel is black; at x
                // = 12 the sum is 120, the remainder 0 and the pixel yellow.
                bool stripe = std::fmod((x + y) / 20.0f, 2.0f) < 1.0f;
                p = stripe ? Rgb8(250, 210, 30) : Rgb8(30, 30, 30);
            }
        }
    return im;
}

static Image Sign() {
    Image im = Planks(256, Rgb8(200, 150, 90), 4, false, 1301);
    // Drawn after the planks so that it covers them; 128, 128 is the middle of the 256 pixel
    // picture.
    DrawText(im, "?", 128, 128, 170, Rgb8(255, 250, 220), true, 6, Rgb8(90, 40, 10));
    return im;
}

// Darkens thin diagonal lines in plain paint. The pattern repeats every 32 pixels and darkens x +
// y = 0 to 5 of each repeat, since 0.35 * 16 is 5.6. As 128 is a multiple of 32, the lines
// continue across opposite edges; keep that when changing the size or the spacing.
static Image ArrowPaint() {
    Image im = Painted(128, Rgb8(250, 200, 40), 1401, 0.6f);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (std::fmod((x + y) / 16.0f, 2.0f) < 0.35f) im.At(x, y) = im.At(x, y).Scaled(0.85f);
    return im;
}

static Image Gold(unsigned seed) {
    Image im(128, 128);
    im.Fill([&](float u, float v) {
        float n = Fbm(u, v, 4, 4, seed);
        // Two waves across and three down, bent by the noise. Whole numbers of waves make the sine
        // itself match at opposite edges.
        float sheen = 0.5f + 0.5f * std::sin((u * 2 + v * 3 + n) * kPi * 2);
        Rgba c = Mix(Rgb8(170, 110, 20), Rgb8(255, 220, 90), sheen);
        // Only the brightest crests, with sheen above 0.85, go towards near-white, and at most by
        // 0.7, so some gold remains even there.
        return Mix(c, Rgb8(255, 250, 220), Smooth(0.85f, 1.0f, sheen) * 0.7f);
    });
    return im;
}

static Image Chrome() {
    // A sky-over-ground gradient, for reflective meshes.
    Image im(128, 128);
    im.Fill([&](float u, float v) {
        // Both colours are computed for every pixel but each is used on its own side of v = 0.55,
        // where the weights stay in range: the sky's reaches at most 0.88, the ground's runs from
        // 0.05 to 0.5. Moving the horizon above 0.5 would make the ground weight negative, and
        // moving it below 0.625 would take the sky weight past 1.
        Rgba sky = Mix(Rgb8(250, 252, 255), Rgb8(110, 160, 230), v * 1.6f);
        Rgba ground = Mix(Rgb8(90, 80, 60), Rgb8(160, 150, 120), v - 0.5f);
        Rgba c = v < 0.55f ? sky : ground;
        return c.Scaled(0.9f + 0.2f * Noise(u, v, 8, 1501));
    });
    return im;
}

static Image MirrorGlass() {
    Image im(128, 128);
    im.Fill([&](float u, float v) {
        Rgba c = Mix(Rgb8(235, 250, 255), Rgb8(120, 180, 230), v);
        // Two slanted streaks along u = 0.6 v + 0.2 and u = 0.6 v + 0.35, so the first runs from u
        // = 0.2 at the top to 0.8 at the bottom. They are 0.15 apart and reach 0.06 and 0.03 to
        // the side, so they do not overlap.
        float streak = Smooth(0.06f, 0.0f, std::fabs(u - v * 0.6f - 0.2f)) + Smooth(0.03f, 0.0f, std::fabs(u - v * 0.6f - 0.35f));
        return Mix(c, Rgb8(255, 255, 255), Clampf(streak));
    });
    return im;
}

// One seed serves every heart, so the pickups share the same mottling and differ only in the two
// colours passed in.
static Image Heart(const Rgba& dark, const Rgba& light) {
    Image im(128, 128);
    im.Fill([&](float u, float v) {
        float n = Fbm(u, v, 4, 3, 1601);
        Rgba c = Mix(dark, light, n);
        // A round highlight up and left of the middle, full at its centre and gone at a distance
        // of 0.25.
        float hl = Smooth(0.25f, 0.0f, std::hypot(u - 0.35f, v - 0.3f));
        return Mix(c, Rgb8(255, 220, 230), hl);
    });
    return im;
}

static Image Pineapple() {
    Image im(128, 128);
    im.Fill([&](float u, float v) {
        // Diamond scales.
        float a = u * 8 + v * 6, b = u * 8 - v * 6;
        // a and b count two crossing sets of diagonal lines, and their fractions locate the pixel
        // within one scale. At u = 0.5, v = 0.25, a is 5.5 and b is 2.5, so both fractions are
        // 0.5, the middle of a scale. b goes down to -6, so floor is needed: plain truncation
        // would give negative fractions.
        float fa = a - std::floor(a), fb = b - std::floor(b);
        // Distance to the nearest side of the scale, from 0 on a seam to 0.5 in the middle; it
        // shades the seams brown and the inside gold.
        float edge = std::min(std::min(fa, 1 - fa), std::min(fb, 1 - fb));
        Rgba c = Mix(Rgb8(150, 90, 10), Rgb8(250, 190, 40), Smooth(0.0f, 0.3f, edge));
        float dot = Smooth(0.12f, 0.05f, std::hypot(fa - 0.5f, fb - 0.5f));
        return Mix(c, Rgb8(110, 60, 10), dot);
    });
    return im;
}

static Image PineLeaves() {
    return LeafCard(128, Rgb8(60, 170, 50), 1701, 14, 0.48f);
}

static Image ClockFace() {
    Image im(128, 128, Rgb8(250, 245, 230));
    im.FillCircle(64, 64, 62, Rgb8(200, 40, 40));
    // The smaller disc leaves an 8 pixel rim of the red one below it.
    im.FillCircle(64, 64, 54, Rgb8(252, 248, 235));
    for (int h = 0; h < 12; ++h) {
        float a = h * kPi / 6;
        // Sine for x and minus cosine for y start hour 0 at the top and go clockwise, as y grows
        // downward: h = 3 lands at (109, 64). Every third mark is larger.
        im.FillCircle(64 + std::sin(a) * 45, 64 - std::cos(a) * 45, h % 3 ? 2.5f : 4.5f, Rgb8(40, 30, 30));
    }
    im.StrokeLine(64, 64, 64, 30, 5, Rgb8(30, 30, 30));
    im.StrokeLine(64, 64, 88, 64, 4, Rgb8(30, 30, 30));
    // The hub comes last to hide where the two hands meet.
    im.FillCircle(64, 64, 5, Rgb8(200, 40, 40));
    return im;
}

static Image Hat() {
    // Deep violet cloth with golden stars.
    Image im(128, 128);
    im.Fill([&](float u, float v) {
        float n = Fbm(u, v, 8, 3, 1801);
        return Mix(Rgb8(60, 20, 120), Rgb8(130, 60, 210), n);
    });
    for (int i = 0; i < 14; ++i) {
        // The second argument of Hash2 separates x, y and size, so one star index yields three
        // unrelated values.
        float x = Hash2(i, 1, 1802) * 128, y = Hash2(i, 2, 1802) * 128, r = 4 + 4 * Hash2(i, 3, 1802);
        std::vector<float> star;
        for (int k = 0; k < 10; ++k) {
            // Ten corners alternate between the full radius and 0.45 of it, giving five points.
            // The start at minus a quarter turn puts the first tip straight up. The list holds x
            // and y in turn, as FillPolygon takes them.
            float a = k * kPi / 5 - kPi / 2, rr = k % 2 ? r * 0.45f : r;
            star.push_back(x + std::cos(a) * rr);
            star.push_back(y + std::sin(a) * rr);
        }
        im.FillPolygon(star, Rgb8(255, 220, 80));
    }
    return im;
}

static Image Keys() {
    // The synthesizer: a top panel with knobs and lights over a row of keys.
    Image im(256, 256, Rgb8(40, 40, 48));
    im.Fill([&](float u, float v) { return Rgb8(50, 50, 62).Scaled(0.85f + 0.3f * Noise(u, v, 64, 1901)); });
    for (int k = 0; k < 14; ++k) {
        // A step of 17.1 with keys 15.5 wide leaves a 1.6 pixel gap showing the panel; the last
        // key ends at 245.8, inside the picture.
        float x0 = 8 + k * 17.1f;
        im.FillRect(x0, 128, x0 + 15.5f, 250, Rgb8(245, 245, 240));
        im.FillRect(x0, 236, x0 + 15.5f, 250, Rgb8(210, 210, 205));
    }
    // One fewer than the white keys, because each black key straddles the gap between key k and
    // its right neighbour. They are drawn after the white ones to lie on top.
    for (int k = 0; k < 13; ++k) {
        int n = k % 7;
        // Leaving out positions 2 and 6 of every seven gives the piano's groups of two and three
        // black keys.
        if (n == 2 || n == 6) continue;
        float x0 = 8 + k * 17.1f + 11;
        im.FillRect(x0, 128, x0 + 10, 200, Rgb8(20, 20, 24));
    }
    for (int k = 0; k < 6; ++k) {
        im.FillCircle(30 + k * 36, 50, 11, Rgb8(20, 20, 20));
        im.FillCircle(30 + k * 36, 50, 8, Rgb8(180, 180, 190));
        im.StrokeLine(30 + k * 36, 50, 30 + k * 36 + 6, 44, 2, Rgb8(40, 40, 40));
    }
    for (int k = 0; k < 8; ++k) im.FillCircle(24 + k * 29, 95, 5, k % 3 == 0 ? Rgb8(255, 60, 40) : Rgb8(60, 255, 90));
    return im;
}

static Image Runes() {
    // The exit's stone with glowing runes.
    Image im = StoneSurface(256, Rgb8(150, 150, 170), 2001);
    for (int i = 0; i < 10; ++i) {
        float x = 20 + (i % 5) * 50, y = i < 5 ? 60.0f : 190.0f;
        Rgba g = Rgb8(120, 230, 255);
        im.StrokeLine(x, y - 18, x, y + 18, 4, g);
        // The upper arm points right for odd i, and the lower arm below points right unless i is a
        // multiple of 3; together they give four different runes from one set of strokes.
        im.StrokeLine(x, y - 18, x + 12 * (i % 2 ? 1 : -1), y - 6, 4, g);
        im.StrokeLine(x, y + 2, x + 10 * (i % 3 ? 1 : -1), y + 14, 4, g);
    }
    return im;
}

static Image Sand() {
    Image im(256, 256);
    im.Fill([&](float u, float v) {
        float n = Fbm(u, v, 8, 4, 2101);
        // Eighteen half turns make nine ripples down the picture, bent by the same noise that
        // tints the sand.
        float ripple = 0.5f + 0.5f * std::sin((v * 18 + n * 3) * kPi);
        Rgba c = Mix(Rgb8(190, 160, 100), Rgb8(230, 205, 150), n);
        c = c.Scaled(0.9f + 0.12f * ripple);
        Cells s = Voronoi(u, v, 24, 2102);
        // Only cells with an id above 0.8 hold a pebble, which keeps them sparse; its edge fades
        // out between 0.15 and 0.25 from the cell's point.
        if (s.id > 0.8f) c = Mix(c, Rgb8(140, 130, 120), Smooth(0.25f, 0.15f, s.f1));
        return c;
    });
    return im;
}

static Image Bed() {
    // From the top: the grassy bank, then sand, wet sand, and the green-blue depths.
    Image im(256, 256);
    im.Fill([&](float u, float v) {
        float n = Fbm(u, v, 8, 4, 2601);
        float g = Noise(u, v, 64, 2602);
        Rgba bank = Mix(Rgb8(110, 90, 50), Rgb8(140, 115, 70), n);
        Rgba sand = Mix(Rgb8(200, 175, 120), Rgb8(225, 200, 150), n).Scaled(0.9f + 0.2f * g);
        Rgba wet = Mix(Rgb8(150, 140, 100), Rgb8(120, 125, 95), n);
        Rgba deep = Mix(Rgb8(40, 95, 95), Rgb8(25, 70, 90), n);
        // Each Mix lays the next zone over the result so far, so the order must follow v. The
        // blend ranges do not overlap: sand is complete at 0.33 before wet sand starts at 0.45,
        // and wet sand at 0.6 before the depths start at 0.62.
        Rgba c = Mix(bank, sand, Smooth(0.2f, 0.33f, v));
        c = Mix(c, wet, Smooth(0.45f, 0.6f, v));
        c = Mix(c, deep, Smooth(0.62f, 0.95f, v));
        Cells s = Voronoi(u, v, 20, 2603);
        // The limit on v keeps stones off the bank's upper part, and the 0.8 lets some of the
        // bed's colour through.
        if (s.id > 0.85f && v > 0.3f) c = Mix(c, Rgb8(120, 120, 110), Smooth(0.3f, 0.18f, s.f1) * 0.8f);
        return c;
    });
    return im;
}

static Image Hazard() {
    // Dark metal with a yellow and black warning band around the middle.
    Image im = Metal(256, Rgb8(90, 92, 100), 2701, true);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            float v = (y + 0.5f) / 256;
            if (v > 0.35f && v < 0.65f) {
                bool stripe = std::fmod((x + y) / 24.0f, 2.0f) < 1.0f;
                // The paint replaces the metal completely here, so noise is multiplied in to keep
                // the band from looking flat.
                im.At(x, y) = (stripe ? Rgb8(245, 200, 30) : Rgb8(30, 30, 30)).Scaled(0.9f + 0.2f * Noise(x / 256.f, v, 32, 5));
            }
        }
    return im;
}

static Image StumpTop() {
    Image im(128, 128);
    im.Fill([&](float u, float v) {
        // Doubled so that d is 1 at the middle of each side and about 1.41 in the corners;
        // everything past 0.9 becomes the bark rim.
        float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        float n = Noise(u, v, 16, 2201);
        float rings = 0.5f + 0.5f * std::sin((d * 9 + n * 0.8f) * kPi * 2);
        Rgba c = Mix(Rgb8(170, 120, 70), Rgb8(220, 180, 120), rings);
        return d > 0.9f ? Rgb8(90, 60, 35) : c;
    });
    return im;
}

static Image Petals(const Rgba& colour, unsigned seed) {
    // A flower head seen from above: petals around a yellow heart, on transparency.
    Image im(128, 128, Rgba(colour.r, colour.g, colour.b, 0));
    for (int k = 0; k < 8; ++k) {
        float a = k * kPi / 4 + Hash2(k, 0, seed) * 0.2f;
        float cx = 64 + std::cos(a) * 30, cy = 64 + std::sin(a) * 30;
        std::vector<float> p;
        for (int i = 0; i < 16; ++i) {
            float t = i * kPi / 8;
            float rx = 30 * std::cos(t), ry = 14 * std::sin(t);
            // Turns a 30 by 14 ellipse to point along a. Its centre is also 30 out, so a petal
            // runs from the middle of the flower to 60 pixels out and stays inside the picture;
            // the yellow heart then hides the inner ends.
            p.push_back(cx + rx * std::cos(a) - ry * std::sin(a));
            p.push_back(cy + rx * std::sin(a) + ry * std::cos(a));
        }
        im.FillPolygon(p, colour.Scaled(0.85f + 0.3f * Hash2(k, 1, seed)));
    }
    im.FillCircle(64, 64, 16, Rgb8(250, 200, 30));
    im.FillCircle(60, 60, 6, Rgb8(255, 240, 140));
    return im;
}

static Image Dandelion() {
    // A white puff ball of seeds on transparency.
    Image im(128, 128, Rgba(1, 1, 1, 0));
    for (int k = 0; k < 60; ++k) {
        // Seeds end 20 to 60 pixels from the centre, so with their 3 pixel dots they stay within
        // the 64 pixel half width.
        float a = Hash2(k, 1, 2301) * 2 * kPi, r = 20 + 40 * Hash2(k, 2, 2301);
        im.StrokeLine(64, 64, 64 + std::cos(a) * r, 64 + std::sin(a) * r, 1.5f, Rgba(1, 1, 1, 0.8f));
        im.FillCircle(64 + std::cos(a) * r, 64 + std::sin(a) * r, 3, Rgba(1, 1, 1, 0.95f));
    }
    im.FillCircle(64, 64, 8, Rgb8(230, 220, 180));
    return im;
}

static Image Grating() {
    return Metal(128, Rgb8(120, 125, 135), 2401, false);
}

static Image Leaves(const Rgba& c, unsigned seed) { return LeafCard(256, c, seed, 70, 0.22f); }

static Image PalmLeaf() {
    // One long frond, stem along the picture's vertical axis.
    Image im = FernCard(256, Rgb8(70, 170, 50), 2501);
    return im;
}

// Painters without parameters are listed directly, the others through a lambda that fixes size,
// colour and seed. The extension matters: JPEG has no alpha channel, so pictures on a transparent
// ground, such as Petals and Dandelion, need a .tga name.
std::vector<NamedPicture> ModelTextures() {
    return {
        {"kirpich.jpg", [] { return Bricks(256, Rgb8(190, 90, 60), Rgb8(210, 200, 180), 8, 1001); }},
        {"kirpich_top.jpg", [] { return StoneSurface(128, Rgb8(180, 170, 160), 1002); }},
        {"wood.jpg", [] { return Planks(256, Rgb8(190, 130, 70), 4, true, 1003); }},
        {"wood_grey.jpg", [] { return Planks(256, Rgb8(165, 150, 130), 5, true, 1004); }},
        {"wood_green.jpg", [] { return Planks(256, Rgb8(90, 160, 90), 4, true, 1005); }},
        {"wood_white.jpg", [] { return Planks(256, Rgb8(235, 230, 215), 4, true, 1006); }},
        {"crate.jpg", [] { return Planks(256, Rgb8(210, 160, 80), 5, false, 1007); }},
        {"metal.jpg", [] { return Metal(256, Rgb8(150, 160, 175), 1008, true); }},
        {"metal_blue.jpg", [] { return Metal(256, Rgb8(80, 120, 190), 1009, true); }},
        {"metal_dark.jpg", [] { return Metal(128, Rgb8(70, 72, 80), 1010, false); }},
        {"reshetka.jpg", Grating},
        {"stone_grey.jpg", [] { return StoneSurface(256, Rgb8(150, 150, 150), 1011); }},
        {"stone_sand.jpg", [] { return StoneSurface(256, Rgb8(200, 175, 130), 1012); }},
        {"stone_dark.jpg", [] { return StoneSurface(256, Rgb8(105, 100, 110), 1013); }},
        {"bark.jpg", [] { return Bark(128, Rgb8(120, 80, 45), 1014); }},
        {"bark_grey.jpg", [] { return Bark(128, Rgb8(130, 120, 110), 1015); }},
        {"palm_bark.jpg", [] { return Bark(128, Rgb8(170, 130, 80), 1016); }},
        {"stump_top.jpg", StumpTop},
        {"foliage.jpg", [] { return Foliage(256, Rgb8(70, 160, 50), 1017); }},
        {"foliage_dark.jpg", [] { return Foliage(256, Rgb8(45, 120, 45), 1018); }},
        {"leaves.tga", [] { return Leaves(Rgb8(80, 175, 55), 1019); }},
        {"leaves_dry.tga", [] { return Leaves(Rgb8(190, 140, 60), 1020); }},
        {"palm_leaf.tga", PalmLeaf},
        {"fern.tga", [] { return FernCard(256, Rgb8(60, 150, 50), 1021); }},
        {"grass.tga", [] { return GrassCard(128, Rgb8(100, 190, 60), 1022); }},
        {"flower.tga", [] { return Petals(Rgb8(240, 80, 140), 1023); }},
        {"buket.tga", [] { return Petals(Rgb8(250, 140, 40), 1024); }},
        {"oduvan.tga", Dandelion},
        {"stem.jpg", [] { return Painted(64, Rgb8(70, 150, 50), 1025, 0.5f); }},
        {"barrel.jpg", Barrel},
        {"tablo.jpg", Sign},
        {"strelka.jpg", ArrowPaint},
        {"gold.jpg", [] { return Gold(1026); }},
        {"chrome.jpg", Chrome},
        {"mirror.jpg", MirrorGlass},
        // Full, half and quarter lives: red, orange and pink.
        {"heart.jpg", [] { return Heart(Rgb8(180, 0, 30), Rgb8(255, 70, 90)); }},
        {"heart05.jpg", [] { return Heart(Rgb8(200, 80, 0), Rgb8(255, 170, 60)); }},
        {"heart025.jpg", [] { return Heart(Rgb8(210, 90, 150), Rgb8(255, 170, 210)); }},
        {"ananas.jpg", Pineapple},
        {"ananas_leaf.tga", PineLeaves},
        {"clock.jpg", ClockFace},
        {"red_paint.jpg", [] { return Painted(64, Rgb8(220, 40, 40), 1027, 0.4f); }},
        {"battery.jpg", [] { return Painted(64, Rgb8(250, 205, 30), 1028, 0.4f); }},
        {"black_paint.jpg", [] { return Painted(64, Rgb8(35, 35, 40), 1029, 0.4f); }},
        {"hat.jpg", Hat},
        {"synth.jpg", Keys},
        {"exit.jpg", Runes},
        {"sand.jpg", Sand},
        {"bed.jpg", Bed},
        {"hazard.jpg", Hazard},
        {"laser_glass.jpg", [] { return Painted(64, Rgb8(255, 90, 70), 1030, 0.3f); }},
        {"exit_glow.jpg", [] { return Painted(64, Rgb8(150, 235, 255), 1031, 0.5f); }},
    };
}

}  // namespace content
