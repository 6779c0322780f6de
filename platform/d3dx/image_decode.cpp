// JPEG (libjpeg-turbo), TGA and BMP decoding, resampling and mip levels.
#include "platform/d3dx/image_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace d3dximpl {

// Decodes picture files into 32-bit 0xAARRGGBB pixels, top row first, and scales such images.
// DecodeImage looks at the first bytes and hands the data to one of the format decoders. Each
// decoder checks the header and then passes the dimensions to SizeOk before it allocates pixels,
// and returns false for input it does not accept. Resample and HalveImage build new images from
// decoded ones and carry the alpha flag along. This limit is a variable shared by all the
// decoders, so changing it affects every later decode.
std::size_t maxImagePixels = std::size_t(4096) * 4096;

namespace {

// Assembled byte by byte, low byte first, so neither alignment nor the host's byte order matters:
// bytes 00 04 give 1024. The caller must have checked that the bytes exist.
std::uint32_t Get16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t Get32(const std::uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }

// Takes 64-bit values so that negative header fields arrive as negatives and are refused, and the
// product cannot wrap before it is compared.
bool SizeOk(long long w, long long h) {
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide &&
           static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) <= maxImagePixels;
}

// --- JPEG: an error manager of our own, so a bad picture returns instead of exiting.
struct JpegError {
    // Must stay the first member: JpegFail casts libjpeg's pointer to this part back to the whole
    // JpegError.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that its error handler does not return, so control jumps back to the setjmp in
// DecodeJpeg.
void JpegFail(j_common_ptr info) {
    JpegError* e = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(e->jump, 1);
}

void JpegMessage(j_common_ptr, int) {}  // warnings (such as a truncated scan) are not reported
void JpegOutput(j_common_ptr) {}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Image& out) {
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    jpeg_decompress_struct info;
    JpegError error;
    // The standard handlers are installed first and three are then replaced. This has to precede
    // jpeg_create_decompress, which can itself report an error through them.
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegFail;
    error.base.emit_message = JpegMessage;
    error.base.output_message = JpegOutput;
    // Everything the decoder allocates lives in its pools; after a jump only the pools
    // and the output image need freeing, and nothing with a destructor is created below.
    if (setjmp(error.jump)) {
        // Reached by a jump from any libjpeg call below that hits a fatal error. The pixels are
        // dropped, but width and height may already be set, so the image is not to be used after a
        // false result.
        jpeg_destroy_decompress(&info);
        out.pixels.clear();
        return false;
    }
    jpeg_create_decompress(&info);
    // The decoder reads straight from the caller's buffer, which must stay valid until decoding
    // ends.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // The size and colour space are valid only once the header has been read, hence the order of
    // the tests. Four-colour pictures are refused.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SizeOk(info.image_width, info.image_height) ||
        (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
         info.jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Has to come after jpeg_read_header, which sets a default here, and before
    // jpeg_start_decompress, which acts on it.
    info.out_color_space = JCS_EXT_BGRA;  // bytes blue, green, red, alpha: the texture's own order
    jpeg_start_decompress(&info);
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    out.hasAlpha = false;
    out.pixels.assign(std::size_t(out.width) * std::size_t(out.height), 0xFF000000u);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.pixels.data() + std::size_t(info.output_scanline) * out.width);
        // Each row is decoded directly into its place in the output. The loop may stop early,
        // which is why the decoder is aborted afterwards: jpeg_finish_decompress treats unread
        // rows as an error.
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    }
    // Rows the data did not reach stay opaque black.
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Makes every pixel opaque whatever the decoder left in the fourth byte.
    for (auto& p : out.pixels) p |= 0xFF000000u;
    return true;
}

