// One picture decoder under libFuzzer (chosen at build time), followed by the steps a
// texture takes: the fit to powers of two and the mip chain.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx/image_decode.h"

#ifndef RG_DECODER
#define RG_DECODER DecodeImage
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    d3dximpl::maxImagePixels = std::size_t(1) << 20;
    d3dximpl::Image image;
    if (!d3dximpl::RG_DECODER(data, size, image)) return 0;
    if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) __builtin_trap();
    int w = 1, h = 1;
    while (w < image.width) w <<= 1;
    while (h < image.height) h <<= 1;
    if (std::size_t(w) * h <= (std::size_t(1) << 20)) {
        d3dximpl::Image level = d3dximpl::Resample(image, w, h);
        while (level.width > 1 || level.height > 1) level = d3dximpl::HalveImage(level);
    }
    return 0;
}
