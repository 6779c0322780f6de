// Feeds arbitrary bytes to the Ogg Vorbis sample decoder: it must accept or refuse
// them, never read out of bounds, and an accepted sound must be consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/audio/ogg_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedSound sound;
    if (!DecodeOggVorbis(data, size, sound)) {
        if (sound.frames || sound.frameCount != 0) std::abort();
        return 0;
    }
    if (sound.channels < 1 || sound.channels > 2 || sound.frameCount < 1 ||
        sound.frameCount > kMaxDecodedFrames || sound.rate < 1000 || !sound.frames)
        std::abort();
    volatile float sink = sound.frames[sound.frameCount * sound.channels - 1];
    (void)sink;
    return 0;
}
