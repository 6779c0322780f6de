// Decoding of Ogg Vorbis file images into float PCM held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A decoded sound: interleaved float frames of one or two channels.
struct DecodedSound {
    std::unique_ptr<float[]> frames;  // frameCount * channels values
    int64_t frameCount = 0;
    int channels = 0;                 // 1 or 2 (extra channels of a file are dropped)
    int rate = 0;                     // frames per second of the file
};

// The longest sound accepted, in frames (ten minutes at 48 kHz); longer files fail.
constexpr int64_t kMaxDecodedFrames = 48000LL * 600;

// Decodes a whole Ogg Vorbis file image. False (and `out` left empty) when the bytes
// are not a readable Vorbis stream, hold no audio, or are too long.
bool DecodeOggVorbis(const uint8_t* data, size_t size, DecodedSound& out);
