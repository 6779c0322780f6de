// Saves what a drawing test rendered as a PNG (stored, uncompressed deflate blocks), so a
// person can look at it beside the build.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pngout {

// Packs the pixels given to Write into filtered rows, wraps those in a zlib stream of stored
// blocks, and emits that through Chunk between the PNG signature and IEND. Crc returns the running
// value without the final inversion, which Chunk applies.
inline std::uint32_t Crc(const std::uint8_t* p, std::size_t n, std::uint32_t c = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c;
}

inline void Big32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

// The length counts only the data, while the CRC covers the four type bytes as well, hence the
// joined body.
inline void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Big32(out, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Big32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// argb: 0x..RRGGBB, top row first.
inline bool Write(const std::string& path, int w, int h, const std::vector<std::uint32_t>& argb) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with filter type 0, so its bytes are the plain samples; alpha is
        // dropped.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = argb[std::size_t(y) * w + x];
            raw.push_back(std::uint8_t(p >> 16));
            raw.push_back(std::uint8_t(p >> 8));
            raw.push_back(std::uint8_t(p));
        }
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes: 200 x 200 pixels give 120200 raw bytes, split into
    // 65535 and 54665. Empty input still gets one final block.
    for (std::size_t at = 0; at < raw.size() || at == 0;) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(std::uint8_t(n));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n));
        z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (last) break;
    }
    // Adler-32 of the uncompressed bytes, filter bytes included; it ends the zlib stream, high
    // byte first.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Big32(z, (b << 16) | a);
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    Big32(ihdr, std::uint32_t(w));
    Big32(ihdr, std::uint32_t(h));
    // 8 bits per sample, colour type 2 (RGB), no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closing comes first, so the file is closed even after a short write, and a failed flush also
    // returns false.
    return std::fclose(f) == 0 && ok;
}

}  // namespace pngout
