// Feeds arbitrary bytes to the Ogg Vorbis sample decoder: it must accept or refuse
// them, never read out of bounds, and an accepted sound must be consistent. Random
// bytes rarely get past the stream's framing, so each input is also applied as
// byte patches (and a cut) to a valid little Vorbis file made at start-up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio/ogg_decode.h"
#include "tests/sound/audio_fixtures.h"

namespace {

std::vector<uint8_t> seed;

void Check(const uint8_t* data, size_t size) {
    DecodedSound sound;
    if (!DecodeOggVorbis(data, size, sound)) {
        if (sound.frames || sound.frameCount != 0) std::abort();
        return;
    }
    if (sound.channels < 1 || sound.channels > 2 || sound.frameCount < 1 ||
        sound.frameCount > kMaxDecodedFrames || sound.rate < 1000 || !sound.frames)
        std::abort();
    volatile float sink = sound.frames[sound.frameCount * sound.channels - 1];
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    seed = EncodeToneOgg(440.0f, 22050, 2, 0.05f, 0.5f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(data, size);
    if (seed.empty() || size < 2) return 0;
    std::vector<uint8_t> patched = seed;
    // First two bytes: how much of the file to keep; then (offset, offset, value) triples.
    size_t keep = (static_cast<size_t>(data[0]) << 8 | data[1]) % (patched.size() + 1);
    for (size_t i = 2; i + 2 < size; i += 3) {
        size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % patched.size();
        patched[at] = data[i + 2];
    }
    patched.resize(keep == 0 ? patched.size() : keep);
    Check(patched.data(), patched.size());
    return 0;
}
