/*
 * Paints and encodes pictures held as float pixels whose colour is not multiplied by their alpha.
 * The shape painters work out what share of each pixel the shape covers and hand it to Blend,
 * which clips to the picture and does the mixing, so a shape may run over the edge. Channels may
 * leave 0..1 while painting, because the encoders pass each one through ToByte. TGA and PNG keep
 * the alpha, BMP and JPEG drop it; TGA and BMP store the bottom row first, PNG and JPEG the top
 * row.
 */
#include "content/formats/image.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "content/formats/bytes.h"

namespace content {

static float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Clamps before the cast, which would otherwise wrap: 1.2 gives 306, and a byte keeps only 50 of
// that. Rounds to nearest, so 0.5 becomes 128.
static std::uint8_t ToByte(float v) { return (std::uint8_t)std::lround(Clamp01(v) * 255.0f); }

// t is not clamped; a value outside 0..1 carries on past a or b.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

const Rgba& Image::Wrap(int x, int y) const {
    x %= width;
    // The remainder keeps the sign of x, so a negative one is lifted into range: with a width of
    // 4, x = -1 leaves -1 and becomes 3. The picture must not be empty, or the remainder divides
    // by zero.
    if (x < 0) x += width;
    y %= height;
    if (y < 0) y += height;
    return At(x, y);
}

Rgba Image::Bilinear(float u, float v, bool wrap) const {
    // Pixel centres lie at half units, hence the 0.5. With a width of 4, u = 0.5 gives fx = 1.5,
    // an even mix of pixels 1 and 2. At u = 0, fx is -0.5, so x0 is -1 and the neighbour comes
    // from the far edge when wrapping, or from pixel 0 again when clamping.
    float fx = u * width - 0.5f, fy = v * height - 0.5f;
    // floor rather than a plain cast, which would turn -0.5 into 0 and make the fraction negative.
    int x0 = (int)std::floor(fx), y0 = (int)std::floor(fy);
    float tx = fx - x0, ty = fy - y0;
    auto get = [&](int x, int y) -> const Rgba& {
        if (wrap) return Wrap(x, y);
        return At(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
    };
    Rgba a = Mix(get(x0, y0), get(x0 + 1, y0), tx);
    Rgba b = Mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), tx);
    return Mix(a, b, ty);
}

void Image::Fill(const std::function<Rgba(float, float)>& f) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) At(x, y) = f((x + 0.5f) / width, (y + 0.5f) / height);
}

void Image::Blend(int x, int y, const Rgba& c, float cover) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    float a = Clamp01(c.a * cover);
    if (a <= 0) return;
    Rgba& d = At(x, y);
    // The alpha left after painting: the new layer's, plus what of the old one shows through it.
    float outA = a + d.a * (1 - a);
    if (outA <= 0) {
        d = Rgba(0, 0, 0, 0);
        return;
    }
    // Colours are weighted by alpha and divided by the result to stay unmultiplied. Half-opaque
    // red on a fully transparent pixel gives 1 x 0.5 / 0.5 = 1, pure red at alpha 0.5, with
    // nothing of the hidden old colour mixed in.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Image::FillCircle(float cx, float cy, float radius, const Rgba& c) {
    int x0 = (int)std::floor(cx - radius - 1), x1 = (int)std::ceil(cx + radius + 1);
    int y0 = (int)std::floor(cy - radius - 1), y1 = (int)std::ceil(cy + radius + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 over the one pixel around the rim. For radius 3, a pixel
            // centre 2.5 away is fully covered, one at 3 is half covered and one at 3.5 is left
            // alone.
            float cover = Clamp01(radius - d + 0.5f);
            Blend(x, y, c, cover);
        }
}

void Image::FillRect(float x0, float y0, float x1, float y1, const Rgba& c) {
    for (int y = (int)std::floor(y0); y < (int)std::ceil(y1); ++y)
        for (int x = (int)std::floor(x0); x < (int)std::ceil(x1); ++x) {
            // The overlap of the pixel with the rectangle along x; times the same along y it is
            // the exact covered area. For x0 = 1.25 and x1 = 3, pixel 1 gets 0.75 and pixel 2 gets
            // 1.
            float cx = Clamp01(std::min(x + 1.0f, x1) - std::max((float)x, x0));
            float cy = Clamp01(std::min(y + 1.0f, y1) - std::max((float)y, y0));
            Blend(x, y, c, cx * cy);
        }
}

