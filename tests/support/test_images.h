// Small picture files written in memory for the texture tests, fuzz seeds and benchmarks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace testimages {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, the order both TGA and BMP use: 0x1234 is stored as 34 12.
inline void Put16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(Bytes& b, unsigned v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// pixels: 0xAARRGGBB, top row first.
inline Bytes MakeTga(int w, int h, const std::vector<std::uint32_t>& pixels, int bits, bool topDown, bool rle) {
    // Type 10 is run-length coded true colour, type 2 the uncompressed kind. The zeros declare no
    // ID text, no colour map and an origin of 0, 0.
    Bytes b = {0, 0, std::uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, unsigned(w));
    Put16(b, unsigned(h));
    b.push_back(std::uint8_t(bits));
    // Bit 0x20 says the top row comes first; the low four bits give the number of alpha bits, 8 or
    // none.
    b.push_back(std::uint8_t((topDown ? 0x20 : 0) | (bits == 32 ? 8 : 0)));
    auto pixel = [&](std::uint32_t c) {
        b.push_back(std::uint8_t(c));
        b.push_back(std::uint8_t(c >> 8));
        b.push_back(std::uint8_t(c >> 16));
        if (bits == 32) b.push_back(std::uint8_t(c >> 24));
    };
    // The pixels are first laid out in file order, so both encodings below can ignore the row
    // direction. A run may therefore continue from one row into the next.
    std::vector<std::uint32_t> order;
    for (int y = 0; y < h; ++y) {
        int row = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) order.push_back(pixels[std::size_t(row) * w + x]);
    }
    if (!rle) {
        for (auto c : order) pixel(c);
        return b;
    }
    // Runs of equal pixels become run packets, the rest raw packets of one.
    for (std::size_t i = 0; i < order.size();) {
        std::size_t n = 1;
        while (i + n < order.size() && n < 128 && order[i + n] == order[i]) ++n;
        if (n > 1) {
            // The high bit marks a run and the other seven hold its length less one, which is why
            // a run stops at 128. Five equal pixels give 0x84 and one colour.
            b.push_back(std::uint8_t(0x80 | (n - 1)));
            pixel(order[i]);
        } else {
            b.push_back(0);
            pixel(order[i]);
        }
        i += n;
    }
    return b;
}

inline Bytes MakeBmp(int w, int h, const std::vector<std::uint32_t>& pixels, int bits, bool topDown) {
    // Rounds a row up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes.
    int stride = ((w * bits + 31) / 32) * 4;
    Bytes b = {'B', 'M'};
    Put32(b, unsigned(54 + stride * h));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, unsigned(w));
    // The cast keeps the two's complement bits, so a reader that takes the field as signed sees
    // -h.
    Put32(b, unsigned(topDown ? -h : h));
    Put16(b, 1);
    Put16(b, unsigned(bits));
    Put32(b, 0);
    Put32(b, unsigned(stride * h));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = 0; y < h; ++y) {
        int row = topDown ? y : h - 1 - y;
        // Remembers where the row begins, so that the padding is measured from the row and not
        // from the 54-byte header.
        std::size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = pixels[std::size_t(row) * w + x];
            b.push_back(std::uint8_t(c));
            b.push_back(std::uint8_t(c >> 8));
            b.push_back(std::uint8_t(c >> 16));
            if (bits == 32) b.push_back(0);  // the fourth byte is commonly zero
        }
        while (b.size() - start < std::size_t(stride)) b.push_back(0);
    }
    return b;
}

inline Bytes MakeJpeg(int w, int h, const std::vector<std::uint32_t>& pixels, int quality = 95) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null pointer and zero size make jpeg_mem_dest allocate the output itself.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = unsigned(w);
    info.image_height = unsigned(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set before this call; the quality comes
    // after, or the defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = pixels[std::size_t(info.next_scanline) * w + x];
            row[x * 3] = std::uint8_t(c >> 16);
            row[x * 3 + 1] = std::uint8_t(c >> 8);
            row[x * 3 + 2] = std::uint8_t(c);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and size are final only after jpeg_finish_compress. Destroying the compressor
    // does not free this buffer, hence the separate free.
    Bytes result(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return result;
}

// A picture of four flat quadrants: top-left, top-right, bottom-left, bottom-right.
inline std::vector<std::uint32_t> Quadrants(int w, int h, std::uint32_t tl, std::uint32_t tr, std::uint32_t bl,
                                            std::uint32_t br) {
    // With an odd size the middle row and column go to the bottom and right: for w = 5, columns 0
    // and 1 are left, 2 to 4 right.
    std::vector<std::uint32_t> p(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[std::size_t(y) * w + x] = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
    return p;
}

}  // namespace testimages
