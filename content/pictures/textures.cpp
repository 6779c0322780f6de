// The pictures step: ground, water, effects, interface, icons, logos and the surface
// textures of the models. Every picture is painted here from noise and shapes.
#include <cmath>
#include <string>

#include "content/pictures/jobs.h"
#include "content/pictures/paint.h"
#include "content/pictures/pictures.h"

namespace content {

static constexpr float kPi = 3.14159265f;

// ---------- ground and water ----------

static Image WaterSurface(int size) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        float n = Fbm(u, v, 4, 4, 71);
        // Shifting u by another noise bends the ripples. That noise repeats over the picture too,
        // so both edges are shifted equally and the surface still tiles.
        float ripple = Fbm(u + n * 0.3f, v, 8, 3, 72);
        float hl = Smooth(0.62f, 0.8f, ripple);
        Rgba c = Mix(Rgb8(40, 120, 190), Rgb8(90, 190, 235), n);
        return Mix(c, Rgb8(235, 250, 255), hl * 0.8f);
    });
    return im;
}

// One frame of the animated water layer: moving caustics, periodic over the 22 frames.
static Image WaterFrame(int size, int frame) {
    Image im(size, size);
    // Frame 22 would equal frame 0, so the frames 0 to 21 loop without showing one picture twice;
    // frame 11 is half a turn.
    float ph = frame * 2 * kPi / 22;
    im.Fill([&](float u, float v) {
        // Two cell patterns drifting on circles: returns to the start after a full cycle.
        float du = 0.05f * std::cos(ph), dv = 0.05f * std::sin(ph);
        Cells a = Voronoi(u + du, v + dv, 6, 81);
        // This layer's offset runs a quarter turn ahead of the first one, and its cell count
        // differs, so the two nets slide across each other instead of moving as one sheet.
        Cells b = Voronoi(u - dv * 1.0f, v + du, 5, 82);
        // The difference between the two nearest distances vanishes on cell borders, so the light
        // forms thin bright lines around the cells.
        float ca = Smooth(0.12f, 0.0f, a.f2 - a.f1), cb = Smooth(0.12f, 0.0f, b.f2 - b.f1);
        float light = Clampf(ca * 0.7f + cb * 0.6f);
        // The deep colour takes no part in the motion: its noise ignores the phase, so only the
        // light net moves between frames.
        Rgba deep = Mix(Rgb8(20, 90, 160), Rgb8(30, 130, 190), Fbm(u, v, 4, 3, 83));
        return Mix(deep, Rgb8(200, 245, 255), light);
    });
    return im;
}

static Image LilyTexture(int size) {
    // Top half: the lily pad seen from above; bottom left: petal; bottom right: heart.
    Image im(size, size, Rgba(0.2f, 0.5f, 0.2f, 0));
    float s = (float)size;
    Image pad(size, size / 2, Rgba(0.2f, 0.5f, 0.2f, 0));
    // The radius stops two pixels short of the half-picture's edge. At size 128 it is 30, centred
    // at 64, 32.
    float cx = s / 2, cy = s / 4, r = s / 4 - 2;
    for (int y = 0; y < size / 2; ++y)
        for (int x = 0; x < size; ++x) {
            // The pad's area is twice as wide as it is high, so halving dx makes the pad an
            // ellipse that fills it: 60 pixels to each side and 30 up and down at size 128.
            float dx = (x + 0.5f - cx) / 2, dy = y + 0.5f - cy;
            float d = std::hypot(dx, dy);
            float ang = std::atan2(dy, dx);
            // Cuts a wedge of 0.3 radians out of the right-hand side, where the angle passes
            // through zero.
            bool notch = ang > -0.25f && ang < 0.05f;
            // Coverage runs from 0 to 1 over one pixel around the radius, which gives a smooth
            // rim.
            float cover = Clampf(r - d + 0.5f) * (notch ? 0.0f : 1.0f);
            // The sine is zero in 18 directions, one every 20 degrees, and each becomes a lighter
            // vein from the centre to the rim.
            float vein = std::fabs(std::sin(ang * 9));
            Rgba c = Mix(Rgb8(50, 130, 40), Rgb8(110, 180, 60), d / r);
            c = c.Scaled(0.85f + 0.25f * Smooth(0.1f, 0.0f, vein) + 0.1f * Noise(x / s, y / s, 32, 5));
            c.a = cover;
            pad.At(x, y) = c;
        }
    im.Paste(pad, 0, 0);
    // Petal: pink, white at the tip.
    for (int y = size / 2; y < size; ++y)
        for (int x = 0; x < size / 2; ++x) {
            float pu = (x + 0.5f) / (s / 2), pv = (y + 0.5f - s / 2) / (s / 2);
            // The half-width is zero at both ends of the quarter and 0.45 in the middle, so the
            // petal is pointed at top and bottom and at most 0.9 of the quarter wide.
            float w = std::sin(pv * kPi) * 0.45f;
            // Multiplying by the quarter's width in pixels makes the edge fade over a single
            // pixel.
            float cover = Clampf((w - std::fabs(pu - 0.5f)) * s / 2);
            Rgba c = Mix(Rgb8(255, 250, 252), Rgb8(240, 120, 170), pv);
            c.a = cover;
            im.At(x, y) = c;
        }
    // Heart of the flower: yellow stamens.
    for (int y = size / 2; y < size; ++y)
        for (int x = size / 2; x < size; ++x) {
            float n = Noise(x / s, y / s, 32, 9);
            im.At(x, y) = Mix(Rgb8(250, 200, 40), Rgb8(255, 240, 120), n);
        }
    return im;
}

// ---------- glows and flares ----------

