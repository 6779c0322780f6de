// Pictures as the content tool paints them, and their file writers.
//
// An Image is a grid of float RGBA pixels (0 .. 1), row 0 at the top. The writers turn
// it into the bytes of a 32-bit TGA (with alpha), a 24-bit BMP or a baseline JPEG.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "content/tool/registry.h"

namespace content {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    Rgba() = default;
    Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Rgba operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Rgba operator+(const Rgba& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Rgba Scaled(float s) const { return {r * s, g * s, b * s, a}; }  // colour only
};

// Colour from 0..255 values.
inline Rgba Rgb8(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
Rgba Mix(const Rgba& a, const Rgba& b, float t);  // all four channels

struct Image {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, Rgba fill = Rgba(0, 0, 0, 1)) : width(w), height(h), pixels((size_t)w * h, fill) {}
    Rgba& At(int x, int y) { return pixels[(size_t)y * width + x]; }
    const Rgba& At(int x, int y) const { return pixels[(size_t)y * width + x]; }
    // Wrapped and clamped reads.
    const Rgba& Wrap(int x, int y) const;
    Rgba Bilinear(float u, float v, bool wrap) const;  // u, v in 0..1

    // Calls f(u, v) for every pixel centre (u, v in 0 .. 1) and stores the result.
    void Fill(const std::function<Rgba(float u, float v)>& f);
    // Source-over blend of c (with its alpha times cover) onto pixel (x, y).
    void Blend(int x, int y, const Rgba& c, float cover = 1.0f);
    // Shapes, in pixel units, anti-aliased by one pixel.
    void FillCircle(float cx, float cy, float radius, const Rgba& c);
    void FillRect(float x0, float y0, float x1, float y1, const Rgba& c);
    void FillRoundRect(float x0, float y0, float x1, float y1, float radius, const Rgba& c);
    void FillPolygon(const std::vector<float>& xy, const Rgba& c);  // x0, y0, x1, y1, ...
    void StrokeLine(float x0, float y0, float x1, float y1, float width, const Rgba& c);
    // Copies src into this image with its top-left corner at (x, y), blending by alpha.
    void Paste(const Image& src, int x, int y);
    // Box-filtered copy at a new size.
    Image Resized(int w, int h) const;
    void Clamp();
};

Bytes EncodeTga(const Image& image);  // 32-bit uncompressed, alpha kept
Bytes EncodeBmp(const Image& image);  // 24-bit uncompressed, bottom-up rows
Bytes EncodeJpeg(const Image& image, int quality = 90);
Bytes EncodePng(const Image& image);  // for previews written by tests and tools

}  // namespace content
