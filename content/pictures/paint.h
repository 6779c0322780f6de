// Procedural painting: tileable noise, cell patterns and the surface materials the
// pictures and model textures are made of. Everything is a pure function of its
// arguments and seeds, so the pictures come out the same on every run.
#pragma once

#include <string>

#include "content/formats/image.h"

namespace content {

float Hash2(int x, int y, unsigned seed);  // 0 .. 1
// Value noise tiling with `period` lattice cells across 0..1; smooth interpolation.
float Noise(float u, float v, int period, unsigned seed);
// Sum of octaves from `period`, doubling; result about 0..1.
float Fbm(float u, float v, int period, int octaves, unsigned seed, float gain = 0.5f);
// Distance to the nearest and second nearest feature point of a tiling cell pattern with
// n x n cells; id is a 0..1 value per cell.
struct Cells {
    float f1, f2, id;
    float cx, cy;  // feature point of the nearest cell, in 0..1 units
};
Cells Voronoi(float u, float v, int n, unsigned seed);

inline float Smooth(float e0, float e1, float x) {
    float t = (x - e0) / (e1 - e0);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}
inline float Clampf(float x, float lo = 0, float hi = 1) { return x < lo ? lo : (x > hi ? hi : x); }

// Surface materials, tileable, opaque.
Image GrassGround(int size, unsigned seed, float dirtAmount);
Image Bricks(int size, const Rgba& brick, const Rgba& mortar, int rows, unsigned seed);
Image Planks(int size, const Rgba& wood, int planks, bool vertical, unsigned seed);
Image StoneSurface(int size, const Rgba& base, unsigned seed);
Image Metal(int size, const Rgba& base, unsigned seed, bool rivets);
Image Bark(int size, const Rgba& base, unsigned seed);
Image Foliage(int size, const Rgba& base, unsigned seed);  // opaque leafy surface
Image Painted(int size, const Rgba& base, unsigned seed, float grain);  // slightly grainy paint
// Leaf cards: alpha-cut leaves on transparency.
Image LeafCard(int size, const Rgba& base, unsigned seed, int leaves, float leafLen);
Image FernCard(int size, const Rgba& base, unsigned seed);
Image GrassCard(int size, const Rgba& base, unsigned seed);

// Glyph drawing for pictures with words (logos, signs): DejaVu through FreeType.
// Draws text centred at (cx, cy) in pixels with the given pixel height; returns its width.
float DrawText(Image& im, const std::string& text, float cx, float cy, float pixelHeight, const Rgba& colour,
               bool bold = true, float outline = 0, const Rgba& outlineColour = Rgba(0, 0, 0, 1));

// Adds a soft shading: darker toward the edges of the picture (for icons, panels).
void Vignette(Image& im, float amount);

}  // namespace content