static Image Radial(int size, const Rgba& inner, const Rgba& outer, float power, float rays, unsigned seed) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float d = std::hypot(dx, dy) * 2;
        float a = std::atan2(dy, dx);
        // The angle is mapped to 0..1 and rays is the noise period, so the pattern closes on
        // itself where atan2 jumps from pi to -pi. With rays at 0 the factor is 1 and the glow is
        // even all round.
        float ray = rays > 0 ? (0.5f + 0.5f * Noise(a / (2 * kPi) + 0.5f, 0.5f, (int)rays, seed)) : 1.0f;
        // Brightness reaches zero at a distance of half the picture, so the corners and the border
        // stay black.
        float k = std::pow(Clampf(1 - d), power) * (0.6f + 0.4f * ray);
        float core = std::pow(Clampf(1 - d * 2.2f), 2);
        Rgba c = Mix(outer, inner, Clampf(core + k * 0.3f));
        // Alpha stays 1 and the shape lies in the brightness alone. The core adds up to 0.3 to
        // each channel and can push it past 1, which is why the picture is clamped afterwards.
        return Rgba(c.r * k + core * 0.3f, c.g * k + core * 0.3f, c.b * k + core * 0.3f, 1);
    });
    im.Clamp();
    return im;
}

static Image BombSphere(int size, const Rgba& hot, const Rgba& cold, unsigned seed) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        float n = Fbm(u, v, 4, 5, seed);
        // u * 6 half-waves are three whole waves, and the noise repeats as well, so the swirl has
        // no seam where u wraps around the sphere.
        float swirl = 0.5f + 0.5f * std::sin((u * 6 + n * 5) * kPi);
        float bands = Smooth(0.55f, 0.95f, swirl);
        Rgba c = Mix(cold, hot, bands);
        // The factor reaches 1.15 where the noise is highest, so bright colours can overflow until
        // the clamp below.
        return c.Scaled(0.55f + 0.6f * n);
    });
    im.Clamp();
    return im;
}

static Image Explosion(int size) {
    Image im(size, size);
    im.Fill([&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float d = std::hypot(dx, dy) * 2;
        float n = Fbm(u, v, 6, 4, 301);
        float a = std::atan2(dy, dx);
        float spikes = Noise(a / (2 * kPi) + 0.5f, 0.3f, 14, 302);
        // The outline's radius varies with direction through the spikes and with position through
        // the finer noise, from 0.55 up to 1.05 of the half-size.
        float edge = 0.55f + 0.35f * spikes + 0.15f * n;
        // Full strength lies inside a fifth of that radius and nothing is left at the radius
        // itself; the colours below follow the same value, from dark red outside to near white
        // inside.
        float k = Smooth(edge, edge * 0.2f, d);
        Rgba c = Mix(Rgb8(200, 40, 0), Rgb8(255, 170, 40), k);
        c = Mix(c, Rgb8(255, 250, 210), Smooth(0.6f, 1.0f, k));
        return c.Scaled(k);
    });
    return im;
}

// ---------- effects atlas: 8 x 8 cells ----------

static void CellFill(Image& atlas, int cell, int spanCells,
                     const std::function<Rgba(float, float)>& f) {
    // Cells count along the rows, eight to a row. A span of 2 covers a square block: in a 512
    // atlas, cell 48 starts at 0, 384 and also takes cells 49, 56 and 57. The painter gets u and v
    // across the whole block.
    int cs = atlas.width / 8;
    int cx = (cell % 8) * cs, cy = (cell / 8) * cs;
    int n = cs * spanCells;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            Rgba c = f(u, v);
            // Keep a clean border so that neighbouring cells never bleed into each other.
            float border = Smooth(1.0f / n, 3.0f / n, std::min(std::min(u, 1 - u), std::min(v, 1 - v)));
            c.r *= border;
            c.g *= border;
            c.b *= border;
            c.a *= border;
            atlas.At(cx + x, cy + y) = c;
        }
}

// Returns colour already multiplied by its strength, with the strength in alpha as well. It is
// zero from half the cell's width outward, so the glow stays round and ends inside the cell.
static Rgba Glow(float u, float v, float power, const Rgba& c) {
    float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    float k = std::pow(Clampf(1 - d), power);
    return Rgba(c.r * k, c.g * k, c.b * k, k);
}

