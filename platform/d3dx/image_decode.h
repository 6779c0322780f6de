// Decoders of the picture files textures are made from. Each reads a file image from
// memory, checks every size and offset against the bytes it was given, and fails
// (false) on anything it cannot read; it never ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3dximpl {

struct Image {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;             // the file carries an alpha channel
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// Pictures larger than this on either side, or with more pixels than maxImagePixels,
// are refused.
constexpr int kMaxImageSide = 8192;
extern std::size_t maxImagePixels;  // 4096 x 4096 unless a caller lowers it

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Image& out);
// True colour (16, 24 or 32 bits), uncompressed or run-length, either origin.
bool DecodeTga(const std::uint8_t* data, std::size_t size, Image& out);
// 24 or 32 bits, uncompressed, bottom-up or top-down rows.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, Image& out);
// The decoder chosen by the file's signature (JPEG, BMP), else TGA.
bool DecodeImage(const std::uint8_t* data, std::size_t size, Image& out);

// Resamples to another size with bilinear filtering (pixel centres aligned).
Image Resample(const Image& source, int width, int height);
// The next level of a mip chain: each side halved (down to 1), 2 x 2 averages.
Image HalveImage(const Image& source);

}  // namespace d3dximpl