// The pixels are first gathered in file order in a local array and then turned the right way up.
// The output is touched only after all the data has been read, so a failed decode leaves it as it
// was.
bool DecodeTga(const std::uint8_t* data, std::size_t size, Image& out) {
    if (!data || size < 18) return false;
    const std::uint8_t* h = data;
    int idLength = h[0], mapType = h[1], type = h[2];
    int mapLength = int(Get16(h + 5)), mapEntryBits = h[7];
    int width = int(Get16(h + 12)), height = int(Get16(h + 14)), bits = h[16], descriptor = h[17];
    // Type 2 is plain true colour and type 10 is the run-length form. A colour map may be present
    // with either, but it is only skipped.
    if (mapType > 1 || (type != 2 && type != 10)) return false;
    if (bits != 16 && bits != 24 && bits != 32) return false;
    if (!SizeOk(width, height)) return false;
    std::size_t pos = 18 + std::size_t(idLength);
    // Entry sizes are rounded up to whole bytes: 256 entries of 15 bits take 512 bytes.
    if (mapType == 1) pos += std::size_t(mapLength) * std::size_t((mapEntryBits + 7) / 8);
    // From here on pos never exceeds size, so the subtractions size - pos below cannot wrap.
    if (pos > size) return false;
    const int bpp = bits / 8;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    std::vector<std::uint32_t> pixels(count);
    auto readPixel = [&](const std::uint8_t* p) -> std::uint32_t {
        if (bpp == 4) return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        if (bpp == 3) return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | 0xFF000000u;
        std::uint32_t v = Get16(p);
        // Widens 5 bits to 8 by repeating the top bits at the bottom, so the full range is
        // reached: 31 becomes 255 and 16 becomes 132. The top bit of a 16-bit pixel is ignored and
        // the pixel is opaque.
        auto w5 = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
        return 0xFF000000u | w5((v >> 10) & 31) << 16 | w5((v >> 5) & 31) << 8 | w5(v & 31);
    };
    if (type == 2) {
        if (size - pos < count * bpp) return false;
        for (std::size_t i = 0; i < count; ++i) pixels[i] = readPixel(data + pos + i * bpp);
    } else {
        std::size_t i = 0;
        while (i < count) {
            if (pos >= size) return false;
            int packet = data[pos++];
            // The low seven bits hold the count less one, and the high bit marks a run. 0x83
            // repeats one stored pixel four times, while 0x03 is followed by four separate pixels.
            std::size_t n = std::size_t(packet & 0x7F) + 1;
            // Cutting comes before the length checks, so the writes stay inside the array and no
            // input is demanded for pixels that are dropped.
            if (n > count - i) n = count - i;  // a packet running past the picture is cut
            if (packet & 0x80) {
                if (size - pos < std::size_t(bpp)) return false;
                std::uint32_t v = readPixel(data + pos);
                pos += bpp;
                for (std::size_t k = 0; k < n; ++k) pixels[i++] = v;
            } else {
                if (size - pos < n * bpp) return false;
                for (std::size_t k = 0; k < n; ++k, pos += bpp) pixels[i++] = readPixel(data + pos);
            }
        }
    }
    // Rows are stored bottom-up unless bit 5 of the descriptor is set; bit 4 stores
    // each row right to left.
    bool topDown = (descriptor & 0x20) != 0, rightToLeft = (descriptor & 0x10) != 0;
    out.width = width;
    out.height = height;
    out.hasAlpha = bits == 32;
    out.pixels.resize(count);
    for (int y = 0; y < height; ++y) {
        // With 480 rows stored bottom-up, output row 0 comes from stored row 479.
        int from = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            int fx = rightToLeft ? width - 1 - x : x;
            out.pixels[std::size_t(y) * width + x] = pixels[std::size_t(from) * width + fx];
        }
    }
    return true;
}

bool DecodeBmp(const std::uint8_t* data, std::size_t size, Image& out) {
    // 54 bytes are the 14-byte file header and the smallest accepted information header of 40, so
    // all the fixed fields read below are present.
    if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') return false;
    std::uint32_t offset = Get32(data + 10), headerSize = Get32(data + 14);
    if (headerSize < 40 || headerSize > size - 14) return false;
    std::int32_t width = std::int32_t(Get32(data + 18)), height = std::int32_t(Get32(data + 22));
    int bits = int(Get16(data + 28));
    std::uint32_t compression = Get32(data + 30);
    if (bits != 24 && bits != 32) return false;
    // Compression 3 is accepted only with 32 bits, and its pixels are read in the same blue,
    // green, red order as uncompressed ones.
    if (!(compression == 0 || (compression == 3 && bits == 32))) return false;
    bool topDown = height < 0;
    // A negative height means the rows are stored top first. It is widened before negation because
    // the lowest 32-bit value has no positive counterpart in 32 bits.
    long long h = topDown ? -static_cast<long long>(height) : height;
    if (!SizeOk(width, h)) return false;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits use 15 bytes and take 16. The
    // size check above guarantees a positive width, so stride is never zero in the division below.
    std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
    // Dividing the remaining bytes by the stride avoids a product of stride and height that might
    // overflow.
    if (offset > size || (size - offset) / stride < std::size_t(h)) return false;
    out.width = width;
    out.height = int(h);
    out.hasAlpha = false;  // a 32-bit BMP's fourth byte is not alpha
    out.pixels.resize(std::size_t(width) * std::size_t(h));
    int bpp = bits / 8;
    for (int y = 0; y < out.height; ++y) {
        int row = topDown ? y : out.height - 1 - y;
        const std::uint8_t* p = data + offset + std::size_t(row) * stride;
        for (int x = 0; x < width; ++x, p += bpp)
            out.pixels[std::size_t(y) * width + x] =
                0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]);
    }
    return true;
}