static Image EffectsAtlas(int size) {
    Image atlas(size, size, Rgba(0, 0, 0, 0));
    // 0 .. 47: the explosion, from a white flash to a fading ember cloud.
    for (int k = 0; k < 48; ++k) {
        float t = k / 47.0f;
        CellFill(atlas, k, 1, [&](float u, float v) {
            float dx = u - 0.5f, dy = v - 0.5f;
            float d = std::hypot(dx, dy) * 2;
            // Billows: noise that swirls outward as the cloud grows.
            float a = std::atan2(dy, dx);
            // The sampling point drifts with t, so the same noise seems to flow from frame to
            // frame rather than flicker.
            float n = Fbm(u + t * 0.25f + std::cos(a) * t * 0.1f, v - t * 0.4f + std::sin(a) * t * 0.1f, 4, 5,
                          400 + (unsigned)(t * 2));
            float lobes = 0.5f + 0.5f * Noise(a / 6.2831853f + 0.5f, t * 0.5f, 7, 451);
            // The square root makes the cloud grow quickly and then slow down: the base radius is
            // 0.45 at the start, already 0.7 at a quarter of the time, and 0.95 at the end.
            float radius = 0.45f + 0.5f * std::sqrt(t) + 0.12f * (lobes - 0.5f);
            // Adding noise to the distance tears the round edge into billows.
            float shape = Smooth(radius, radius * 0.5f, d + (n - 0.5f) * 0.55f);
            // Heat starts at 1.25 and loses as much over the sequence, so the first frames are
            // near white even where the noise is low. The last term cools the outer parts faster
            // as time goes on.
            float heat = Clampf(1.25f - t * 1.25f + (n - 0.5f) * 0.8f - d * 0.35f * t);
            Rgba c = Mix(Rgb8(90, 40, 20), Rgb8(230, 80, 10), Smooth(0.0f, 0.4f, heat));
            c = Mix(c, Rgb8(255, 200, 60), Smooth(0.35f, 0.75f, heat));
            c = Mix(c, Rgb8(255, 255, 230), Smooth(0.75f, 1.0f, heat));
            // Fading starts at 0.55 of the time and is complete at t = 1, so frame 47 is fully
            // transparent.
            float fade = 1.0f - Smooth(0.55f, 1.0f, t);
            float k2 = shape * fade;
            return Rgba(c.r * k2, c.g * k2, c.b * k2, k2);
        });
    }
    // 48 (2 x 2 block, drawn as cell 56): a soft dapple of light with a small glint in the
    // middle, with alpha. Trees glitter with it; grass bakes its soft shadow from it.
    CellFill(atlas, 48, 2, [&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float d = std::hypot(dx, dy) * 2;
        // Two crossed strokes, each tapering to nothing 1/16 of the block from its own axis and
        // about 0.29 along it.
        float star = std::pow(Clampf(1 - std::fabs(dx) * 16), 2) * Clampf(1 - std::fabs(dy) * 3.5f) +
                     std::pow(Clampf(1 - std::fabs(dy) * 16), 2) * Clampf(1 - std::fabs(dx) * 3.5f);
        float n = Fbm(u, v, 4, 3, 481);
        float blob = std::pow(Clampf(1 - d * (0.9f + 0.25f * n)), 1.6f);
        float a = Clampf(blob * 0.8f + star * 0.6f);
        // The colour is plain white and the shape is in alpha alone, unlike the cells that
        // multiply their colour by the strength.
        return Rgba(1, 1, 1, a);
    });
    // 50 (2 x 2 block): a tuft of grass blades standing on the bottom edge.
    {
        Image tuft = GrassCard(128, Rgb8(120, 200, 70), 501);
        int cs = size / 8;
        Image scaled = tuft.Resized(cs * 2, cs * 2);
        for (int y = 0; y < cs * 2; ++y)
            for (int x = 0; x < cs * 2; ++x) {
                Rgba c = scaled.At(x, y);
                // This block is copied in without CellFill, so its border is cleared here. One
                // pixel is enough to separate it from its neighbours and still leaves the blades
                // standing close to the bottom edge.
                if (x < 1 || y < 1 || x >= cs * 2 - 1 || y >= cs * 2 - 1) c.a = 0;
                // Column 2 of row 6 is cell 50, since 6 * 8 + 2 = 50.
                atlas.At(2 * cs + x, 6 * cs + y) = c;
            }
    }
    // 52: a bright spark.
    CellFill(atlas, 52, 1, [&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float cross = std::pow(Clampf(1 - std::fabs(dx) * 10), 3) * Clampf(1 - std::fabs(dy) * 2) +
                      std::pow(Clampf(1 - std::fabs(dy) * 10), 3) * Clampf(1 - std::fabs(dx) * 2);
        // Only the alpha of this glow is used; the colour is set in the return below.
        Rgba g = Glow(u, v, 3, Rgba(1, 1, 0.9f, 1));
        float a = Clampf(g.a + cross);
        return Rgba(1, 1, 0.92f, a);
    });
    // 53: a round droplet of light.
    CellFill(atlas, 53, 1, [&](float u, float v) {
        Rgba g = Glow(u, v, 1.6f, Rgba(1, 1, 1, 1));
        // The highlight sits a little up and to the left of the centre, which makes the flat glow
        // read as a round drop.
        float core = Smooth(0.3f, 0.15f, std::hypot(u - 0.45f, v - 0.42f));
        return Rgba(Clampf(g.r + core * 0.5f), Clampf(g.g + core * 0.5f), Clampf(g.b + core * 0.5f), g.a);
    });
    // 54: a soft glow.
    CellFill(atlas, 54, 1, [&](float u, float v) { return Glow(u, v, 2.2f, Rgba(1, 1, 1, 1)); });
    // 55: a puff of smoke.
    CellFill(atlas, 55, 1, [&](float u, float v) {
        float n = Fbm(u, v, 4, 4, 555);
        float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        float k = Smooth(0.95f, 0.35f, d + (n - 0.5f) * 0.6f) * (0.6f + 0.5f * n);
        return Rgba(0.8f * k, 0.8f * k, 0.8f * k, k);
    });
    // 60: a tiny hot star (laser sparks).
    CellFill(atlas, 60, 1, [&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float d = std::hypot(dx, dy) * 2;
        float k = std::pow(Clampf(1 - d), 4) * 1.5f;
        // dx + dy and dx - dy are zero on the two diagonals, so the rays form an X; the distance
        // factor ends them at the edge of the round glow.
        float ray = std::pow(Clampf(1 - std::fabs(dx + dy) * 8), 2) * Clampf(1 - d) +
                    std::pow(Clampf(1 - std::fabs(dx - dy) * 8), 2) * Clampf(1 - d);
        float a = Clampf(k + ray);
        return Rgba(a, a, a, a);
    });
    // 61: a flame tongue, tip at the top.
    CellFill(atlas, 61, 1, [&](float u, float v) {
        // Half the flame's width at each height. The square root closes it to a point at the top,
        // it is widest near the middle at about 0.25, and it narrows to 0.08 at the bottom.
        float w = 0.32f * std::sin(Clampf(1 - v) * kPi * 0.9f + 0.25f) * std::sqrt(Clampf(v * 1.2f));
        float n = Noise(u, v, 8, 611);
        float k = Smooth(w, w * 0.3f, std::fabs(u - 0.5f) + (n - 0.5f) * 0.08f);
        Rgba c = Mix(Rgb8(255, 120, 20), Rgb8(255, 245, 180), Smooth(0.2f, 0.9f, v) * k);
        return Rgba(c.r, c.g, c.b, k);
    });
    // 62: a round puff (smoke and dust, tinted by the particles).
    CellFill(atlas, 62, 1, [&](float u, float v) {
        float n = Fbm(u, v, 4, 3, 621);
        float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        float k = Smooth(1.0f, 0.2f, d + (n - 0.5f) * 0.5f);
        k *= 0.5f + 0.6f * n;
        return Rgba(k, k, k, k);
    });
    // 63: a glow with a ring of rays (bombs, blue sparks).
    CellFill(atlas, 63, 1, [&](float u, float v) {
        float dx = u - 0.5f, dy = v - 0.5f;
        float d = std::hypot(dx, dy) * 2;
        float a = std::atan2(dy, dx);
        float rays = 0.5f + 0.5f * Noise(a / (2 * kPi) + 0.5f, 0.5f, 12, 631);
        // The ray noise has 12 steps around the circle and meets itself at the jump of atan2. In
        // the centre the glow and the core together exceed 1, so the clamp flattens the middle to
        // white.
        float k = std::pow(Clampf(1 - d), 1.8f) * (0.7f + 0.5f * rays) + std::pow(Clampf(1 - d * 2.5f), 2);
        k = Clampf(k);
        return Rgba(k, k, k, k);
    });
    return atlas;
}