void Image::FillRoundRect(float x0, float y0, float x1, float y1, float r, const Rgba& c) {
    for (int y = (int)std::floor(y0) - 1; y <= (int)std::ceil(y1); ++y)
        for (int x = (int)std::floor(x0) - 1; x <= (int)std::ceil(x1); ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // How far the pixel centre lies beyond the corner circles' centres, zero between them.
            // Only where both qx and qy are positive does the round corner decide; elsewhere the
            // distance to the nearest straight side does.
            float qx = std::max(std::max(x0 + r - px, px - (x1 - r)), 0.0f);
            float qy = std::max(std::max(y0 + r - py, py - (y1 - r)), 0.0f);
            float outside = std::hypot(qx, qy) - r;
            float edge = std::min(std::min(px - x0, x1 - px), std::min(py - y0, y1 - py));
            // d is negative inside the shape and positive outside, so a pixel centre right on the
            // outline ends up half covered.
            float d = (qx > 0 && qy > 0) ? outside : -edge;
            Blend(x, y, c, Clamp01(0.5f - d));
        }
}

void Image::FillPolygon(const std::vector<float>& xy, const Rgba& c) {
    // Coordinates come in pairs, so an odd last number is ignored; with fewer than three points
    // nothing is drawn.
    size_t n = xy.size() / 2;
    if (n < 3) return;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    // 4 x 4 supersampling with the even-odd rule.
    for (int y = (int)std::floor(minY); y <= (int)std::ceil(maxY); ++y)
        for (int x = (int)std::floor(minX); x <= (int)std::ceil(maxX); ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
                    bool in = false;
                    for (size_t i = 0, j = n - 1; i < n; j = i++) {
                        float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                        // Counts the edges crossed by a ray towards +x; an odd count means inside.
                        // The first test passes only if the edge's ends lie on different sides of
                        // py, so yj - yi cannot be zero in the division, and a corner shared by
                        // two edges is not counted twice as the ray passes through.
                        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
                    }
                    inside += in;
                }
            if (inside) Blend(x, y, c, inside / 16.0f);
        }
}

void Image::StrokeLine(float x0, float y0, float x1, float y1, float w, const Rgba& c) {
    float minX = std::min(x0, x1) - w, maxX = std::max(x0, x1) + w;
    float minY = std::min(y0, y1) - w, maxY = std::max(y0, y1) + w;
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = (int)std::floor(minY); y <= (int)std::ceil(maxY); ++y)
        for (int x = (int)std::floor(minX); x <= (int)std::ceil(maxX); ++x) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // The nearest point of the segment, as a fraction of its length. Clamping to 0..1
            // gives the stroke round ends, and a segment of no length becomes a round dot instead
            // of a division by zero.
            float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
            float d = std::hypot(px - t * dx, py - t * dy);
            Blend(x, y, c, Clamp01(w / 2 - d + 0.5f));
        }
}

void Image::Paste(const Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i) Blend(x + i, y + j, src.At(i, j));
}

Image Image::Resized(int w, int h) const {
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The whole source pixels that feed one output pixel. Shrinking 5 to 2 takes pixels
            // 0-1 and then 2-4; enlarging 2 to 4 would give empty ranges, so the max keeps at
            // least one pixel and each source pixel is repeated.
            int sx0 = x * width / w, sx1 = std::max(sx0 + 1, (x + 1) * width / w);
            int sy0 = y * height / h, sy1 = std::max(sy0 + 1, (y + 1) * height / h);
            Rgba sum(0, 0, 0, 0);
            float weight = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const Rgba& p = At(std::min(sx, width - 1), std::min(sy, height - 1));
                    // Weighted by alpha, so the colour stored under transparent pixels does not
                    // bleed into the edges of what is visible.
                    sum.r += p.r * p.a;
                    sum.g += p.g * p.a;
                    sum.b += p.b * p.a;
                    sum.a += p.a;
                    weight += 1;
                }
            Rgba& o = out.At(x, y);
            o.a = sum.a / weight;
            if (sum.a > 0) {
                o.r = sum.r / sum.a;
                o.g = sum.g / sum.a;
                o.b = sum.b / sum.a;
            } else {
                o.r = o.g = o.b = 0;
            }
        }
    return out;
}

// Limits the stored pixels themselves, for when later painting or mixing should start from values
// within 0..1.
void Image::Clamp() {
    for (auto& p : pixels) {
        p.r = Clamp01(p.r);
        p.g = Clamp01(p.g);
        p.b = Clamp01(p.b);
        p.a = Clamp01(p.a);
    }
}

Bytes EncodeTga(const Image& im) {
    Bytes b;
    b.reserve(18 + (size_t)im.width * im.height * 4);
    b.push_back(0);  // no image id
    b.push_back(0);  // no colour map
    b.push_back(2);  // uncompressed true colour
    for (int i = 0; i < 5; ++i) b.push_back(0);  // no colour map
    PutU16(b, 0);                                  // x origin
    PutU16(b, 0);                                  // y origin
    PutU16(b, im.width);
    PutU16(b, im.height);
    b.push_back(32);    // bits per pixel
    b.push_back(0x08);  // 8 alpha bits, rows stored bottom to top
    for (int y = im.height - 1; y >= 0; --y)
        for (int x = 0; x < im.width; ++x) {
            const Rgba& p = im.At(x, y);
            // The format stores colour as blue, green, red, then alpha.
            b.push_back(ToByte(p.b));
            b.push_back(ToByte(p.g));
            b.push_back(ToByte(p.r));
            b.push_back(ToByte(p.a));
        }
    return b;
}