bool DecodeImage(const std::uint8_t* data, std::size_t size, Image& out) {
    if (!data || size < 2) return false;
    if (data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, size, out);
    if (data[0] == 'B' && data[1] == 'M' && DecodeBmp(data, size, out)) return true;
    // TGA has no signature at its start, so it is tried last, and its decoder judges the data by
    // the header fields alone.
    return DecodeTga(data, size, out);
}

// Bilinear scaling: each output pixel blends the four source pixels around its centre. No more
// than four are read however large the reduction, so D3DXLoadSurfaceFromSurface halves large
// images first. Both target sides must be positive, as they are divisors.
Image Resample(const Image& src, int width, int height) {
    Image out;
    out.width = width;
    out.height = height;
    out.hasAlpha = src.hasAlpha;
    out.pixels.resize(std::size_t(width) * std::size_t(height));
    if (src.width == width && src.height == height) {
        out.pixels = src.pixels;
        return out;
    }
    const float sx = float(src.width) / float(width), sy = float(src.height) / float(height);
    for (int y = 0; y < height; ++y) {
        // Maps pixel centres to pixel centres. Going from 2 rows to 4, the positions are -0.25,
        // 0.25, 0.75 and 1.25; the first is raised to 0.
        float fy = (float(y) + 0.5f) * sy - 0.5f;
        if (fy < 0) fy = 0;
        int y0 = int(fy);
        if (y0 > src.height - 1) y0 = src.height - 1;
        // At the last row both neighbours are the same row, so the fraction ty has no effect there
        // and nothing past the edge is read.
        int y1 = y0 + 1 < src.height ? y0 + 1 : y0;
        float ty = fy - float(y0);
        for (int x = 0; x < width; ++x) {
            float fx = (float(x) + 0.5f) * sx - 0.5f;
            if (fx < 0) fx = 0;
            int x0 = int(fx);
            if (x0 > src.width - 1) x0 = src.width - 1;
            int x1 = x0 + 1 < src.width ? x0 + 1 : x0;
            float tx = fx - float(x0);
            std::uint32_t c00 = src.pixels[std::size_t(y0) * src.width + x0];
            std::uint32_t c10 = src.pixels[std::size_t(y0) * src.width + x1];
            std::uint32_t c01 = src.pixels[std::size_t(y1) * src.width + x0];
            std::uint32_t c11 = src.pixels[std::size_t(y1) * src.width + x1];
            std::uint32_t r = 0;
            // The four bytes are blended separately, alpha like the colours, and 0.5 is added to
            // round to the nearest value.
            for (int shift = 0; shift < 32; shift += 8) {
                float a = float((c00 >> shift) & 255) * (1 - tx) + float((c10 >> shift) & 255) * tx;
                float b = float((c01 >> shift) & 255) * (1 - tx) + float((c11 >> shift) & 255) * tx;
                int v = int(a * (1 - ty) + b * ty + 0.5f);
                r |= std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v) << shift;
            }
            out.pixels[std::size_t(y) * width + x] = r;
        }
    }
    return out;
}

// Averages blocks of 2 by 2 pixels. An odd side loses its last row or column: a width of 5 gives
// 2, made from columns 0 to 3. A side of 1 stays 1 and its single row or column is counted twice,
// so a 1 by 1 image comes back unchanged.
Image HalveImage(const Image& src) {
    Image out;
    out.width = src.width > 1 ? src.width / 2 : 1;
    out.height = src.height > 1 ? src.height / 2 : 1;
    out.hasAlpha = src.hasAlpha;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        int y0 = src.height > 1 ? 2 * y : 0, y1 = src.height > 1 ? 2 * y + 1 : 0;
        for (int x = 0; x < out.width; ++x) {
            int x0 = src.width > 1 ? 2 * x : 0, x1 = src.width > 1 ? 2 * x + 1 : 0;
            std::uint32_t c[4] = {src.pixels[std::size_t(y0) * src.width + x0], src.pixels[std::size_t(y0) * src.width + x1],
                                  src.pixels[std::size_t(y1) * src.width + x0], src.pixels[std::size_t(y1) * src.width + x1]};
            std::uint32_t r = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Starting at 2 rounds the division by 4 to nearest: 10, 11, 11 and 11 add up to
                // 45 and give 11. The largest sum, 1022, gives 255, so no channel spills into the
                // next.
                std::uint32_t sum = 2;
                for (auto v : c) sum += (v >> shift) & 255;
                r |= (sum / 4) << shift;
            }
            out.pixels[std::size_t(y) * out.width + x] = r;
        }
    }
    return out;
}

}  // namespace d3dximpl
