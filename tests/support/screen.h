// Reading what the X server shows (the tests run under Xvfb), and the pictures the
// game ships, so a test can check what a person would see.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// The size of the X screen; false without an X display.
bool ScreenSize(int* width, int* height);

// A rectangle of the X screen as RGB bytes, top row first; false without an X display.
bool GrabScreen(int x, int y, int w, int h, std::vector<std::uint8_t>& rgb);

// A 24-bit BMP file (either row order) as 0xRRGGBB pixels, top row first.
bool ReadBmp24(const std::string& path, int* w, int* h, std::vector<std::uint32_t>* pixels);

}  // namespace test_support