// ---------- interface atlas: 4 x 8 cells ----------

static const Rgba kGold = Rgb8(240, 190, 70), kGoldDark = Rgb8(150, 90, 20), kGoldLight = Rgb8(255, 240, 170);

// A bar of gold with a bevel: across the cell (horizontal) or down it.
static void GoldBar(Image& im, float x0, float y0, float x1, float y1, bool horizontal) {
    for (int y = (int)y0; y < (int)y1; ++y)
        for (int x = (int)x0; x < (int)x1; ++x) {
            // Shading runs across the bar's thickness, so a horizontal bar is shaded by y and a
            // vertical one by x.
            float t = horizontal ? (y + 0.5f - y0) / (y1 - y0) : (x + 0.5f - x0) / (x1 - x0);
            // Brightest at 35% of the thickness, falling to about 0.55 at the near side and 0.16
            // at the far side. Horizontal bars therefore look lit from above and vertical ones
            // from the left.
            float shade = 1.0f - std::fabs(t - 0.35f) * 1.3f;
            Rgba c = Mix(kGoldDark, kGold, Clampf(shade * 1.4f));
            c = Mix(c, kGoldLight, Smooth(0.75f, 1.0f, shade));
            im.Blend(x, y, c);
        }
}

static void Gem(Image& im, float cx, float cy, float r, const Rgba& colour) {
    // Painted from back to front: the rim, a dark body, the lighter face moved up and left, and a
    // glint. The rim makes the gem 2 pixels larger than r, which matters for the space left in a
    // cell.
    im.FillCircle(cx, cy, r + 2, kGoldDark);
    im.FillCircle(cx, cy, r, colour.Scaled(0.7f));
    im.FillCircle(cx - r * 0.2f, cy - r * 0.2f, r * 0.65f, colour);
    im.FillCircle(cx - r * 0.35f, cy - r * 0.35f, r * 0.25f, Rgba(1, 1, 1, 0.85f));
}

