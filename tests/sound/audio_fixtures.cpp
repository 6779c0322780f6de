/*
 * Builds sound data in memory and measures rendered output, so the sound tests need no files. The
 * builders return complete file images that a test hands to a loader. The two measuring functions
 * take the interleaved stereo frames that come back from the mixer and reduce one channel to a
 * number.
 */
#include "tests/sound/audio_fixtures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "content/sounds/ogg_writer.h"

std::vector<uint8_t> EncodeToneOgg(float toneHz, int rate, int channels, float seconds,
                                   float amplitude, bool rightSilent) {
    const int total = static_cast<int>(seconds * static_cast<float>(rate));
    std::vector<float> frames;
    // A negative count is clamped first, as its cast to size_t would be enormous.
    frames.reserve(static_cast<size_t>(total > 0 ? total : 0) * 2);
    for (int i = 0; i < total; ++i) {
        const float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * toneHz * i / rate));
        frames.push_back(v);
        if (channels == 2) frames.push_back(rightSilent ? 0.0f : v);
    }
    return content::EncodeOggVorbis(frames, channels, rate, 1234, 0.6f);
}

// The image is a 20-byte title, 31 headers of 30 bytes, 134 bytes of order data and tag, two
// 1024-byte patterns and 64 sample bytes: 3196 in all.
std::vector<uint8_t> BuildTestModule(const std::vector<uint8_t>& orderList) {
    std::vector<uint8_t> m(20, 0);
    std::memcpy(m.data(), "test module", 11);
    const int sampleBytes = 64;
    for (int s = 0; s < 31; ++s) {
        uint8_t h[30] = {};
        if (s == 0) {
            std::memcpy(h, "square", 6);
            h[22] = 0; h[23] = sampleBytes / 2;  // length in words, big-endian
            h[24] = 0;                            // finetune
            h[25] = 64;                           // volume
            h[26] = 0; h[27] = 0;                 // loop start
            h[28] = 0; h[29] = sampleBytes / 2;   // loop length: the whole sample
        } else {
            h[29] = 1;  // no loop
        }
        m.insert(m.end(), h, h + 30);
    }
    m.push_back(static_cast<uint8_t>(orderList.size()));  // song length
    m.push_back(127);  // restart byte
    uint8_t orders[128] = {};
    for (size_t i = 0; i < orderList.size() && i < 128; ++i) orders[i] = orderList[i];
    m.insert(m.end(), orders, orders + 128);
    m.insert(m.end(), {'M', '.', 'K', '.'});
    for (int p = 0; p < 2; ++p) {
        std::vector<uint8_t> pat(64 * 4 * 4, 0);
        if (p == 0) {
            pat[2] = 0x0C;  // channel 0, row 0: set volume 0
            pat[3] = 0x00;
        } else {
            const int period = 428;
            // Period 428 is 0x1AC, so the four bytes of the note are 01 AC 1C 40.
            pat[0] = static_cast<uint8_t>((1 & 0xF0) | (period >> 8));
            pat[1] = static_cast<uint8_t>(period & 0xFF);
            pat[2] = static_cast<uint8_t>(((1 & 0x0F) << 4) | 0x0C);  // sample 1, set volume
            pat[3] = 64;
        }
        m.insert(m.end(), pat.begin(), pat.end());
    }
    // Signed 8-bit samples: 32 high, then 32 low. That is one whole wave, so the loop has no seam
    // beyond the wave's own edge.
    for (int i = 0; i < sampleBytes; ++i) m.push_back(static_cast<uint8_t>(i < sampleBytes / 2 ? 100 : -100));
    return m;
}

float PeakOf(const std::vector<float>& frames, int channel) {
    float peak = 0;
    for (size_t i = static_cast<size_t>(channel); i < frames.size(); i += 2) peak = std::fmax(peak, std::fabs(frames[i]));
    return peak;
}

int ZeroCrossings(const std::vector<float>& frames, int channel) {
    int n = 0;
    float prev = 0;
    for (size_t i = static_cast<size_t>(channel); i < frames.size(); i += 2) {
        float v = frames[i];
        // Near-silent samples are skipped and not remembered, so 0.5, 0.0004, -0.5 counts as one
        // crossing and noise around zero as none.
        if (std::fabs(v) < 1e-3f) continue;
        // A prev of 0 means no loud sample yet; the first one only sets the sign.
        if (prev != 0 && (v > 0) != (prev > 0)) ++n;
        prev = v;
    }
    return n;
}
