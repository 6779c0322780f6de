/*
 * Holds the helpers that derive a seed from a name and that mix, scale and fade whole buffers in
 * place.
 */
#include "content/sounds/synth.h"

#include <algorithm>

namespace content::synth {

std::uint64_t SeedOf(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    // Reading bytes as unsigned keeps characters above 127 from being sign-extended into the hash.
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void Mix(Buffer& dst, const Buffer& src, int offset, double gain) {
    if (offset < 0) return;
    // The target grows to fit: 100 samples at offset 50 need 150, and new space starts silent.
    if (dst.size() < src.size() + (size_t)offset) dst.resize(src.size() + (size_t)offset, 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[i + (size_t)offset] += (float)(src[i] * gain);
}

void Normalize(Buffer& b, double peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    double k = peak / m;
    for (float& v : b) v = (float)(v * k);
}

void FadeEdges(Buffer& b, int rate, double inSeconds, double outSeconds) {
    int n = (int)b.size();
    // Clamping to the length keeps short buffers in bounds; their two fades then overlap and
    // multiply.
    int fi = std::min(n, Samples(inSeconds, rate));
    int fo = std::min(n, Samples(outSeconds, rate));
    for (int i = 0; i < fi; ++i) b[i] *= (float)i / (float)fi;
    for (int i = 0; i < fo; ++i) b[n - 1 - i] *= (float)i / (float)fo;
}

}  // namespace content::synth