static Image MenuAtlas() {
    const int cs = 64;
    Image im(cs * 4, cs * 8, Rgba(0, 0, 0, 0));
    auto cell = [&](int col, float row) { return std::pair<float, float>(col * cs, row * cs); };
    // Frame corners 0 .. 3: an L of gold with a gem at the corner point (the cell centre).
    for (int k = 0; k < 4; ++k) {
        auto [x, y] = cell(k % 2, k / 2);
        float c = cs / 2.0f;
        bool right = k % 2, bottom = k / 2;
        // Each arm runs from the centre toward the frame's inside and starts 5 pixels beyond the
        // centre, half the bar's thickness, so that the elbow is filled. In the first corner it
        // covers 27 to 64 both across and down.
        float hx0 = right ? x : x + c - 5, hx1 = right ? x + c + 5 : x + cs;
        GoldBar(im, hx0, y + c - 5, hx1, y + c + 5, true);
        float vy0 = bottom ? y : y + c - 5, vy1 = bottom ? y + c + 5 : y + cs;
        GoldBar(im, x + c - 5, vy0, x + c + 5, vy1, false);
        Gem(im, x + c, y + c, 9, Rgb8(200, 30, 40));
    }
    // 4: horizontal edge, 5: vertical edge (stretched).
    GoldBar(im, 0, 2 * cs + cs / 2 - 5, cs, 2 * cs + cs / 2 + 5, true);
    // Ten pixels thick on the cell's centre line, the same as the corner arms, so corners and
    // stretched edges join without a step.
    GoldBar(im, cs + cs / 2 - 5, 2 * cs, cs + cs / 2 + 5, 3 * cs, false);
    // 6: ornament for a bottom edge (2 x 1 cells at column 2, row 4): a scroll with a gem.
    {
        float x = 2 * cs, y = 4 * cs;
        for (int s = -1; s <= 1; s += 2) {
            for (int i = 0; i < 40; ++i) {
                float t = i / 39.0f;
                // The beads go from 10 to 54 pixels out on either side, and with their radius they
                // stay inside the two cells. The sine covers three quarters of a wave: the scroll
                // dips, comes back and ends 10 pixels above the middle.
                float px = x + cs + s * (10 + t * 44), py = y + cs / 2 + std::sin(t * kPi * 1.5f) * 10;
                im.FillCircle(px, py, 5 - t * 2, i % 2 ? kGold : kGoldDark.Scaled(1.3f));
            }
        }
        Gem(im, x + cs, y + cs / 2, 12, Rgb8(40, 120, 220));
    }
    // 7: hanger on the left edge (column 0, rows 3-4): a ring and chain.
    {
        float x = 0 + cs / 2, y = 3 * cs;
        for (int i = 0; i < 6; ++i) {
            im.FillCircle(x, y + 10 + i * 14, 6, kGoldDark);
            im.FillCircle(x, y + 10 + i * 14, 3.5f, Rgba(0, 0, 0, 0));
        }
        GoldBar(im, x - 4, y + 2, x + 4, y + 2 * cs - 20, false);
        // Centre at 112 plus a radius of 10 and a rim of 2 ends at 124, inside the 128 pixels of
        // the two cells.
        Gem(im, x, y + 2 * cs - 16, 10, Rgb8(30, 170, 80));
    }
    // 8: side ornament (column 1, rows 3 - 4.5): a tall leaf of gold with a gem.
    {
        float x = cs + cs / 2.0f, y = 3 * cs;
        std::vector<float> leaf;
        // The outline goes down the right side and then back up the left, leaving out the two end
        // points the second time.
        for (int i = 0; i <= 16; ++i) {
            float t = i / 16.0f;
            leaf.push_back(x + std::sin(t * kPi) * 16);
            leaf.push_back(y + 4 + t * (1.5f * cs - 8));
        }
        for (int i = 15; i >= 1; --i) {
            float t = i / 16.0f;
            leaf.push_back(x - std::sin(t * kPi) * 16);
            leaf.push_back(y + 4 + t * (1.5f * cs - 8));
        }
        im.FillPolygon(leaf, kGoldDark);
        // The even entries are x values. Narrowing them to 70% and filling again leaves the dark
        // gold as a border on both sides, while the tips stay where they were.
        for (size_t i = 0; i < leaf.size(); i += 2) leaf[i] = x + (leaf[i] - x) * 0.7f;
        im.FillPolygon(leaf, kGold);
        Gem(im, x, y + 0.75f * cs, 9, Rgb8(200, 30, 40));
    }
    // 9, 10: window hangers (columns 2 and 3, rows 0-3): a chain from the top down to a hook.
    for (int k = 0; k < 2; ++k) {
        float x = (2 + k) * cs + cs / 2.0f;
        for (int i = 0; i < 15; ++i) {
            // Even steps are links and odd steps are the thin bars between them. The last link is
            // centred at 6 + 14 * 16.5 = 237, where the gem then covers it.
            float y = 6 + i * 16.5f;
            if (i % 2 == 0) {
                im.FillRoundRect(x - 6, y - 9, x + 6, y + 9, 6, kGoldDark);
                im.FillRoundRect(x - 3, y - 6, x + 3, y + 6, 3, Rgba(0, 0, 0, 0.0f));
                // Writing through At replaces the pixels outright, so the middle of the link
                // becomes transparent.
                for (int yy = (int)(y - 6); yy < (int)(y + 6); ++yy)
                    for (int xx = (int)(x - 3); xx < (int)(x + 3); ++xx) im.At(xx, yy) = Rgba(0, 0, 0, 0);
            } else {
                GoldBar(im, x - 2, y - 9, x + 2, y + 9, false);
            }
        }
        Gem(im, x, 4 * cs - 18, 10, Rgb8(40, 120, 220));
    }
    // 11, 12: arrows left and right (row 7).
    for (int k = 0; k < 2; ++k) {
        // s mirrors the shape: -1 points it left in column 0, and 1 points it right in column 1.
        float x = k * cs + cs / 2.0f, y = 7 * cs + cs / 2.0f, s = k ? 1.0f : -1.0f;
        std::vector<float> tri = {x + s * 24, y, x - s * 18, y - 22, x - s * 18, y + 22};
        im.FillPolygon(tri, kGoldDark);
        std::vector<float> in = {x + s * 17, y, x - s * 13, y - 16, x - s * 13, y + 16};
        im.FillPolygon(in, kGold);
        std::vector<float> hl = {x + s * 10, y - 3, x - s * 10, y - 13, x - s * 10, y - 3};
        im.FillPolygon(hl, kGoldLight);
    }
    // 13, 14, 15: spare cells, a plain gem each.
    Gem(im, cs / 2.0f, 5 * cs + cs / 2.0f, 14, Rgb8(200, 30, 40));
    Gem(im, cs / 2.0f, 6 * cs + cs / 2.0f, 14, Rgb8(40, 120, 220));
    Gem(im, 2 * cs + cs / 2.0f, 5 * cs + cs / 2.0f, 14, Rgb8(30, 170, 80));
    // 16: slider knob.
    Gem(im, 3 * cs + cs / 2.0f, 5 * cs + cs / 2.0f, 16, Rgb8(230, 60, 50));
    // 18 unchecked (column 1, row 5), 17 checked (column 1, row 6).
    for (int k = 0; k < 2; ++k) {
        float x = cs, y = (5 + k) * cs;
        im.FillRoundRect(x + 12, y + 12, x + 52, y + 52, 7, kGoldDark);
        im.FillRoundRect(x + 16, y + 16, x + 48, y + 48, 5, Rgb8(60, 10, 10, 230));
        // Both states share the same box, and the checked one adds a tick: a short stroke down and
        // a long one up, meeting at 30, 44.
        if (k == 1) {
            im.StrokeLine(x + 20, y + 32, x + 30, y + 44, 7, Rgb8(120, 255, 120));
            im.StrokeLine(x + 30, y + 44, x + 50, y + 14, 7, Rgb8(120, 255, 120));
        }
    }
    // 20: glow behind the pointer; 19: the pointer, its tip near the cell's top-left.
    for (int y = 0; y < cs; ++y)
        for (int x = 0; x < cs; ++x) {
            // Centred at 28, 28 with a radius of 30, so the glow ends at 58 and does not reach the
            // next cell. The colour is constant and the falloff is in alpha.
            float d = std::hypot(x + 0.5f - 28, y + 0.5f - 28) / 30;
            float k = std::pow(Clampf(1 - d), 2);
            im.At(2 * cs + x, 7 * cs + y) = Rgba(1, 0.85f, 0.4f, k);
        }
    {
        float x = 3 * cs, y = 7 * cs;
        // The tip is at 6, 6 in the cell. The smaller shapes on top leave this dark one visible as
        // an outline.
        std::vector<float> arrow = {x + 6, y + 6, x + 46, y + 30, x + 30, y + 34, x + 42, y + 54, x + 34, y + 58,
                                    x + 22, y + 38, x + 10, y + 48};
        im.FillPolygon(arrow, Rgb8(60, 20, 0));
        std::vector<float> inner = {x + 10, y + 12, x + 38, y + 29, x + 26, y + 32, x + 37, y + 52, x + 34, y + 53,
                                    x + 23, y + 34, x + 12, y + 42};
        im.FillPolygon(inner, kGold);
        std::vector<float> shine = {x + 11, y + 14, x + 24, y + 22, x + 13, y + 30};
        im.FillPolygon(shine, kGoldLight);
    }
    return im;
}

