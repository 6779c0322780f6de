// One picture decoder under libFuzzer (chosen at build time), followed by the steps a
// texture takes: the fit to powers of two and the mip chain. Besides the raw input, the
// input is also laid over a valid picture of the same kind (two bytes of offset, then the
// bytes to write there), so the decoder sees damage deep inside well-formed files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3dx/image_decode.h"
#include "tests/support/test_images.h"

// RG_KIND: 1 JPEG, 2 BMP, 3 TGA.
#if RG_KIND == 1
#define RG_DECODER DecodeJpeg
#elif RG_KIND == 2
#define RG_DECODER DecodeBmp
#else
#define RG_DECODER DecodeTga
#endif

namespace {

void Decode(const std::uint8_t* data, std::size_t size) {
    d3dximpl::Image image;
    if (!d3dximpl::RG_DECODER(data, size, image)) return;
    if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) __builtin_trap();
    int w = 1, h = 1;
    while (w < image.width) w <<= 1;
    while (h < image.height) h <<= 1;
    if (std::size_t(w) * h <= (std::size_t(1) << 20)) {
        d3dximpl::Image level = d3dximpl::Resample(image, w, h);
        while (level.width > 1 || level.height > 1) level = d3dximpl::HalveImage(level);
    }
}

const std::vector<std::uint8_t>& Valid() {
    static const std::vector<std::uint8_t> file = [] {
        auto pixels = testimages::Quadrants(24, 16, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu);
#if RG_KIND == 1
        return testimages::MakeJpeg(24, 16, pixels, 80);
#elif RG_KIND == 2
        return testimages::MakeBmp(24, 16, pixels, 24, false);
#else
        return testimages::MakeTga(24, 16, pixels, 32, false, true);
#endif
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    d3dximpl::maxImagePixels = std::size_t(1) << 20;
    Decode(data, size);
    if (size >= 3) {
        std::vector<std::uint8_t> file = Valid();
        std::size_t at = (std::size_t(data[0]) | std::size_t(data[1]) << 8) % file.size();
        std::size_t n = std::min(size - 2, file.size() - at);
        std::memcpy(file.data() + at, data + 2, n);
        if (data[0] & 1) file.resize(at + n);  // and sometimes cut the file there
        Decode(file.data(), file.size());
    }
    return 0;
}
