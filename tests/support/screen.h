// Reading what the X server shows (the tests run under Xvfb), and the pictures the
// game ships, so a test can check what a person would see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// The size of the X screen; false without an X display.
bool ScreenSize(int* width, int* height);

// A rectangle of the X screen as RGB bytes, top row first; false without an X display.
bool GrabScreen(int x, int y, int w, int h, std::vector<std::uint8_t>& rgb);

// The whole X screen as RGB bytes, top row first, as a person sees it.
struct ScreenShot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* At(int x, int y) const { return &rgb[(std::size_t(y) * w + x) * 3]; }
    bool Black(int x, int y) const {
        const std::uint8_t* p = At(x, y);
        return p[0] + p[1] + p[2] < 30;
    }
};
// Fills s with the whole screen; false without an X display.
bool GrabWholeScreen(ScreenShot* s);
// Writes s as a PNG.
void SaveScreenShot(const ScreenShot& s, const std::string& path);

// A 24-bit BMP file (either row order) as 0xRRGGBB pixels, top row first.
bool ReadBmp24(const std::string& path, int* w, int* h, std::vector<std::uint32_t>* pixels);

}  // namespace test_support
