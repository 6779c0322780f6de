// Small image files built in memory for texture tests.
#pragma once

#include <cstdint>
#include <vector>

// A bottom-up 24-bit BMP of w x h pixels, every pixel (r, g, b).
inline std::vector<unsigned char> SolidBmp(int w, int h, unsigned char r, unsigned char g,
                                           unsigned char b) {
  const int rowBytes = (w * 3 + 3) & ~3;
  const uint32_t dataSize = uint32_t(rowBytes * h);
  std::vector<unsigned char> out(54 + dataSize, 0);
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, 54 + dataSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  out[26] = 1;
  out[28] = 24;
  put32(34, dataSize);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &out[54 + y * rowBytes + x * 3];
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  return out;
}