// ---------- icons, logos, loading picture, previews ----------

static Image IconBase(int size, const Rgba& ring) {
    Image im(size, size, Rgba(0, 0, 0, 0));
    float c = size / 2.0f;
    im.FillCircle(c, c, c - 1, Rgb8(40, 20, 10, 200));
    // Each disc is 3 pixels smaller than the one before it, so 3 pixels of the dark rim and 3 of
    // the ring stay visible around the pale face.
    im.FillCircle(c, c, c - 4, ring);
    im.FillCircle(c, c, c - 7, Rgb8(250, 240, 210, 235));
    return im;
}

static Image Icon(const std::string& kind) {
    const int s = 64;
    float c = s / 2.0f;
    // Each branch paints over this badge from back to front, so the order of its calls decides
    // what hides what. A kind that matches no branch returns the empty badge.
    Image im = IconBase(s, kGold);
    if (kind == "main") {  // the hero: a round face under an orange fringe, blue collar
        im.FillCircle(c, c + 16, 13, Rgb8(60, 130, 220));
        im.FillCircle(c, c + 2, 18, Rgb8(246, 196, 150));
        im.FillCircle(c, c - 9, 15, Rgb8(230, 120, 30));
        im.FillRect(c - 16, c - 9, c + 16, c - 4, Rgb8(246, 196, 150));
        im.FillCircle(c - 7, c + 1, 5, Rgb8(250, 250, 250));
        im.FillCircle(c + 7, c + 1, 5, Rgb8(250, 250, 250));
        // The pupils are shifted one pixel right and down from the whites, so the hero glances
        // aside.
        im.FillCircle(c - 6, c + 2, 2.5f, Rgb8(20, 30, 60));
        im.FillCircle(c + 8, c + 2, 2.5f, Rgb8(20, 30, 60));
        im.FillCircle(c + 1, c + 7, 2.5f, Rgb8(240, 150, 120));
        im.StrokeLine(c - 5, c + 12, c + 5, c + 12, 2.5f, Rgb8(170, 40, 50));
    } else if (kind == "bomb") {
        im.FillCircle(c - 2, c + 3, 17, Rgb8(40, 40, 50));
        im.FillCircle(c - 8, c - 3, 5, Rgb8(150, 150, 170));
        im.StrokeLine(c + 8, c - 10, c + 14, c - 18, 4, Rgb8(140, 100, 60));
        im.FillCircle(c + 16, c - 20, 5, Rgb8(255, 200, 40));
    } else if (kind == "battery") {
        im.FillRoundRect(c - 10, c - 17, c + 10, c + 20, 4, Rgb8(30, 30, 30));
        im.FillRect(c - 8, c - 15, c + 8, c + 2, Rgb8(250, 210, 30));
        im.FillRect(c - 5, c - 22, c + 5, c - 17, Rgb8(180, 180, 190));
        // Two crossed strokes make the plus sign on the yellow part.
        im.StrokeLine(c - 4, c - 7, c + 4, c - 7, 3, Rgb8(30, 30, 30));
        im.StrokeLine(c, c - 11, c, c - 3, 3, Rgb8(30, 30, 30));
    } else if (kind == "key") {
        im.FillCircle(c - 10, c, 10, Rgb8(200, 140, 20));
        // The hole in the key's bow is painted in the badge's own face colour, 250, 240, 210 at
        // alpha 235, rather than cut out. If that colour changes in IconBase, it must change here
        // too.
        im.FillCircle(c - 10, c, 4.5f, Rgba(0.98f, 0.94f, 0.82f, 0.92f));
        im.FillRect(c - 2, c - 3, c + 20, c + 3, Rgb8(200, 140, 20));
        im.FillRect(c + 12, c + 3, c + 16, c + 10, Rgb8(200, 140, 20));
        im.FillRect(c + 5, c + 3, c + 9, c + 8, Rgb8(200, 140, 20));
    } else if (kind == "sign") {
        im.FillRect(c - 2, c, c + 2, c + 22, Rgb8(110, 70, 30));
        im.FillRoundRect(c - 18, c - 18, c + 18, c + 6, 3, Rgb8(180, 120, 60));
        DrawText(im, "?", c, c - 6, 24, Rgb8(255, 240, 200), true, 1.5f, Rgb8(80, 40, 10));
    } else if (kind == "shorty") {  // vilka: a green biter under a fork of four tines
        // Tines 4 pixels wide, one every 8 pixels; the last ends at c + 15, which is where the
        // crossbar below ends as well.
        for (int k = 0; k < 4; ++k) im.FillRect(c - 13 + k * 8, c - 20, c - 9 + k * 8, c, Rgb8(200, 205, 215));
        im.FillRect(c - 13, c - 3, c + 15, c + 1, Rgb8(200, 205, 215));
        im.FillCircle(c, c + 9, 13, Rgb8(150, 200, 60));
        im.FillCircle(c, c + 13, 7, Rgb8(220, 230, 150));
        im.FillCircle(c - 5, c + 6, 3, Rgb8(255, 255, 255));
        im.FillCircle(c + 5, c + 6, 3, Rgb8(255, 255, 255));
        im.FillCircle(c - 5, c + 6, 1.5f, Rgb8(200, 0, 0));
        im.FillCircle(c + 5, c + 6, 1.5f, Rgb8(200, 0, 0));
    } else if (kind == "sniper") {  // a helmeted head behind the cross hairs
        im.FillCircle(c, c + 3, 13, Rgb8(190, 150, 200));
        im.FillCircle(c, c - 4, 15, Rgb8(80, 90, 45));
        im.FillRect(c - 17, c - 4, c + 17, c, Rgb8(110, 120, 60));
        im.FillCircle(c - 5, c + 5, 2.5f, Rgb8(10, 10, 10));
        im.FillCircle(c + 5, c + 5, 2.5f, Rgb8(10, 10, 10));
        // The cross hairs come after the head so that they lie over it.
        im.StrokeLine(c - 22, c, c + 22, c, 2.5f, Rgb8(200, 20, 20));
        im.StrokeLine(c, c - 22, c, c + 22, 2.5f, Rgb8(200, 20, 20));
        im.FillCircle(c, c, 3, Rgb8(200, 20, 20));
    } else if (kind == "dlinny") {  // the long one
        im.FillRoundRect(c - 9, c - 4, c + 9, c + 24, 6, Rgb8(90, 50, 150));
        im.FillRoundRect(c - 7, c - 22, c + 7, c + 2, 7, Rgb8(120, 200, 210));
        // The belt covers the line where the head overlaps the body.
        im.FillRect(c - 9, c - 2, c + 9, c + 1, Rgb8(230, 200, 60));
        im.FillCircle(c - 3, c - 12, 3, Rgb8(255, 255, 120));
        im.FillCircle(c + 3, c - 12, 3, Rgb8(255, 255, 120));
        im.StrokeLine(c - 3, c - 2, c + 3, c - 2, 2, Rgb8(60, 0, 40));
    } else if (kind == "bugay") {  // the bull
        im.FillCircle(c, c + 4, 16, Rgb8(130, 70, 40));
        im.StrokeLine(c - 12, c - 6, c - 22, c - 18, 5, Rgb8(240, 230, 200));
        im.StrokeLine(c + 12, c - 6, c + 22, c - 18, 5, Rgb8(240, 230, 200));
        im.FillCircle(c - 6, c, 3, Rgb8(255, 60, 30));
        im.FillCircle(c + 6, c, 3, Rgb8(255, 60, 30));
        im.FillRoundRect(c - 8, c + 8, c + 8, c + 16, 4, Rgb8(220, 160, 140));
        im.FillCircle(c, c + 17, 3, Rgba(0, 0, 0, 0));
        im.StrokeLine(c - 3, c + 17, c + 3, c + 17, 2, Rgb8(230, 200, 70));
    }
    return im;
}

