// Small image files built in memory for texture tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/test_images.h"

// A bottom-up 24-bit BMP of w x h pixels, every pixel (r, g, b).
inline std::vector<unsigned char> SolidBmp(int w, int h, unsigned char r, unsigned char g,
                                           unsigned char b) {
  const std::uint32_t rgb = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
  return testimages::MakeBmp(w, h, std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h), rgb), 24, false);
}