Bytes EncodeBmp(const Image& im) {
    // Each row is padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    int rowBytes = (im.width * 3 + 3) & ~3;
    unsigned dataSize = (unsigned)rowBytes * im.height;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    // The pixels start after 54 bytes: a file header of 14 and an info header of 40.
    PutU32(b, 54 + dataSize);
    PutU32(b, 0);
    PutU32(b, 54);
    PutU32(b, 40);  // BITMAPINFOHEADER
    PutU32(b, im.width);
    PutU32(b, im.height);  // positive: bottom-up rows
    PutU16(b, 1);
    PutU16(b, 24);
    PutU32(b, 0);  // no compression
    PutU32(b, dataSize);
    PutU32(b, 2835);
    PutU32(b, 2835);
    PutU32(b, 0);
    PutU32(b, 0);
    for (int y = im.height - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < im.width; ++x) {
            const Rgba& p = im.At(x, y);
            b.push_back(ToByte(p.b));
            b.push_back(ToByte(p.g));
            b.push_back(ToByte(p.r));
        }
        while (b.size() - start < (size_t)rowBytes) b.push_back(0);
    }
    return b;
}

Bytes EncodeJpeg(const Image& im, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The standard error manager ends the process on a fatal libjpeg error, so such a failure does
    // not come back as an empty result.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    // libjpeg allocates this buffer and may replace it as it grows; mem and memSize are final only
    // after jpeg_finish_compress. Destroying the compressor does not release it, hence the copy
    // and the free below.
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = im.width;
    cinfo.image_height = im.height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row((size_t)im.width * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = cinfo.next_scanline;
        for (int x = 0; x < im.width; ++x) {
            const Rgba& p = im.At(x, y);
            row[x * 3 + 0] = ToByte(p.r);
            row[x * 3 + 1] = ToByte(p.g);
            row[x * 3 + 2] = ToByte(p.b);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

// PNG with stored (uncompressed) deflate blocks: no compression library needed.
static std::uint32_t Crc32(const std::uint8_t* p, size_t n, std::uint32_t crc = 0) {
    struct Table {
        std::uint32_t v[256];
        Table() {
            for (std::uint32_t i = 0; i < 256; ++i) {
                std::uint32_t c = i;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                v[i] = c;
            }
        }
    };
    static const Table t;  // made once, safely, on first use
    const std::uint32_t* table = t.v;
    // Inverted on the way in and out, so passing an earlier result as crc continues the sum over
    // the next piece of data.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

static void PutBE32(Bytes& b, std::uint32_t v) {
    b.push_back(v >> 24);
    b.push_back((v >> 16) & 0xFF);
    b.push_back((v >> 8) & 0xFF);
    b.push_back(v & 0xFF);
}

static void PngChunk(Bytes& out, const char* type, const Bytes& data) {
    // The length counts the data alone, while the checksum covers the four type letters as well.
    // An empty chunk such as IEND therefore still has a checksum to write.
    PutBE32(out, (std::uint32_t)data.size());
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, Crc32(body.data(), body.size()));
}

Bytes EncodePng(const Image& im) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBE32(ihdr, im.width);
    PutBE32(ihdr, im.height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    PngChunk(out, "IHDR", ihdr);
    Bytes raw;
    raw.reserve((size_t)(im.width * 4 + 1) * im.height);
    for (int y = 0; y < im.height; ++y) {
        // Each row starts with its filter type; 0 means the bytes are stored unchanged.
        raw.push_back(0);
        for (int x = 0; x < im.width; ++x) {
            const Rgba& p = im.At(x, y);
            raw.push_back(ToByte(p.r));
            raw.push_back(ToByte(p.g));
            raw.push_back(ToByte(p.b));
            raw.push_back(ToByte(p.a));
        }
    }
    Bytes z = {0x78, 0x01};
    // Adler-32 over the unpacked bytes, which closes the zlib stream. It starts at a = 1, so a
    // single byte 5 gives a = 6 and bsum = 6.
    std::uint32_t a = 1, bsum = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        bsum = (bsum + a) % 65521;
    }
    size_t pos = 0;
    do {
        // A stored block's length is a 16-bit number, so 70000 bytes go out as blocks of 65535 and
        // 4465. The length is followed by its bitwise complement, and only the last block carries
        // the final flag.
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(n & 0xFF);
        z.push_back(n >> 8);
        z.push_back(~n & 0xFF);
        z.push_back((~n >> 8) & 0xFF);
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    PutBE32(z, (bsum << 16) | a);
    PngChunk(out, "IDAT", z);
    PngChunk(out, "IEND", {});
    return out;
}

}  // namespace content