static Image LoadingPicture() {
    Image im(204, 52);
    im.Fill([&](float u, float v) {
        // v grows downward, so the lighter brown is at the top.
        Rgba c = Mix(Rgb8(40, 20, 10), Rgb8(90, 40, 15), 1 - v);
        return c.Scaled(0.9f + 0.2f * Noise(u, v, 16, 900));
    });
    im.FillRect(0, 0, 204, 2, kGold);
    im.FillRect(0, 50, 204, 52, kGold);
    im.FillRect(0, 0, 2, 52, kGold);
    im.FillRect(202, 0, 204, 52, kGold);
    DrawText(im, "LOADING...", 102, 26, 24, Rgb8(255, 230, 150), true, 2, Rgb8(60, 20, 0));
    return im;
}

static Image VantLogo(int size) {
    // The maker's emblem: a golden ring with a stylised V, on black (drawn additively).
    Image im(size, size);
    // Measurements are given for a 256-pixel emblem and multiplied by s, so the drawing scales
    // with the requested size.
    float c = size / 2.0f, s = size / 256.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / s;
            // The ring has a radius of 100 and fades out over 8 units on either side.
            float ring = Smooth(8, 0, std::fabs(d - 100));
            float glow = std::pow(Clampf(1 - d / 125), 3) * 0.35f;
            // On the ring's centre line the red channel passes 1 slightly once the glow is added,
            // so the picture is clamped at the end.
            im.At(x, y) = Rgba(ring + glow, ring * 0.8f + glow * 0.7f, ring * 0.3f + glow * 0.3f, 1);
        }
    // Six points: along the top of the left arm, down to the inner notch at 35 below the centre,
    // up and along the right arm, then down to the outer point at 75 below.
    std::vector<float> v = {c - 70 * s, c - 55 * s, c - 40 * s, c - 55 * s, c, c + 35 * s,
                            c + 40 * s, c - 55 * s, c + 70 * s, c - 55 * s, c, c + 75 * s};
    im.FillPolygon(v, Rgb8(255, 200, 80));
    im.Clamp();
    return im;
}

static Image NamePicture() {
    Image im(256, 64);
    DrawText(im, "VANTORIA", 128, 32, 40, Rgb8(255, 210, 110), true);
    return im;
}

static Image MenuLogo(int size) {
    Image im(size, size, Rgba(0, 0, 0, 0));
    // The offsets and radii below are plain pixels, so a different size would move the centre
    // without scaling the drawing.
    float c = size / 2.0f;
    // A round green glob with eyes behind the title.
    im.FillCircle(c, c + 10, 70, Rgb8(40, 90, 20, 255));
    im.FillCircle(c, c + 10, 64, Rgb8(110, 200, 60));
    im.FillCircle(c - 18, c + 2, 46, Rgb8(150, 230, 90));
    im.FillCircle(c - 24, c - 8, 14, Rgb8(255, 255, 255));
    im.FillCircle(c + 24, c - 8, 14, Rgb8(255, 255, 255));
    im.FillCircle(c - 20, c - 6, 7, Rgb8(20, 30, 60));
    im.FillCircle(c + 28, c - 6, 7, Rgb8(20, 30, 60));
    // The words come after the face and overlap it; the thick outlines keep them readable against
    // the green.
    DrawText(im, "RUMO", c, c - 70, 58, Rgb8(255, 200, 60), true, 4, Rgb8(90, 30, 0));
    DrawText(im, "and", c, c + 50, 26, Rgb8(255, 255, 255), true, 3, Rgb8(90, 30, 0));
    DrawText(im, "GLORBS", c, c + 88, 48, Rgb8(120, 230, 255), true, 4, Rgb8(0, 40, 90));
    return im;
}

