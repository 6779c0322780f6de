/*
 * Takes pictures of the X screen and reads BMP files into plain pixel arrays, so the two can be
 * compared. Each screen call opens its own display connection and closes it again, so no state is
 * kept between calls. Built without RG_HAVE_X11, the screen functions only report failure, while
 * the BMP reader still works.
 */
#include "tests/support/screen.h"

#include <cstdio>

#include "tests/support/png.h"

#ifdef RG_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace test_support {

bool ScreenSize(int* width, int* height) {
#ifdef RG_HAVE_X11
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    *width = DisplayWidth(display, DefaultScreen(display));
    *height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    return true;
#else
    (void)width;
    (void)height;
    return false;
#endif
}

bool GrabScreen(int x, int y, int w, int h, std::vector<std::uint8_t>& rgb) {
#ifdef RG_HAVE_X11
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // The rectangle has to lie within the screen: X answers any other with a BadMatch error.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    bool ok = image != nullptr;
    if (ok) {
        rgb.resize(std::size_t(w) * h * 3);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                unsigned long p = XGetPixel(image, i, j);
                std::uint8_t* out = &rgb[(std::size_t(j) * w + i) * 3];
                // The mask picks the channel and its count of trailing zeros moves it down: with
                // mask 0xFF0000 the shift is 16, so pixel 0x123456 gives red 0x12.
                out[0] = std::uint8_t((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
                out[1] = std::uint8_t((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
                out[2] = std::uint8_t((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return ok;
#else
    (void)x;
    (void)y;
    (void)w;
    (void)h;
    (void)rgb;
    return false;
#endif
}

bool ReadBmp24(const std::string& path, int* w, int* h, std::vector<std::uint32_t>* px) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<unsigned char> b;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    auto u32 = [&](size_t o) {
        return std::uint32_t(b[o]) | std::uint32_t(b[o + 1]) << 8 | std::uint32_t(b[o + 2]) << 16 |
               std::uint32_t(b[o + 3]) << 24;
    };
    // The two BMP headers take 14 + 40 = 54 bytes. The size is tested first, so the fixed header
    // offsets read here and below lie inside the file.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (b[28] | b[29] << 8) != 24) return false;
    std::uint32_t offset = u32(10);
    *w = int(u32(18));
    // A negative height marks a file stored top row first; a positive one is stored bottom row
    // first.
    int rawH = int(u32(22));
    *h = rawH < 0 ? -rawH : rawH;
    // File rows are padded to a multiple of four bytes: 3 pixels are 9 bytes, so the pitch is 12.
    size_t pitch = (size_t(*w) * 3 + 3) & ~size_t(3);
    // By now *w and *h are already written, so they can change even when the result is false.
    if (*w <= 0 || *h <= 0 || offset + pitch * size_t(*h) > b.size()) return false;
    px->assign(size_t(*w) * size_t(*h), 0);
    for (int y = 0; y < *h; ++y) {
        int srcRow = rawH > 0 ? *h - 1 - y : y;
        const unsigned char* row = &b[offset + size_t(srcRow) * pitch];
        for (int x = 0; x < *w; ++x)
            (*px)[size_t(y) * size_t(*w) + size_t(x)] =
                std::uint32_t(row[3 * x + 2]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    }
    return true;
}

// The && matters: GrabScreen's arguments are read only after ScreenSize has filled them.
bool GrabWholeScreen(ScreenShot* s) { return ScreenSize(&s->w, &s->h) && GrabScreen(0, 0, s->w, s->h, s->rgb); }

void SaveScreenShot(const ScreenShot& s, const std::string& path) {
    std::vector<std::uint32_t> pixels(std::size_t(s.w) * s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const std::uint8_t* p = s.At(x, y);
            pixels[std::size_t(y) * s.w + x] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
        }
    WritePng(path, s.w, s.h, pixels);
}

}  // namespace test_support
