// Writes 0xAARRGGBB pixels as an RGB PNG (stored, uncompressed deflate blocks) so a
// person can look at what an image test drew.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Bitwise CRC-32, lowest bit first. It returns the running value without the final inversion,
// which the caller applies; that also lets a result be passed back in as crc to continue over more
// bytes.
inline uint32_t PngCrc(const unsigned char* p, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is applied only when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// pixels must hold width x height entries, top row first; alpha is dropped. Returns false when the
// file cannot be opened or closed.
inline bool WritePng(const char* path, const std::vector<uint32_t>& pixels, int width, int height) {
    std::vector<unsigned char> raw;
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with its filter type; 0 means the bytes are stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            raw.insert(raw.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p)});
        }
    }
    std::vector<unsigned char> z = {0x78, 0x01};
    // Adler-32 runs over the uncompressed bytes, before any block headers are added.
    uint32_t s1 = 1, s2 = 0;
    for (unsigned char c : raw) {
        s1 = (s1 + c) % 65521u;
        s2 = (s2 + s1) % 65521u;
    }
    // The second condition lets an empty image still produce one final block; the break below then
    // ends the loop, since at would stay 0.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        // A stored block's length has 16 bits. 70000 bytes become a block of 65535 flagged 0 and a
        // last one of 4465 flagged 1.
        const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z.push_back(at + n >= raw.size() ? 1 : 0);
        // Length and its complement go low byte first, unlike the checksum and the chunk fields,
        // which go high byte first.
        z.insert(z.end(), {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                           static_cast<unsigned char>(~n), static_cast<unsigned char>(~n >> 8)});
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (n == 0) break;
    }
    const uint32_t adler = (s2 << 16) | s1;
    z.insert(z.end(), {static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
                       static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)});
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    // The length counts the data alone, while the CRC covers the type and the data.
    auto chunk = [f](const char* type, const std::vector<unsigned char>& data) {
        const uint32_t n = uint32_t(data.size());
        const unsigned char len[4] = {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                                      static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
        std::fwrite(len, 1, 4, f);
        std::vector<unsigned char> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        std::fwrite(body.data(), 1, body.size(), f);
        const uint32_t crc = ~PngCrc(body.data(), body.size());
        const unsigned char c[4] = {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                                    static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
        std::fwrite(c, 1, 4, f);
    };
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(signature, 1, 8, f);
    // After the size come 8 bits per channel, colour type 2 (RGB), and zeros for compression,
    // filter and no interlacing.
    std::vector<unsigned char> header = {
        static_cast<unsigned char>(width >> 24),  static_cast<unsigned char>(width >> 16),
        static_cast<unsigned char>(width >> 8),   static_cast<unsigned char>(width),
        static_cast<unsigned char>(height >> 24), static_cast<unsigned char>(height >> 16),
        static_cast<unsigned char>(height >> 8),  static_cast<unsigned char>(height),
        8, 2, 0, 0, 0};
    chunk("IHDR", header);
    chunk("IDAT", z);
    chunk("IEND", {});
    return std::fclose(f) == 0;
}