static Image Preview(const std::string& title, unsigned seed) {
    Image im = GrassGround(256, seed, 0.4f);
    // A little map: paths, walls, water, to look like a level from above.
    for (int i = 0; i < 6; ++i) {
        // Centres fall between 30 and 226 and the blocks reach 14 pixels around them, so they stay
        // clear of the 4-pixel golden frame.
        float x = 30 + Hash2(i, 1, seed) * 196, y = 30 + Hash2(i, 2, seed) * 196;
        im.FillRoundRect(x - 14, y - 14, x + 14, y + 14, 4, Rgb8(170, 80, 50));
    }
    im.FillCircle(180, 80, 36, Rgb8(50, 130, 210));
    im.FillRect(0, 0, 256, 4, kGold);
    im.FillRect(0, 252, 256, 256, kGold);
    im.FillRect(0, 0, 4, 256, kGold);
    im.FillRect(252, 0, 256, 256, kGold);
    DrawText(im, title, 128, 200, 34, Rgb8(255, 240, 180), true, 3, Rgb8(60, 20, 0));
    return im;
}

// ---------- the list ----------

struct PictureJob {
    std::string name;  // member name, or a loose path when loose is set
    bool loose;
    // Called later on a worker thread, so whatever it captures must still exist then and must not
    // be changed by another job.
    std::function<Image()> paint;
};

// The last four characters of the name choose the format, in lower case only; other names become
// JPEG at quality 90. JPEG holds no transparency, so a picture with cut-out parts must not fall
// through to it.
static Bytes Encode(const std::string& name, const Image& im) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0) return EncodeTga(im);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0) return EncodeBmp(im);
    return EncodeJpeg(im, 90);
}

static std::vector<PictureJob> PictureList() {
    std::vector<PictureJob> jobs;
    auto add = [&](const std::string& n, std::function<Image()> f) { jobs.push_back({n, false, std::move(f)}); };
    auto loose = [&](const std::string& n, std::function<Image()> f) { jobs.push_back({n, true, std::move(f)}); };
    loose("loading.bmp", LoadingPicture);
    // The three ground pictures differ in seed and in the amount of bare soil; GrassGround keeps
    // their grass and borders alike.
    add("dirt01.jpg", [] { return GrassGround(512, 11, 0.2f); });
    add("dirt02.jpg", [] { return GrassGround(512, 12, 0.5f); });
    add("dirt03.jpg", [] { return GrassGround(512, 13, 0.9f); });
    add("water.jpg", [] { return WaterSurface(256); });
    for (int i = 1; i <= 22; ++i) {
        char n[32];
        // Names have two digits, water01.jpg to water22.jpg, while the frames they show count from
        // 0.
        std::snprintf(n, sizeof n, i < 10 ? "water0%i.jpg" : "water%i.jpg", i);
        // i is captured by value because the painter runs long after this loop has moved on.
        add(n, [i] { return WaterFrame(128, i - 1); });
    }
    add("kuvshinka.tga", [] { return LilyTexture(128); });
    add("white.jpg", [] { return Image(16, 16, Rgba(1, 1, 1, 1)); });
    add("flare.jpg", [] { return Radial(128, Rgb8(255, 255, 240), Rgb8(255, 200, 90), 2.0f, 16, 31); });
    add("podsvet.jpg", [] { return Radial(128, Rgb8(255, 255, 255), Rgb8(255, 190, 110), 1.6f, 0, 32); });
    add("exploflare.jpg", [] { return Explosion(256); });
    add("bomb_sphere0.jpg", [] { return BombSphere(128, Rgb8(255, 250, 150), Rgb8(200, 120, 0), 41); });
    add("bomb_sphere1.jpg", [] { return BombSphere(128, Rgb8(255, 180, 140), Rgb8(190, 20, 10), 42); });
    add("bomb_sphere2.jpg", [] { return BombSphere(128, Rgb8(180, 230, 255), Rgb8(20, 60, 200), 43); });
    add("exploanim.tga", [] { return EffectsAtlas(512); });
    add("menutex.tga", MenuAtlas);
    add("iconmain.tga", [] { return Icon("main"); });
    add("iconbomb1.tga", [] { return Icon("bomb"); });
    add("iconbatary.tga", [] { return Icon("battery"); });
    add("iconkey.tga", [] { return Icon("key"); });
    add("icontablo.tga", [] { return Icon("sign"); });
    add("iconshorty.tga", [] { return Icon("shorty"); });
    add("iconsniper.tga", [] { return Icon("sniper"); });
    add("icondlinny.tga", [] { return Icon("dlinny"); });
    add("iconbugay.tga", [] { return Icon("bugay"); });
    add("vantlogo.jpg", [] { return VantLogo(256); });
    add("vantoria.jpg", NamePicture);
    add("menulogo.tga", [] { return MenuLogo(256); });
    loose("levels/download.jpg", [] { return Preview("GET MORE", 61); });
    loose("levels/rumo.jpg", [] { return Preview("RUMO", 62); });
    // The model textures join the same list, so they are painted in parallel and archived together
    // with the rest.
    for (auto& m : ModelTextures()) jobs.push_back({m.name, false, m.paint});
    return jobs;
}

static bool MakePictures(ContentOutput& out) {
    std::vector<PictureJob> list = PictureList();
    std::vector<std::function<Bytes()>> jobs;
    // Each job refers to its entry in list, so list must not grow or go away before RunJobs
    // returns. Painting and encoding are both inside the job, so both are spread over the threads.
    for (auto& p : list) jobs.push_back([&p] { return Encode(p.name, p.paint()); });
    std::vector<Bytes> bytes = RunJobs(jobs);
    // RunJobs keeps the order of the jobs, so bytes[i] belongs to list[i]. Output is handed over
    // here, on the calling thread, after every worker has finished.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].loose) out.Loose(list[i].name, std::move(bytes[i]));
        else out.Archive("textures.dat", list[i].name, std::move(bytes[i]));
    }
    return true;
}

RG_CONTENT_STEP(10, "pictures", MakePictures);

}  // namespace content
